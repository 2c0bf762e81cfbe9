// The Test tab: alone against a recording host, its pictures, labels, the GSM modem
// check stage by stage, the meter-link test, the verdict and the reset; in the window,
// the answers the dispatcher routes to it. The timer's steps against the simulated board
// are in board_checks_session_test.cpp.
#include <gtest/gtest.h>

#include "fake_tab_host.h"
#include "gui_fixture.h"
#include "platform/clock.h"
#include "ui/tabs/test_tab.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace velt {
namespace {

using Requests = std::vector<std::string>;

// A lit sensor shows in its shape's stylesheet as the lime colour, so the text is searched for it.
bool Lime(QObject* root, const char* shape) {
    return Child<QFrame>(root, shape)->styleSheet().contains("#00ff00");
}
QString Text(QObject* root, const char* label) {
    return Child<QLabel>(root, label)->text();
}
// ChildPictures gives the check's picture pair, and IsGreen reports which of the two is shown.
bool Green(QObject* root, const char* check) {
    return ChildPictures(root, check).IsGreen();
}

// The pictures a verdict needs; ImageLink is not among them and is tested apart.
const char* const EightChecks[] = {"ImageGsm", "ImageBtn", "ImageVolume", "ImageSerNum",
                                   "ImageTmp", "ImageBat", "ImageSim",    "ImageIon"};

class TestTab : public testing::Test {
protected:
    void Feed(const std::string& answer) {
        // Wraps the answer as the reply to a placeholder request from AskerTest, so the tab judges
        // the answer text alone.
        Tab.Answer(ReadBoardAnswer(true, Answer("@X?", answer, AskerTest)));
    }
    // Drives TimerTick directly, so the test sets the pace rather than a real timer.
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            Tab.TimerTick();
        }
    }
    // Starts the modem check and brings it to the point where the modem's answer is asked.
    void AskModem() {
        // Take hands over the requests recorded since the previous Take, so calls like this one
        // discard what came before.
        Host.Take();
        Child<QToolButton>(&Tab, "ButtonGsm")->click();
        EXPECT_EQ(Host.Take(), Requests{"@MP=1"});
        // Nine ticks finish power-up and send the AT command.
        Tick(9);
        ASSERT_EQ(Tab.ModemStage(), ModemCheckStage::CommandSent);
        Feed("$MC=1");
        // Of these three ticks, two reach AnswerWait and the third asks for the answer.
        Tick(3);
        ASSERT_EQ(Tab.ModemStage(), ModemCheckStage::AnswerAsked);
        // Drops that tick's "@ST?" and "@MA?" so callers see only what the answer causes.
        Host.Take();
    }
    // Every check but the modem's passed.
    void PassSevenChecks() {
        // The baseline itself passes no sensor, and the next status must differ in both positions.
        Feed("$ST=10001000"); // the baseline: magnet and SIM card in
        Feed("$AC=3600,B=4095,S=2000");
        // Volume, serial and temperature are set and the magnet and SIM have moved. With the
        // voltages already passed, only the modem check is left, and it starts by itself.
        Feed("$ST=00110100"); // both moved, the meter answered
    }

    TempDataFolder Folder;
    FakeTabHost Host;
    TTestTab Tab{Host};
};

TEST_F(TestTab, FirstStatusIsTheBaseline) {
    for (const char* check : {"ImageBtn", "ImageLink", "ImageIon"}) {
        ChildPictures(&Tab, check).ShowGreen();
    }
    // The baseline turns the sensor pictures and the link red even though they were green, while
    // the shapes still light for whatever is present.
    Feed("$ST=10001000");
    EXPECT_FALSE(Green(&Tab, "ImageBtn"));
    EXPECT_FALSE(Green(&Tab, "ImageSim"));
    EXPECT_FALSE(Green(&Tab, "ImageLink"));
    EXPECT_TRUE(Green(&Tab, "ImageIon")); // the baseline leaves the ionistors' picture
    EXPECT_TRUE(Lime(&Tab, "ShapeBtn"));
    EXPECT_TRUE(Lime(&Tab, "ShapeSim"));

    // The magnet differs from the baseline, so it passes. The shape follows the current status and
    // goes dark.
    Feed("$ST=00001000"); // magnet taken away
    EXPECT_TRUE(Green(&Tab, "ImageBtn"));
    EXPECT_FALSE(Lime(&Tab, "ShapeBtn"));
    EXPECT_FALSE(Green(&Tab, "ImageSim"));
    Feed("$ST=00000000"); // SIM card out
    EXPECT_TRUE(Green(&Tab, "ImageSim"));
    EXPECT_FALSE(Lime(&Tab, "ShapeSim"));
}

TEST_F(TestTab, TemperatureFailsAgain) {
    Feed("$ST=00000100");
    EXPECT_TRUE(Green(&Tab, "ImageTmp"));
    // Unlike the sensors, temperature is judged on the current status alone, so it turns red
    // again.
    Feed("$ST=00000000");
    EXPECT_FALSE(Green(&Tab, "ImageTmp"));
}

TEST_F(TestTab, VoltagesShowAndPass) {
    Feed("$AC=3600");
    EXPECT_EQ(Text(&Tab, "LabelBattery"), "U: 3.60 В");
    EXPECT_TRUE(Green(&Tab, "ImageBat"));
    EXPECT_EQ(Text(&Tab, "LabelIon"), "");
    // 1460 x 3600 / 4095 gives 1283 mV, below the lower bound, so the ionistor picture stays red.
    Feed("$AC=3600,B=4095,S=1460");
    EXPECT_EQ(Text(&Tab, "LabelIon"), "U: 1.28 В");
    EXPECT_FALSE(Green(&Tab, "ImageIon"));
    Feed("$AC=3600,B=4095,S=2000");
    EXPECT_EQ(Text(&Tab, "LabelIon"), "U: 1.76 В");
    EXPECT_TRUE(Green(&Tab, "ImageIon"));
    Feed("$AC=3400,B=0,S=1460"); // no ionistor value: the label keeps the last one
    EXPECT_EQ(Text(&Tab, "LabelBattery"), "U: 3.40 В");
    EXPECT_TRUE(Green(&Tab, "ImageBat")); // the battery check does not fail again
    EXPECT_EQ(Text(&Tab, "LabelIon"), "U: 1.76 В");
}

// Outside the modem check each tick polls status and voltages; during the check only status is
// polled.
TEST_F(TestTab, TimerPollsStatusAndVoltagesOutsideTheModemCheck) {
    Tick();
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@AC?"}));
    Child<QToolButton>(&Tab, "ButtonGsm")->click();
    Host.Take();
    Tick();
    EXPECT_EQ(Host.Take(), Requests{"@ST?"});
}

TEST_F(TestTab, ModemCheckStepByStep) {
    Child<QToolButton>(&Tab, "ButtonGsm")->click();
    EXPECT_EQ(Host.ProgressText, "Включение GSM модема ...");
    EXPECT_EQ(Host.ProgressMaximum, 10);
    // Progress counts up to ten, and after eight ticks the modem is still powering up.
    Tick(8);
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::PowerUp);
    EXPECT_EQ(Host.ProgressStep, 8);
    Host.Take();
    Tick();
    // The ninth tick sends the AT command after the status poll and hides the progress bar.
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@MC=ATE0I\r"}));
    EXPECT_FALSE(Host.ProgressShown);
    EXPECT_EQ(Host.ProgressText, "Посылка AT команды модему ...");
    Feed("$MC=1");
    Tick(2);
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::AnswerWait);
    Host.Take();
    Tick(); // the third tick asks
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@MA?"}));
    EXPECT_EQ(Host.ProgressText, "Ожидание ответа модема ...");

    // An answer holding OK passes the check, shows the identification and powers the modem off.
    Feed("$MA=\r\nSIMGT20 R2.05\r\n\r\nOK\r\n");
    EXPECT_TRUE(Green(&Tab, "ImageGsm"));
    EXPECT_EQ(Text(&Tab, "LabelGsm"), "SIMGT20 R2.05");
    EXPECT_EQ(Host.Take(), Requests{"@MP=0"});
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::PowerOff);
    Feed("$MA=ERROR"); // no longer asked: ignored
    EXPECT_TRUE(Green(&Tab, "ImageGsm"));
    // The board's power-off reply is what returns the check to Idle.
    Feed("$MP=0");
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::Idle);
}

TEST_F(TestTab, ModemAnswerWithoutOkFailsTheCheckAgain) {
    AskModem();
    Feed("$MA=SIMGT20 R2.05 OK");
    // A new run clears the label, and an ERROR answer then turns the picture red again.
    AskModem(); // the button clears the label
    Feed("$MA=ERROR");
    EXPECT_FALSE(Green(&Tab, "ImageGsm"));
    EXPECT_EQ(Text(&Tab, "LabelGsm"), "");
    EXPECT_EQ(Host.Take(), Requests{"@MP=0"});
    AskModem();
    Feed("$MA=OK");
    // The whole answer is shown because it holds no "SIM"; the test shows it still passes.
    EXPECT_EQ(Text(&Tab, "LabelGsm"), "OK"); // no "SIM": the whole answer
}

// A refused command ends the check at once, with the progress bar hidden.
TEST_F(TestTab, ModemRefusingTheCommandOrABreakEndsTheCheck) {
    Child<QToolButton>(&Tab, "ButtonGsm")->click();
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::PowerUp);
    EXPECT_TRUE(Host.ProgressShown);
    Tick(9);
    Feed("$MC=0");
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::Idle);
    EXPECT_FALSE(Host.ProgressShown);

    Child<QToolButton>(&Tab, "ButtonGsm")->click();
    // A break request ends the check on the next tick, which still polls status and then powers
    // the modem off.
    Host.BreakRequested = true;
    Host.Take();
    Tick();
    EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::Idle);
    EXPECT_FALSE(Host.ProgressShown);
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@MP=0"}));
}

// Two rounds show that the verdict is signalled once per pass and can be given again after a
// reset.
TEST_F(TestTab, VerdictOnceEveryCheckPassedAndAgainAfterAReset) {
    QSignalSpy verdicts(&Tab, &TTestTab::VerdictReady);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PassSevenChecks();
        // Only the modem is left: its check starts by itself.
        EXPECT_EQ(Tab.ModemStage(), ModemCheckStage::PowerUp);
        Tick(9);
        Feed("$MC=1");
        Tick(3);
        Tick();
        EXPECT_TRUE(Child<QLabel>(&Tab, "LabelOk")->isHidden());
        Feed("$MA=SIMGT20 R2.05 OK");
        // The verdict label appears on the tick after the last check passed.
        Tick();
        EXPECT_FALSE(Child<QLabel>(&Tab, "LabelOk")->isHidden());
        EXPECT_EQ(Text(&Tab, "LabelOk"), "Плата ИСПРАВНА");
        Tick();
        // Further ticks do not signal again; the count grows only once per round.
        EXPECT_EQ(verdicts.count(), round + 1);
        for (const char* check : EightChecks) {
            EXPECT_TRUE(Green(&Tab, check)) << check;
        }

        Tab.Reset();
        for (const char* check : EightChecks) {
            EXPECT_FALSE(Green(&Tab, check)) << check;
        }
        EXPECT_FALSE(Green(&Tab, "ImageLink"));
        EXPECT_TRUE(Child<QLabel>(&Tab, "LabelOk")->isHidden());
        EXPECT_EQ(Text(&Tab, "LabelGsm"), "");
        // After a reset, with no check passed, a tick gives no new verdict.
        Tick();
        EXPECT_EQ(verdicts.count(), round + 1);
    }
}

TEST_F(TestTab, LinkTestFetchesTheMeterAndItsPictureRestartsItWithoutItsClock) {
    ManualClock clock(1000);
    InstallClock(&clock);
    // Being shown sends the identification request first.
    Tab.Shown();
    EXPECT_EQ(Host.Take(), Requests{"@ID=0057675FFF00005F6D"});
    clock.Advance(1101);
    // The first tick moves the link test out of Settle and the second queues the serial fetch,
    // after that tick's polls.
    Tick(2);
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@AC?", "@ST?", "@AC?", "@UF=4"}));
    Feed("$ST=00010000"); // the meter gave its serial number
    clock.Advance(1101);
    // The serial flag is set, so the first tick asks for the number and the second fetches the
    // temperature.
    Tick(2);
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@AC?", "@SY?", "@ST?", "@AC?", "@UF=2"}));

    // The wait since the last fetch has run out already: the test starts over at once.
    clock.Advance(1101);
    // A click restarts the link test from Settle.
    QTest::mouseClick(ChildPictures(&Tab, "ImageLink").Red, Qt::LeftButton);
    Tick(2);
    EXPECT_EQ(Host.Take(), (Requests{"@ST?", "@AC?", "@ST?", "@AC?", "@UF=4"}));
    // Removes the manual clock before the local `clock` goes out of scope.
    InstallClock(nullptr);
}

// A click on these red pictures sends its fetch at once, without waiting for a tick.
TEST_F(TestTab, RedPicturesFetchFromTheMeter) {
    const std::pair<const char*, const char*> cases[] = {
        {"ImageSerNum", "@UF=4"}, {"ImageTmp", "@UF=2"}, {"ImageVolume", "@UF=1"}};
    for (const auto& [check, request] : cases) {
        QTest::mouseClick(ChildPictures(&Tab, check).Red, Qt::LeftButton);
        EXPECT_EQ(Host.Take(), Requests{request}) << check;
    }
}

// The lines are joined with CR LF in the order serial number, temperature, volume, ionistor,
// battery. The GSM label is added only once it holds text.
TEST_F(TestTab, ResultsCopiedWithCrLf) {
    Feed("$SY=00481273");
    Feed("$TP=21.5");
    Feed("$CV=15320");
    Feed("$AC=3600,B=4095,S=2000");
    QAction* copy = Child<QAction>(&Tab, "pmCopyText");
    copy->trigger();
    const QString base = "S/N: 00481273\r\nT: 21.5 °C\r\nV: 15320 л\r\nU: 1.76 В\r\nU: 3.60 В";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), base);
    Child<QLabel>(&Tab, "LabelGsm")->setText("SIMGT20 R2.05");
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), base + "\r\nSIMGT20 R2.05");
}

// The window routes the board's answers to the tab.
class TestTabInWindow : public testing::Test {
protected:
    // Status answers are applied only while the Test tab is shown, so each test starts there.
    TestTabInWindow() { ShowTab(&Window, "TabSheetTest"); }

    void Feed(const std::string& answer) {
        // The window routes the answer by its content, here to the Test tab.
        Window.DispatchAnswer(true, Answer("@X?", answer, AskerTest));
    }
    // Returns the checked ionistor item, or nullptr when no item is checked.
    QAction* CheckedIonItem() {
        for (QAction* item : Child<QMenu>(&Window, "pmIon")->actions()) {
            if (item->isChecked()) {
                return item;
            }
        }
        return nullptr;
    }

    TempDataFolder Folder;
    TFormBrnMain Window;
};

TEST_F(TestTabInWindow, MeterValuesAndTheirFormats) {
    Feed("$SY=00481273");
    Feed("$TP=21.5");
    Feed("$CV=15320");
    EXPECT_EQ(Text(&Window, "LabelVeltSerNum"), "S/N: 00481273");
    EXPECT_EQ(Text(&Window, "LabelTemperature"), "T: 21.5 °C");
    EXPECT_EQ(Text(&Window, "LabelVeltVolume"), "V: 15320 л");
    // LabelVelt shows the bare volume, without the prefix or the unit.
    EXPECT_EQ(Text(&Window, "LabelVelt"), "15320");
}

TEST_F(TestTabInWindow, StatusOnAnotherTabChangesNothing) {
    ShowTab(&Window, "TabSheetGsm");
    Feed("$ST=10111100");
    EXPECT_FALSE(Green(&Window, "ImageVolume"));
    EXPECT_FALSE(Lime(&Window, "ShapeBtn"));
}

// The check mark follows the board's "$CI=" answers, not the menu. A value with no matching item
// leaves the mark where it was.
TEST_F(TestTabInWindow, IonistorCheckMarkMovesOnlyOnTheBoardsAnswer) {
    QAction* item2 = Child<QAction>(&Window, "pmIon2");
    QAction* item4 = Child<QAction>(&Window, "pmIon4");
    EXPECT_EQ(CheckedIonItem(), nullptr);
    Feed("$CI=2");
    EXPECT_EQ(CheckedIonItem(), item2);
    item4->trigger(); // asks the board; the mark stays
    EXPECT_EQ(CheckedIonItem(), item2);
    Feed("$CI=7");
    EXPECT_EQ(CheckedIonItem(), item2);
    // "CI=" counts on any tab.
    ShowTab(&Window, "TabSheetSetup");
    Feed("$CI=4");
    EXPECT_EQ(CheckedIonItem(), item4);
    EXPECT_EQ(item4->text(), "Выход VCC (3.6 вольт)");
    EXPECT_TRUE(item4->actionGroup()->isExclusive());
}

// ResetBoardView reddens every check picture and the link picture, and hides the verdict label.
TEST_F(TestTabInWindow, ResetRedsEveryCheckAndHidesTheVerdict) {
    for (const char* check : EightChecks) {
        ChildPictures(&Window, check).ShowGreen();
    }
    Child<QLabel>(&Window, "LabelOk")->show();
    ChildPictures(&Window, "ImageLink").ShowGreen();
    Window.ResetBoardView();
    for (const char* check : EightChecks) {
        EXPECT_FALSE(Green(&Window, check)) << check;
    }
    EXPECT_FALSE(Green(&Window, "ImageLink"));
    EXPECT_TRUE(Child<QLabel>(&Window, "LabelOk")->isHidden());
}

} // namespace
} // namespace velt
