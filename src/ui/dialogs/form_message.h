#pragma once

// ui/dialogs: the message boxes, the password and text prompts, the settings dialog
// with its skins, and the other dialogs the window opens.

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace velt {

// The program's message box; closes by itself after its display time.
class TFormMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFormMessage(QWidget* owner);

    // `closeStyle`: the "Закрыть" button of an error, else the "ОK" of a notice.
    void SetMessage(const QString& text, const QString& caption, bool closeStyle);
    // Remaining display time in ms; steps down by the timer's interval in unsigned
    // arithmetic, so only a positive multiple of 100 ever reaches 0 again.
    uint32_t TimeLeft() const { return Remaining; }
    void SetTimeLeft(uint32_t ms) { Remaining = ms; }

    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QLabel* Panel1;
    QPushButton* sBitBtn;
    QTimer* Timer1;
    uint32_t Remaining = 0;
};

// Display time "forever": all bits set, so the countdown steps past zero.
inline constexpr uint32_t NoAutoClose = 0xFFFFFFFFu;

void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, uint32_t timeMs,
                    bool closeStyle);
void ShowInfo(QWidget* owner, const QString& text, const QString& caption, uint32_t timeMs);
void ShowError(QWidget* owner, const QString& text, const QString& caption);

} // namespace velt
