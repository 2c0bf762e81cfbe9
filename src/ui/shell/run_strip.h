#pragma once

#include "run/board_run.h"

#include <QFrame>
#include <array>

class QLabel;
class QPushButton;

namespace velt {

class TFrameInd;

// The board run above the tabs: a chip per step with its seconds, the instruction or
// question in large type with its keys on its buttons, the expected LCD picture at the
// indicator's question, and the verdict, kept until the next board.
class TRunStrip : public QFrame {
    Q_OBJECT
public:
    explicit TRunStrip(QWidget* parent = nullptr);

    void Show(const BoardRun& run);

signals:
    void KeyClicked(RunKey key);

private:
    std::array<QLabel*, RunStepCount> Chips{};
    QLabel* LabelRunInstruction;
    QLabel* LabelRunVerdict;
    TFrameInd* FrameRunInd;
    QPushButton* ButtonRunYes;
    QPushButton* ButtonRunNo;
    QPushButton* ButtonRunRepeat;
};

} // namespace velt
