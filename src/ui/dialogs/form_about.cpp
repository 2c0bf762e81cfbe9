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
    resize(466, 266);

    auto* title = new QLabel(QStringLiteral("Программа для работы с платой GTRX-10x"), this);
    title->setFont(TahomaFont(21));
    title->setWordWrap(true);

    // The version is the build's project version, with nothing after the colon.
    LabelVer = new QLabel(QStringLiteral("Версия ПО:") + QStringLiteral(VELT_FILE_VERSION), this);
    LabelVer->setObjectName("LabelVer");
    LabelVer->setFont(TahomaFont(16));

    auto* company = new QLabel(QStringLiteral("ВЕЛТ, 2014–2026"), this);
    auto* address = new QLabel(
        QStringLiteral("Производственный участок ВЕЛТ-X, тел. указан в паспорте изделия"), this);
    address->setWordWrap(true);
    auto* support = new QLabel(QStringLiteral("Техническая поддержка: support@velt.example"), this);

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(SvgPixmap("board", 120, 116));
    Image2->setAlignment(Qt::AlignCenter);

    sBitBtn1 = new QPushButton(QStringLiteral("Закрыть"), this);
    sBitBtn1->setObjectName("sBitBtn1");
    sBitBtn1->setFont(TahomaFont(13, true));
    sBitBtn1->setMinimumHeight(34);
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { done(1); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(LabelVer);
    texts->addStretch(1);
    texts->addWidget(company);
    texts->addWidget(address);
    texts->addWidget(support);

    auto* top = new QHBoxLayout;
    top->addWidget(Image2);
    top->addLayout(texts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(sBitBtn1);
}

} // namespace velt
