/*
 * Tests the main window against a temporary data folder. Each test makes a TempDataFolder before
 * the window, so the window takes its settings from that folder's ini text, as the fault-text and
 * panel-width tests show. The tests then drive the window through its actions, named child widgets
 * and public methods such as DispatchAnswer, Timer1Timer and ShowProgress, and check what the
 * operator sees. Helpers such as Child, RowEdit and Tabs find widgets by object name, and
 * OnNextModal handles the next modal dialog.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "link/brn_thread.h"
#include "platform/clock.h"
#include "ui/common/settings_access.h"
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
    // The folder must exist before the window is built, or the window would not see its ini text.
    TempDataFolder folder;
    TFormBrnMain window;
    EXPECT_EQ(window.windowTitle(), "Настройка и проверка адаптера GSM для счётчика ВЕЛТ-X");
    const QStringList tabs = {" Настройка ",      " Проверка ",       " Индикатор ",   " GSM ",
                              " Суточный архив ", " Месячный архив ", " База данных ", " Журнал "};
    const QStringList names = {"TabSheetSetup",    "TabSheetTest",   "TabSheetInd",
                               "TabSheetGsm",      "TabSheetDA",     "TabSheetMA",
                               "TabSheetDataBase", "TabSheetJournal"};
    // ASSERT, not EXPECT: with too few tabs, widget(i) in the loop would return null and
    // objectName() would dereference it.
    ASSERT_EQ(Tabs(&window)->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(Tabs(&window)->tabText(i), tabs[i]);
        EXPECT_EQ(Tabs(&window)->widget(i)->objectName(), names[i]);
    }
    EXPECT_EQ(Tabs(&window)->currentIndex(), 0);

    // Each entry holds an action's object name, its shortcut and whether it starts enabled. mExit
    // has an empty sequence, meaning no shortcut, and mGetSerNum starts disabled.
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
    EXPECT_TRUE(Child<QAction>(&window, "mPanelDebug")->isCheckable());
    // The serial number row starts read-only as far as the operator is concerned.
    EXPECT_FALSE(RowEdit(&window, "FrameSN")->isEnabled());
    for (const char* name :
         {"StatusBar1",  "PanelDebug",  "ListBoxDebug",   "Splitter1",     "sPanel1",
          "ImageLed",    "LabelVE",     "LabelPO",        "LabelTM",       "LabelPD",
          "ButtonTime",  "ButtonPD",    "ButtonOff",      "PanelProgress", "LabelMsg",
          "ButtonBreak", "LabelOnline", "LabelOnlineMsg", "sPanel9",       "FrameSP"}) {
        // QObject is used so that widgets and actions are found alike; only their presence is
        // checked.
        EXPECT_TRUE(window.findChild<QObject*>(name)) << name;
    }
}

TEST(MainWindow, AboutBoxShowsTheVersion) {
    TempDataFolder folder;
    TFormBrnMain window;
    QString version;
    // The callback gets the about box while it is modal, copies LabelVer's text and closes it with
    // sBitBtn1.
    OnNextModal([&](QDialog* about) {
        version = Child<QLabel>(about, "LabelVer")->text();
        Child<QPushButton>(about, "sBitBtn1")->click();
    });
    Child<QAction>(&window, "mAbout")->trigger();
    EXPECT_TRUE(version.startsWith("Версия ПО:1.")) << version.toStdString();
    EXPECT_EQ(version.count('.'), 3);
}

TEST(MainWindow, FaultTextsStopAtTheFirstMissingNumber) {
    // Key 0 is kept, key 1 is blank after trimming and is skipped, and key 2 is trimmed to
    // "Батарея". Key 3 is absent, so the read ends there and "never" under key 4 is not loaded.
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
    EXPECT_TRUE(Child<QWidget>(&window, "PanelDebug")->isHidden());
    Child<QAction>(&window, "mPanelDebug")->trigger();
    EXPECT_FALSE(Child<QWidget>(&window, "PanelDebug")->isHidden());
    // The shown state reaches the settings at once, while the width keeps its default.
    EXPECT_TRUE(SetupBool("PanelDebug", false));
    EXPECT_EQ(SetupInt("PanelDebugWidth", -1), -1); // written only at close
}

TEST(MainWindow, DebugPanelKeepsItsWidth) {
    TempDataFolder folder(std::string(TempDataFolder::DeadLinkIni) +
                          "PanelDebug=1\nPanelDebugWidth=300\n");
    TFormBrnMain window;
    window.show();
    // Lets the layout apply the stored width before it is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(Child<QWidget>(&window, "PanelDebug")->width(), 300);
    Child<QAction>(&window, "mPanelDebug")->trigger();
    // Hiding and showing the panel again must not reset its width to a layout default.
    Child<QAction>(&window, "mPanelDebug")->trigger();
    EXPECT_EQ(Child<QWidget>(&window, "PanelDebug")->width(), 300);
    // Closing is what writes the width back to the ini text.
    window.close();
    EXPECT_NE(folder.IniText().find("PanelDebugWidth=300"), std::string::npos);
}

TEST(MainWindow, RowShowsWriteWhileItDiffersFromTheBoard) {
    TempDataFolder folder;
    TFormBrnMain window;
    // Feeds the board's reply as if it came over the link, so 15320 becomes the board's value for
    // the CV row.
    window.DispatchAnswer(true, Answer("@CV?", "$CV=15320"));
    QLineEdit* edit = RowEdit(&window, "FrameCV");
    QToolButton* write = RowWrite(&window, "FrameCV");
    EXPECT_TRUE(write->isHidden());
    edit->setText("15321");
    EXPECT_FALSE(write->isHidden());
    edit->setText("15320");
    EXPECT_TRUE(write->isHidden());
    // The comparison is on the exact text, so a trailing space counts as a change.
    edit->setText("15320 ");
    EXPECT_FALSE(write->isHidden());
}

TEST(MainWindow, OnlineClockCountsMinutesPastAnHour) {
    TempDataFolder folder;
    TFormBrnMain window;
    // The clock starts at 5000 ms, and the window reads time from it once it is installed.
    ManualClock clock(5000);
    InstallClock(&clock);
    window.Timer1Timer();
    EXPECT_EQ(Child<QLabel>(&window, "LabelOnline")->text(), "--:--  ");
    EXPECT_EQ(Child<QLabel>(&window, "LabelOnlineMsg")->text(), "Плата недоступна ...");
    // The online time counts from this call; the clock is still at 5000 ms.
    window.SyncLedState(LedReady);
    // 61 min 5 s = 3 665 000 ms. Minutes do not wrap at 60, so the label shows 61:05.
    clock.Advance((61 * 60 + 5) * 1000);
    window.Timer1Timer();
    EXPECT_EQ(Child<QLabel>(&window, "LabelOnline")->text(), "61:05  ");
    EXPECT_EQ(Child<QLabel>(&window, "LabelOnlineMsg")->text(), "Плата на связи");
    // 61:05 plus 38:55 is exactly 100 minutes, which shows as three digits.
    clock.Advance((38 * 60 + 55) * 1000);
    window.Timer1Timer();
    EXPECT_EQ(Child<QLabel>(&window, "LabelOnline")->text(), "100:00  ");
    // Runs before the local clock goes out of scope.
    InstallClock(nullptr);
}

TEST(MainWindow, DisconnectResetsOnTheFifthTick) {
    TempDataFolder folder;
    TFormBrnMain window;
    Child<QToolButton>(&window, "ButtonOff")->click();
    window.DispatchAnswer(true, Answer("@SN?", "$SN=10250001"));
    ChildPictures(&window, "ImageBat").ShowGreen();
    // The countdown from ButtonOff keeps the board's serial and battery picture through four
    // ticks.
    for (int tick = 1; tick <= 4; ++tick) {
        window.Timer1Timer();
        ASSERT_EQ(RowEdit(&window, "FrameSN")->text(), "10250001") << "tick " << tick;
    }
    // The fifth tick clears the serial row and the battery picture.
    window.Timer1Timer();
    EXPECT_EQ(RowEdit(&window, "FrameSN")->text(), "");
    EXPECT_FALSE(ChildPictures(&window, "ImageBat").IsGreen());
    // The countdown ran out: the next board is not reset by it.
    window.DispatchAnswer(true, Answer("@SN?", "$SN=10250002"));
    for (int tick = 1; tick <= 6; ++tick) {
        window.Timer1Timer();
    }
    EXPECT_EQ(RowEdit(&window, "FrameSN")->text(), "10250002");
}

TEST(MainWindow, ResetDuringTheGsmCheckEndsOnTheTestTab) {
    TempDataFolder folder;
    TFormBrnMain window;
    window.show();
    ShowTab(&window, "TabSheetTest");
    Child<QToolButton>(&window, "ButtonGsm")->click();
    window.ResetBoardView();
    EXPECT_EQ(Tabs(&window)->currentWidget(), Child<TTestTab>(&window, "TabSheetTest"));
    EXPECT_EQ(Child<TTestTab>(&window, "TabSheetTest")->ModemStage(), ModemCheckStage::Idle);
    EXPECT_TRUE(Child<QWidget>(&window, "PanelProgress")->isVisible());
}

TEST(MainWindow, ProgressPanelIsCentredAndBreakIsReported) {
    TempDataFolder folder;
    TFormBrnMain window;
    window.show();
    // The panel is centred on the frame: for a frame 1000 wide, x = 500 - 348 = 152, since integer
    // division truncates 697 / 2.
    window.ShowProgress("Чтение архива ...", 30);
    EXPECT_TRUE(Child<QWidget>(&window, "PanelProgress")->isVisible());
    EXPECT_EQ(Child<QWidget>(&window, "PanelProgress")->x(),
              window.frameGeometry().width() / 2 - 697 / 2);
    // SetProgressStep reports false until ButtonBreak is clicked, and true afterwards.
    EXPECT_FALSE(window.SetProgressStep(3));
    Child<QPushButton>(&window, "ButtonBreak")->click();
    EXPECT_TRUE(window.SetProgressStep(4));
    // Empty text and 0 hide the panel and also clear the break request.
    window.ShowProgress(QString(), 0);
    EXPECT_FALSE(Child<QWidget>(&window, "PanelProgress")->isVisible());
    EXPECT_FALSE(window.ProgressBreakRequested());
}

} // namespace
} // namespace velt
