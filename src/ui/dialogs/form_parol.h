#pragma once

#include <QDialog>

class QLineEdit;

namespace velt {

// The access password dialog: closes with result 1 the moment the text equals the
// stored password; "OK", Enter and Escape end an unsuccessful attempt with 2.
class TFormParol : public QDialog {
    Q_OBJECT
public:
    explicit TFormParol(QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { done(2); }

private:
    void Edit1Change();
    void ButtonOKClick() { done(2); }

    QLineEdit* Edit1;
};

} // namespace velt
