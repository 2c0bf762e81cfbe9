/*
 * The access password prompt, which has a title bar but no close button. On every edit it compares
 * the typed text with the stored password and accepts with result 1 as soon as they match. Return,
 * Enter and Escape cancel it with result 2.
 */
#include "ui/dialogs/form_parol.h"

#include "storage/password_hash.h"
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
    // Fixed size; the window cannot be resized.
    setFixedSize(386, 141);

    auto* key = new QLabel(this);
    key->setObjectName("sImage1");
    key->setPixmap(SvgPixmap("key_32", 32));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    connect(Edit1, &QLineEdit::textChanged, this, &TFormParol::Edit1Change);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("ButtonOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFormParol::ButtonOKClick);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 20, 16, 12);
    layout->addWidget(key, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->setRowStretch(1, 1);
    layout->addWidget(ok, 2, 0, 1, 2, Qt::AlignCenter);
}

// The stored value is read again on every change, so the comparison always uses the
// password in force; only the whole text counts.
void TFormParol::Edit1Change() {
    if (PasswordMatches(SetupText("Password", QString()).toStdString(),
                        Edit1->text().toStdString())) {
        done(1);
    }
}

void TFormParol::keyPressEvent(QKeyEvent* event) {
    // Return and Enter cancel rather than confirm: a matching password has already closed the
    // dialog while it was typed, so pressing them means nothing matched.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velt
