#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace velt {

// One-line text input; modal result 1 for "ОК", 2 for Escape.
class TFormInpText : public QDialog {
    Q_OBJECT
public:
    explicit TFormInpText(QWidget* owner);

    // A mask character other than 0 hides the typed text.
    void SetQuestion(const QString& caption, const QString& prompt, const QString& text,
                     QChar mask);
    // What the field holds, untrimmed.
    QString Text() const;

    void sBitBtnClick() { done(1); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    void reject() override { done(2); }

private:
    QLabel* Label1;
    QLineEdit* Edit1;
};

// The text is replaced by what was typed, untrimmed, only when the operator confirmed.
// A mask character other than 0 hides the typed text.
bool InputText(QWidget* owner, const QString& caption, const QString& prompt, QString& text,
               QChar mask = QChar());

} // namespace velt
