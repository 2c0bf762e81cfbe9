#include "ui/dialogs/form_inp_text.h"

#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velt {

TFormInpText::TFormInpText(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormInpText");
    setFont(TahomaFont(16));
    resize(447, 221);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setFont(TahomaFont(19));
    Edit1->setStyleSheet(QStringLiteral("color: black;"));

    sBitBtn = new QPushButton(SvgPixmap("accept_32", 32), QStringLiteral("    ОК"), this);
    sBitBtn->setObjectName("sBitBtn");
    sBitBtn->setDefault(true);
    sBitBtn->setIconSize(QSize(32, 32));
    sBitBtn->setMinimumHeight(44);
    connect(sBitBtn, &QPushButton::clicked, this, &TFormInpText::sBitBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addStretch(1);
    layout->addWidget(sBitBtn);
}

void TFormInpText::showEvent(QShowEvent* event) {
    RestoreFormPlacement(*this);
    QDialog::showEvent(event);
}

void TFormInpText::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormInpText::done(int result) {
    SaveFormPlacement(*this);
    QDialog::done(result);
}

bool InputText(QWidget* owner, const QString& caption, const QString& prompt, QString& text,
               QChar mask) {
    TFormInpText dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.Label1->setText(prompt);
    dialog.Edit1->setText(text);
    dialog.Edit1->setEchoMode(mask.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    if (dialog.exec() != 1) {
        return false;
    }
    text = dialog.Edit1->text();
    return true;
}

} // namespace velt
