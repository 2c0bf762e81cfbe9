/*
 * The one-line text prompt and InputText, its modal wrapper. SetQuestion fills the caption,
 * prompt, starting text and echo mode before exec. The dialog restores its saved placement when
 * shown and saves it in done, which OK, Escape and the close box all reach.
 */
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

    auto* ok = new QPushButton(SvgPixmap("accept_32", 32), QStringLiteral("    ОК"), this);
    ok->setObjectName("sBitBtn");
    ok->setDefault(true);
    ok->setIconSize(QSize(32, 32));
    ok->setMinimumHeight(44);
    connect(ok, &QPushButton::clicked, this, &TFormInpText::sBitBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addStretch(1);
    layout->addWidget(ok);
}

void TFormInpText::SetQuestion(const QString& caption, const QString& prompt, const QString& text,
                               QChar mask) {
    setWindowTitle(caption);
    Label1->setText(prompt);
    Edit1->setText(text);
    // A null QChar keeps normal echo; any other mask character switches to password echo,
    // whichever character it is.
    Edit1->setEchoMode(mask.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

QString TFormInpText::Text() const {
    return Edit1->text();
}

void TFormInpText::showEvent(QShowEvent* event) {
    RestoreFormPlacement(*this);
    QDialog::showEvent(event);
}

void TFormInpText::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is caught before QDialog's own handling, so it yields 2 through done.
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
    dialog.SetQuestion(caption, prompt, text, mask);
    // Only result 1, from OK, counts; 2 from Escape or the close box leaves the text as it was
    // passed in.
    if (dialog.exec() != 1) {
        return false;
    }
    text = dialog.Text();
    return true;
}

} // namespace velt
