#pragma once

#include "link/indicator_patterns.h"
#include "ui/tabs/check_pictures.h"

#include <QWidget>
#include <cstdint>

namespace velt {

class TFrameInd;
class TabHost;

// The Indicator tab ("TabSheetInd"): the LCD picture that the operator switches segment
// by segment, the fixed and running test patterns, each put on the board's LCD with "@ID=".
class TIndicatorTab : public QWidget {
    Q_OBJECT
public:
    explicit TIndicatorTab(TabHost& host, QWidget* parent = nullptr);

    // Opening the tab lights every segment, which stops a running pattern.
    void Shown();
    // The shell's timer while the tab is open: a running pattern moves on every 4 s.
    void TimerTick();
    // A new board: the checks' marks turn red.
    void Reset();

private:
    void ButtonAllSegClick();
    void ShowFixedPattern(const IndicatorPattern& pattern);
    void StartRun(IndicatorRun first);
    void StepRun();
    void Send(const IndicatorPattern& pattern);

    TabHost& Host;
    TFrameInd* FrameInd1;
    CheckPictures ImageAllSeg, ImageSegNone;
    IndicatorRun RunStep = IndicatorRun::Off;
    uint32_t RunTick = 0;
};

} // namespace velt
