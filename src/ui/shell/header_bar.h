#pragma once

#include "link/board_answer.h"

#include <QFrame>
#include <cstdint>
#include <string>

class QLabel;
class QToolButton;

namespace velt {

// The window's header over the tabs: the link's LED, the board's version, software, clock
// and production date from its answers, and the buttons that set the clock and the
// production date and release the board.
class THeaderBar : public QFrame {
    Q_OBJECT
public:
    explicit THeaderBar(QWidget* parent);

    // 0 gray (no link), 1 green (board ready), 2 red.
    void ShowLed(int32_t ledState);
    // The "VE=", "PO=", "TM=" and "PD=" answers, whoever asked; others are left alone.
    void Answer(const BoardAnswer& answer);
    // A board answered: it can be released.
    void BoardAnswered();
    // The board went away.
    void Clear();

signals:
    void SetClockClicked();
    void SetProducedClicked();
    void ReleaseClicked();

private:
    void ShowClock(const BoardAnswer& answer);
    void ShowProduced(const std::string& value);

    QLabel* ImageLed = nullptr;
    QLabel* LabelVE = nullptr;
    QLabel* LabelPO = nullptr;
    QLabel* LabelTM = nullptr;
    QLabel* LabelPD = nullptr;
    QToolButton* ButtonTime = nullptr;
    QToolButton* ButtonPD = nullptr;
    QToolButton* ButtonOff = nullptr;
};

} // namespace velt
