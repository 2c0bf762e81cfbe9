/*
 * The yes/no confirmation, and AskYesNo, which runs it modally and returns true only for result 1.
 * No layout places the widgets; resizeEvent does: the question fills the top, and the two buttons
 * share a 48-pixel strip at the bottom.
 */
#include "ui/dialogs/form_ok_dialog.h"

#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QWidget>

namespace velt {

namespace {
constexpr int BottomPanelHeight = 48;
}

TFormOkDialog::TFormOkDialog(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormOkDialog");
    setFont(TahomaFont(16));

    sPanel1 = new QLabel(QStringLiteral("?"), this);
    sPanel1->setObjectName("sPanel1");
    sPanel1->setAlignment(Qt::AlignCenter);
    sPanel1->setWordWrap(true);

    sBitBtnOk = new QPushButton(SvgPixmap("accept_32", 32), QStringLiteral("   Да"), this);
    sBitBtnOk->setObjectName("sBitBtnOk");
    sBitBtnOk->setDefault(true);
    sBitBtnOk->setIconSize(QSize(32, 32));
    connect(sBitBtnOk, &QPushButton::clicked, this, &TFormOkDialog::sBitBtnOkClick);

    sBitBtnCancel = new QPushButton(SvgPixmap("close_32", 32), QStringLiteral("   Нет"), this);
    sBitBtnCancel->setObjectName("sBitBtnCancel");
    // Only Да is the default button, so Enter confirms.
    sBitBtnCancel->setAutoDefault(false);
    sBitBtnCancel->setIconSize(QSize(32, 32));
    connect(sBitBtnCancel, &QPushButton::clicked, this, &TFormOkDialog::sBitBtnCancelClick);

    resize(475, 198);
}

void TFormOkDialog::SetQuestion(const QString& question) {
    sPanel1->setText(question);
}

void TFormOkDialog::showEvent(QShowEvent* event) {
    RestoreFormPlacement(*this);
    QDialog::showEvent(event);
}

// The two buttons share the bottom panel equally; "Да" gets the smaller half.
void TFormOkDialog::resizeEvent(QResizeEvent* event) {
    const int w = width();
    const int h = height();
    // For example, a 475 by 198 dialog gives the question 475 by 150, Да 237 wide at x 0, and Нет
    // 238 wide at x 237.
    sPanel1->setGeometry(0, 0, w, h - BottomPanelHeight);
    sBitBtnOk->setGeometry(0, h - BottomPanelHeight, w / 2, BottomPanelHeight);
    sBitBtnCancel->setGeometry(w / 2, h - BottomPanelHeight, w - w / 2, BottomPanelHeight);
    QDialog::resizeEvent(event);
}

void TFormOkDialog::done(int result) {
    SaveFormPlacement(*this);
    QDialog::done(result);
}

bool AskYesNo(QWidget* owner, const QString& question, const QString& caption) {
    TFormOkDialog dialog(owner);
    dialog.SetQuestion(question);
    dialog.setWindowTitle(caption);
    return dialog.exec() == 1;
}

} // namespace velt
