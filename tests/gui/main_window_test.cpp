#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/clock.h"
#include "ui/common/settings_access.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/test_tab.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace velt {
namespace {

TEST(MainWindow, LayoutCaptionsAndMenus) {
    TempDataFolder folder;
    TFormBrnMain window;
    EXPECT_EQ(window.windowTitle(), "Настройка и проверка адаптера GSM для счётчика ВЕЛТ-X");
    const QStringList tabs = {" Настройка ",      " Проверка ",       " Индикатор ",   " GSM ",
                              " Суточный архив ", " Месячный архив ", " База данных ", " Журнал "};
    const QStringList names = {"TabSheetSetup",    "TabSheetTest",   "TabSheetInd",
                               "TabSheetGsm",      "TabSheetDA",     "TabSheetMA",
                               "TabSheetDataBase", "TabSheetJournal"};
    ASSERT_EQ(window.PageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(window.PageControl1->tabText(i), tabs[i]);
        EXPECT_EQ(window.PageControl1->widget(i)->objectName(), names[i]);
    }
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);

    const std::vector<std::tuple<const char*, QKeySequence, bool>> items = {
        {"mSetup", QKeySequence(Qt::Key_F9), true},
        {"mPrint", QKeySequence(Qt::Key_F7), true},
        {"mGetSerNum", QKeySequence(Qt::Key_F11), false},
        {"mExit", QKeySequence(), true},
        {"mPanelDebug", QKeySequence(Qt::Key_F12), true},
        {"mAbout", QKeySequence(Qt::Key_F1), true},
    };
    for (const auto& [name, shortcut, enabled] : items) {
        QAction* item = Child<QAction>(&window, name);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->shortcut(), shortcut) << name;
        EXPECT_EQ(item->isEnabled(), enabled) << name;
    }
    EXPECT_TRUE(window.mPanelDebug->isCheckable());
    EXPECT_FALSE(window.FrameSN->Edit1->isEnabled());
    for (const char* name :
         {"StatusBar1",  "PanelDebug",  "ListBoxDebug",   "Splitter1",     "sPanel1",
          "ImageLed",    "LabelVE",     "LabelPO",        "LabelTM",       "LabelPD",
          "ButtonTime",  "ButtonPD",    "ButtonOff",      "PanelProgress", "LabelMsg",
          "ButtonBreak", "LabelOnline", "LabelOnlineMsg", "sPanel9",       "FrameSP"}) {
        EXPECT_TRUE(window.findChild<QObject*>(name)) << name;
    }
}

TEST(MainWindow, AboutBoxShowsTheVersion) {
    TempDataFolder folder;
    TFormBrnMain window;
    QString version;
    OnNextModal([&](QDialog* about) {
        version = Child<QLabel>(about, "LabelVer")->text();
        Child<QPushButton>(about, "sBitBtn1")->click();
    });
    window.mAbout->trigger();
    EXPECT_TRUE(version.startsWith("Версия ПО:1.")) << version.toStdString();
    EXPECT_EQ(version.count('.'), 3);
}

TEST(MainWindow, FaultTextsStopAtTheFirstMissingNumber) {
    TempDataFolder folder(std::string(TempDataFolder::DeadLinkIni) +
                          "[ERRORS]\n0=Нет связи с GSM\n1=   \n2= Батарея \n4=never\n");
    TFormBrnMain window;
    ASSERT_EQ(Child<QComboBox>(&window, "ComboBoxError")->count(), 2);
    EXPECT_EQ(Child<QComboBox>(&window, "ComboBoxError")->itemText(0), "Нет связи с GSM");
    EXPECT_EQ(Child<QComboBox>(&window, "ComboBoxError")->itemText(1), "Батарея");
}

TEST(MainWindow, DebugPanelSwitchIsWrittenAtOnce) {
    TempDataFolder folder;
    TFormBrnMain window;
    EXPECT_TRUE(window.PanelDebug->isHidden());
    window.mPanelDebug->trigger();
    EXPECT_FALSE(window.PanelDebug->isHidden());
    EXPECT_TRUE(SetupBool("PanelDebug", false));
    EXPECT_EQ(SetupInt("PanelDebugWidth", -1), -1); // written only at close
}

TEST(MainWindow, DebugPanelKeepsItsWidth) {
    TempDataFolder folder(std::string(TempDataFolder::DeadLinkIni) +
                          "PanelDebug=1\nPanelDebugWidth=300\n");
    TFormBrnMain window;
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.PanelDebug->width(), 300);
    window.mPanelDebug->trigger();
    window.mPanelDebug->trigger();
    EXPECT_EQ(window.PanelDebug->width(), 300);
    window.close();
    EXPECT_NE(folder.IniText().find("PanelDebugWidth=300"), std::string::npos);
}

TEST(MainWindow, RowShowsWriteWhileItDiffersFromTheBoard) {
    TempDataFolder folder;
    TFormBrnMain window;
    TFrameParam* row = window.FrameCV;
    window.SetParam(row, "15320");
    EXPECT_TRUE(row->ButtonWrite->isHidden());
    row->Edit1->setText("15321");
    EXPECT_FALSE(row->ButtonWrite->isHidden());
    row->Edit1->setText("15320");
    EXPECT_TRUE(row->ButtonWrite->isHidden());
    row->Edit1->setText("15320 ");
    EXPECT_FALSE(row->ButtonWrite->isHidden());
}

TEST(MainWindow, OnlineClockCountsMinutesPastAnHour) {
    TempDataFolder folder;
    TFormBrnMain window;
    ManualClock clock(5000);
    InstallClock(&clock);
    window.UpdateOnlineClock();
    EXPECT_EQ(window.LabelOnline->text(), "--:--  ");
    EXPECT_EQ(window.LabelOnlineMsg->text(), "Плата недоступна ...");
    window.SetOnlineState(true);
    clock.Advance((61 * 60 + 5) * 1000);
    window.UpdateOnlineClock();
    EXPECT_EQ(window.LabelOnline->text(), "61:05  ");
    EXPECT_EQ(window.LabelOnlineMsg->text(), "Плата на связи");
    clock.Advance((38 * 60 + 55) * 1000);
    window.UpdateOnlineClock();
    EXPECT_EQ(window.LabelOnline->text(), "100:00  ");
    InstallClock(nullptr);
}

TEST(MainWindow, DisconnectResetsOnTheFifthTick) {
    TempDataFolder folder;
    TFormBrnMain window;
    window.ButtonOffClick();
    window.SetParam(window.FrameSN, "10250001");
    ChildPictures(&window, "ImageBat").ShowGreen();
    for (int tick = 1; tick <= 4; ++tick) {
        window.Timer1Timer();
        ASSERT_EQ(window.FrameSN->GetText(), "10250001") << "tick " << tick;
    }
    window.Timer1Timer();
    EXPECT_EQ(window.FrameSN->GetText(), "");
    EXPECT_EQ(window.OffCountdown, 0);
    EXPECT_FALSE(ChildPictures(&window, "ImageBat").IsGreen());
}

TEST(MainWindow, ResetDuringTheGsmCheckEndsOnTheTestTab) {
    TempDataFolder folder;
    TFormBrnMain window;
    window.show();
    window.PageControl1->setCurrentWidget(window.TabSheetTest);
    Child<QToolButton>(&window, "ButtonGsm")->click();
    window.ResetBoardView();
    EXPECT_EQ(window.PageControl1->currentWidget(), window.TabSheetTest);
    EXPECT_EQ(window.TabSheetTest->ModemStage(), ModemCheckStage::Idle);
    EXPECT_TRUE(window.PanelProgress->isVisible());
}

TEST(MainWindow, ProgressPanelIsCentredAndBreakIsReported) {
    TempDataFolder folder;
    TFormBrnMain window;
    window.show();
    window.ShowProgress("Чтение архива ...", 30);
    EXPECT_TRUE(window.PanelProgress->isVisible());
    EXPECT_EQ(window.PanelProgress->x(), window.frameGeometry().width() / 2 - 697 / 2);
    EXPECT_FALSE(window.SetProgressStep(3));
    window.ButtonBreakClick();
    EXPECT_TRUE(window.SetProgressStep(4));
    window.ShowProgress(QString(), 0);
    EXPECT_FALSE(window.PanelProgress->isVisible());
    EXPECT_FALSE(window.BreakRequested);
}

} // namespace
} // namespace velt
