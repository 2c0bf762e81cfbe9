/*
 * Builds the modal about box: a board picture on the left, with the program title, the build
 * version and three lines of contact text beside it, and a close button below. The button ends the
 * dialog with result 1. The dialog is the parent of every widget, so nothing is freed by hand.
 */
#include "ui/dialogs/form_about.h"

#include "ui/common/pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velt {

TFormAbout::TFormAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormAbout");
    setWindowTitle(QStringLiteral("О программе"));
    setFont(TahomaFont(13));
    // Starting size; the layouts fill it.
    resize(466, 266);

    auto* title = new QLabel(QStringLiteral("Программа для работы с платой GTRX-10x"), this);
    title->setFont(TahomaFont(21));
    title->setWordWrap(true);

    // The version is the build's project version, with nothing after the colon.
    auto* version =
        new QLabel(QStringLiteral("Версия ПО:") + QStringLiteral(VELT_FILE_VERSION), this);
    version->setObjectName("LabelVer");
    version->setFont(TahomaFont(16));

    auto* company = new QLabel(QStringLiteral("ВЕЛТ, 2014–2026"), this);
    auto* address = new QLabel(
        QStringLiteral("Производственный участок ВЕЛТ-X, тел. указан в паспорте изделия"), this);
    address->setWordWrap(true);
    auto* support = new QLabel(QStringLiteral("Техническая поддержка: support@velt.example"), this);

    auto* board = new QLabel(this);
    board->setObjectName("Image2");
    board->setPixmap(SvgPixmap("board", 120, 116));
    board->setAlignment(Qt::AlignCenter);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName("sBitBtn1");
    close->setFont(TahomaFont(13, true));
    close->setMinimumHeight(34);
    // Result 1 matches the other dialogs' confirming button; the close box or Escape goes through
    // QDialog's reject instead.
    connect(close, &QPushButton::clicked, this, [this] { done(1); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addStretch(1);
    texts->addWidget(company);
    texts->addWidget(address);
    texts->addWidget(support);

    auto* top = new QHBoxLayout;
    top->addWidget(board);
    // Stretch 1 gives the text column all the width the picture does not use.
    top->addLayout(texts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(close);
}

} // namespace velt
