/*
 * One parameter row: a right-aligned caption, the value's edit box, and a "Записать" button. The
 * button is visible while the edit differs from BoardValue, the text last set through SetValue.
 * Every edit re-checks the button, and a click on it is passed on as WriteClicked. OfferWrite
 * shows the button even when the text is unchanged, until the next edit or SetValue.
 */
#include "ui/tabs/frame_param.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace velt {

TFrameParam::TFrameParam(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    // Fixed geometry: caption from 0 to 189, edit from 200 to 321 and button from 336 to 425, all
    // within the minimum width of 440.
    setFixedHeight(32);
    setMinimumWidth(440);

    auto* label = new QLabel(caption, this);
    label->setObjectName("Label1");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, 4, 189, 22);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(200, 4, 121, 22);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrameParam::Edit1Change);

    ButtonWrite = new QToolButton(this);
    ButtonWrite->setObjectName("ButtonWrite");
    ButtonWrite->setText(QStringLiteral("Записать"));
    ButtonWrite->setGeometry(336, 4, 89, 22);
    // Hidden at first; nothing differs until a value has been set and then edited.
    ButtonWrite->hide();
    connect(ButtonWrite, &QToolButton::clicked, this, &TFrameParam::WriteClicked);
}

void TFrameParam::SetValue(const QString& text) {
    // The board's value is stored before setText, so the textChanged handler compares against the
    // new value and hides the button.
    BoardValue = text;
    Edit1->setText(text);
    // setText does not signal when the text is already the same.
    Edit1Change();
}

QString TFrameParam::GetText() const {
    return Edit1->text();
}

bool TFrameParam::IsChanged() const {
    return Edit1->text() != BoardValue;
}

void TFrameParam::OfferWrite() {
    // Stays visible until the edit changes or SetValue runs, and both of those re-check the
    // difference.
    ButtonWrite->show();
}

void TFrameParam::SetEditable(bool editable) {
    Edit1->setEnabled(editable);
}

void TFrameParam::Edit1Change() {
    ButtonWrite->setVisible(IsChanged());
}

} // namespace velt
