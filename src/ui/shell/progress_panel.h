#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace velt {

// The progress panel over the middle of the window while a tab runs a long job, with its
// "Прервать" button.
class TProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit TProgressPanel(QWidget* window);

    // Shows the panel over the middle of the window with the bar at zero; an empty text
    // hides it and forgets a break.
    void Start(const QString& text, int maximum);
    void SetText(const QString& text);
    // Moves the bar; true once the operator pressed "Прервать".
    bool SetStep(int position);
    bool BreakRequested() const { return Break; }

private:
    QLabel* LabelMsg = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    bool Break = false;
};

} // namespace velt
