#include "ui/dialogs/form_parol.h"

#include "ui/common/pictures.h"
#include "ui/common/settings_access.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velt {

TFormParol::TFormParol(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("FormParol");
    setWindowTitle(QStringLiteral("Пароль доступа"));
    setFont(TahomaFont(13));
    setFixedSize(386, 141);

    sImage1 = new QLabel(this);
    sImage1->setObjectName("sImage1");
    sImage1->setPixmap(SvgPixmap("key_32", 32));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    connect(Edit1, &QLineEdit::textChanged, this, &TFormParol::Edit1Change);

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormParol::ButtonOKClick);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 20, 16, 12);
    layout->addWidget(sImage1, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->setRowStretch(1, 1);
    layout->addWidget(ButtonOK, 2, 0, 1, 2, Qt::AlignCenter);
}

// The stored value is read again on every change, so the comparison always uses the
// password in force; only the whole text counts.
void TFormParol::Edit1Change() {
    if (Edit1->text() == SetupText("Password", QString())) {
        done(1);
    }
}

void TFormParol::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velt
