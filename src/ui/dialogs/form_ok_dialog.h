#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velt {

// Yes/no confirmation; modal result 1 for "Да", 2 for "Нет", Escape or the close box.
class TFormOkDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormOkDialog(QWidget* owner);

    void SetQuestion(const QString& question);

    void sBitBtnOkClick() { done(1); }
    void sBitBtnCancelClick() { done(2); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    void reject() override { done(2); }

private:
    QLabel* sPanel1;
    QPushButton* sBitBtnOk;
    QPushButton* sBitBtnCancel;
};

bool AskYesNo(QWidget* owner, const QString& question, const QString& caption);

} // namespace velt
