#pragma once

#include "link/board_answer.h"
#include "link/board_checks.h"
#include "ui/tabs/check_pictures.h"

#include <QWidget>
#include <cstdint>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace velt {

class TabHost;

// The Test tab ("TabSheetTest"): the eight checks of a board in test mode judged from the
// answers that the timer's polling brings, the meter-link test and the tab's own GSM
// modem check, both stepped by the timer, and the verdict "Плата ИСПРАВНА".
class TTestTab : public QWidget {
    Q_OBJECT
public:
    explicit TTestTab(TabHost& host, QWidget* parent = nullptr);

    // The answers to the tab's requests. The mode the board's ionistor pin is in ("CI=")
    // is taken on any tab; the rest ("ST=", "TP=", "AC=", "MC=", "MA=", "MP=", the meter's
    // "SY=" and "CV=") only while the tab is open.
    void Answer(const BoardAnswer& answer);

    // One tick of the 500 ms timer while the tab is open and the board ready.
    void TimerTick();
    // The tab came to the front.
    void Shown();
    // The board went away or restarted: every check red again, the verdict hidden.
    void Reset();

    ModemCheckStage ModemStage() const { return GsmStage; }

signals:
    // Every check has passed; the verdict shows on the tab.
    void VerdictReady();

private:
    void BuildPictures();
    void BuildLabels();
    void BuildMenus();
    void ShowStatus(const std::string& value);
    void ShowVoltages(const AcReading& reading);
    void VolumeAnswer(const std::string& value);
    void MeterSerialAnswer(const std::string& value);
    void IonModeAnswer(const std::string& value);
    void ModemCheckAnswered(const std::string& key, const std::string& value);
    void ModemCheckStepped();

    void ButtonGsmClick();
    void ImageLinkRedClick();
    void pmIon0Click(QAction* item);
    void pmCopyTextClick();

    TabHost& Host;
    QLabel* Image1 = nullptr; // the board, with the ionistor menu
    QLabel* Image2 = nullptr; // the board's picture, kept hidden
    CheckPictures ImageGsm, ImageBtn, ImageVolume, ImageSerNum, ImageTmp, ImageBat, ImageSim,
        ImageIon, ImageLink;
    QLabel* LabelVeltSerNum = nullptr;
    QLabel* LabelTemperature = nullptr;
    QLabel* LabelVeltVolume = nullptr;
    QLabel* LabelVelt = nullptr;
    QLabel* LabelBattery = nullptr;
    QLabel* LabelIon = nullptr;
    QLabel* LabelGsm = nullptr;
    QLabel* LabelOk = nullptr;
    QFrame* ShapeBtn = nullptr;
    QFrame* ShapeSim = nullptr;
    QToolButton* ButtonGsm = nullptr;
    QMenu* pmIon = nullptr;
    QAction* pmCopyText = nullptr;

    StatusFields Checks;
    ModemCheckStage GsmStage = ModemCheckStage::Idle;
    int32_t GsmTicks = 0;
    LinkTestStage LinkTestState = LinkTestStage::Idle;
    uint32_t LinkTestTick = 0;
};

} // namespace velt
