// The board checks against the simulated board on a loopback TCP port, in real time: the
// Test tab's eight checks with the bench operator's actions, the verdict, and the GSM
// tab's measurement. Each wait ends as soon as its condition holds.
//
// With VELT_SCREENSHOTS=<folder> the passing run also saves test_tab.png and
// indicator_tab.png there (the pictures in docs/).
#include <gtest/gtest.h>

#include "board/board_simulator.h"
#include "gui_fixture.h"
#include "link/brn_thread.h"
#include "link/indicator_patterns.h"
#include "ui/tabs/frame_ind.h"
#include "ui/tabs/indicator_tab.h"
#include "ui/tabs/test_tab.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

namespace velt {
namespace {

constexpr int WaitMs = 30000;

BoardOptions Bench(void (*change)(BoardOptions&) = nullptr) {
    BoardOptions options;
    options.IdleTimeoutS = 0;
    options.RegDelayS = 1;
    if (change) {
        change(options);
    }
    return options;
}

struct NamedCheck {
    const char* Name;
    const char* Pictures;
};
const NamedCheck EightChecks[] = {
    {"GSM", "ImageGsm"},       {"magnet", "ImageBtn"},      {"volume", "ImageVolume"},
    {"serial", "ImageSerNum"}, {"temperature", "ImageTmp"}, {"battery", "ImageBat"},
    {"SIM", "ImageSim"},       {"ionistors", "ImageIon"},
};

class BoardChecks : public testing::Test, protected SimulatedBench {
protected:
    explicit BoardChecks(BoardOptions options = Bench()) : SimulatedBench(options) {
        Window->show();
    }

    // The timer runs as it does for the operator; besides, the waits tick it every 100 ms,
    // so that the GSM modem check's nine-tick power-up does not cost 4.5 s of the test.
    bool WaitFor(const std::function<bool()>& condition, int ms = WaitMs) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        return QTest::qWaitFor(
            [&] {
                if (sinceTick.elapsed() >= 100 && Window->Worker() && Window->Worker()->Ready() &&
                    Tabs(Window.get())->currentWidget() ==
                        Child<TTestTab>(Window.get(), "TabSheetTest")) {
                    sinceTick.restart();
                    Window->Timer1Timer();
                }
                RecordGreens();
                return condition();
            },
            ms);
    }
    // A few more polls of the board, whatever they bring.
    void Poll(int ms) {
        WaitFor([] { return false; }, ms);
    }
    bool Online() {
        return QTest::qWaitFor(
            [this] {
                return Window->Worker()->Ready() &&
                       !RowEdit(Window.get(), "FrameSP")->text().isEmpty();
            },
            WaitMs);
    }
    bool DebugHas(const QString& line) const {
        return !Child<QListWidget>(Window.get(), "ListBoxDebug")
                    ->findItems(line, Qt::MatchExactly)
                    .isEmpty();
    }
    bool DebugStartsWith(const QString& text) const {
        return !Child<QListWidget>(Window.get(), "ListBoxDebug")
                    ->findItems(text, Qt::MatchStartsWith)
                    .isEmpty();
    }
    bool Green(const char* name) const {
        for (const NamedCheck& check : EightChecks) {
            if (std::string(check.Name) == name) {
                return ChildPictures(Window.get(), check.Pictures).IsGreen();
            }
        }
        ADD_FAILURE() << "no check " << name;
        return false;
    }
    // The checks in the order they turned green.
    void RecordGreens() {
        for (const NamedCheck& check : EightChecks) {
            if (ChildPictures(Window.get(), check.Pictures).IsGreen() &&
                std::find(Greens.begin(), Greens.end(), check.Name) == Greens.end()) {
                Greens.push_back(check.Name);
            }
        }
    }
    void OpenTestTab() {
        ShowTab(Window.get(), "TabSheetTest");
        // The board's first status, the checks' baseline.
        ASSERT_TRUE(WaitFor([&] { return DebugStartsWith(">$ST="); }));
        Greens.clear();
    }
    // Shown, though its tab may be out of sight by now.
    bool Verdict() const { return !Child<QLabel>(Window.get(), "LabelOk")->isHidden(); }
    bool LinkGreen() const { return ChildPictures(Window.get(), "ImageLink").IsGreen(); }
    QString Text(const char* label) const { return Child<QLabel>(Window.get(), label)->text(); }
    void ClickGsm() { Child<QToolButton>(Window.get(), "ButtonGsm")->click(); }

    void SaveScreenshot(const char* file) {
        const char* folder = std::getenv("VELT_SCREENSHOTS");
        if (!folder) {
            return;
        }
        if (Child<QWidget>(Window.get(), "PanelDebug")->isVisible()) {
            Child<QAction>(Window.get(), "mPanelDebug")
                ->trigger(); // the tabs' own width, as the operator sees them
        }
        QTest::qWait(50);
        EXPECT_TRUE(Window->grab().save(QDir(folder).filePath(file)));
    }

    std::vector<std::string> Greens;
};

TEST_F(BoardChecks, EightChecksPassOneByOneAndTheIndicatorTabOpens) {
    ASSERT_TRUE(Online());
    OpenTestTab();
    TFormBrnMain& w = *Window;
    // The first status is the baseline: the sensors pass only when the operator moves them.
    EXPECT_FALSE(Green("magnet"));
    EXPECT_FALSE(Green("SIM"));
    Board.Command("magnet on");
    ASSERT_TRUE(WaitFor([&] { return Green("magnet"); }));
    Board.Command("magnet off");
    Board.Command("sim out");
    ASSERT_TRUE(WaitFor([&] { return Green("SIM"); }));
    Board.Command("sim in");

    ASSERT_TRUE(WaitFor([&] { return Verdict(); })) << testing::PrintToString(Greens);
    EXPECT_EQ(Greens.size(), 8u) << testing::PrintToString(Greens);
    EXPECT_EQ(Greens.back(), "GSM"); // it starts by itself once the other seven have passed
    EXPECT_EQ(Text("LabelOk"), "Плата ИСПРАВНА");
    EXPECT_EQ(Tabs(&w)->currentWidget(), Child<TIndicatorTab>(&w, "TabSheetInd"));
    EXPECT_TRUE(ChildPictures(Child<TIndicatorTab>(&w, "TabSheetInd"), "ImageAllSeg").IsGreen());
    EXPECT_TRUE(LinkGreen());
    EXPECT_EQ(Text("LabelBattery"), "U: 3.60 В");
    EXPECT_EQ(Text("LabelIon"), "U: 1.80 В");
    EXPECT_EQ(Text("LabelGsm"), "SIMGT20 R2.05");
    EXPECT_TRUE(Child<QWidget>(&w, "PanelProgress")->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return DebugHas("<@ID=FFFFFFFFFFFFFFFFFF"); }, WaitMs));
    // The modem was switched off after its answer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Board.Command("status").find("modem off") != std::string::npos; }, WaitMs));
    SaveScreenshot("indicator_tab.png");

    // The checks pass on the status flags, so the verdict may leave the tab before the
    // meter's readings came; the tab asks for them again when it is shown.
    ShowTab(&w, "TabSheetTest");
    ASSERT_TRUE(WaitFor([&] {
        return !Text("LabelTemperature").isEmpty() && !Text("LabelVeltVolume").isEmpty() &&
               !Text("LabelVelt").isEmpty();
    }));
    EXPECT_EQ(Text("LabelVeltSerNum"), "S/N: 00481273");
    EXPECT_EQ(Text("LabelTemperature"), "T: 21.5 °C");
    EXPECT_EQ(Text("LabelVeltVolume"), "V: 15320 л");
    EXPECT_EQ(Text("LabelVelt"), "15320");
    SaveScreenshot("test_tab.png");
}

TEST_F(BoardChecks, TabsPutTheirPatternsOnTheLcd) {
    ASSERT_TRUE(Online());
    ShowTab(Window.get(), "TabSheetTest");
    EXPECT_TRUE(QTest::qWaitFor([&] { return DebugHas("<@ID=0057675FFF00005F6D"); }, WaitMs));
    ShowTab(Window.get(), "TabSheetGsm");
    EXPECT_TRUE(QTest::qWaitFor([&] { return DebugHas("<@ID=0057675FFF00005F79"); }, WaitMs));
    // The picture keeps what it showed; the tab patterns go to the board only.
    EXPECT_EQ(
        Child<TFrameInd>(Child<TIndicatorTab>(Window.get(), "TabSheetInd"), "FrameInd1")->Pattern(),
        AllSegmentsPattern());
    ShowTab(Window.get(), "TabSheetInd");
    Child<QPushButton>(Child<TIndicatorTab>(Window.get(), "TabSheetInd"), "ButtonSegNone")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return DebugHas("<@ID=000000000000000000"); }, WaitMs));
    EXPECT_NE(Board.Command("lcd"), "");
}

TEST_F(BoardChecks, LowBatteryStaysRedAndNoVerdict) {
    Board.Command("battery 3400");
    ASSERT_TRUE(Online());
    OpenTestTab();
    Board.Command("magnet on");
    Board.Command("sim out");
    ASSERT_TRUE(WaitFor([&] { return Green("magnet") && Green("SIM") && Green("ionistors"); }));
    Board.Command("sim in");
    // The GSM modem check is left to the operator while the battery is pending.
    ASSERT_TRUE(WaitFor([&] { return LinkGreen(); }));
    ClickGsm();
    ASSERT_TRUE(WaitFor([&] { return Green("GSM"); }));
    Poll(1500);
    EXPECT_EQ(Greens.size(), 7u) << testing::PrintToString(Greens);
    EXPECT_FALSE(Green("battery"));
    EXPECT_EQ(Text("LabelBattery"), "U: 3.40 В");
    EXPECT_FALSE(Verdict());
    EXPECT_EQ(Tabs(Window.get())->currentWidget(), Child<TTestTab>(Window.get(), "TabSheetTest"));
}

class BoardWithoutSim : public BoardChecks {
protected:
    BoardWithoutSim() : BoardChecks(Bench([](BoardOptions& o) { o.NoSim = true; })) {}
};

TEST_F(BoardWithoutSim, SimCheckStaysRedAndNoVerdict) {
    ASSERT_TRUE(Online());
    OpenTestTab();
    Board.Command("magnet on");
    ASSERT_TRUE(WaitFor([&] { return Green("magnet") && LinkGreen(); }));
    ClickGsm();
    ASSERT_TRUE(WaitFor([&] { return Green("GSM"); }));
    Poll(1500);
    EXPECT_EQ(Greens.size(), 7u) << testing::PrintToString(Greens);
    EXPECT_FALSE(Green("SIM"));
    EXPECT_FALSE(Child<QFrame>(Window.get(), "ShapeSim")->styleSheet().contains("#00ff00"));
    EXPECT_FALSE(Verdict());
}

// The demo's board: the simulator moves the magnet and the SIM card by itself.
class AutoOperatorBoard : public BoardChecks {
protected:
    AutoOperatorBoard() : BoardChecks(Bench([](BoardOptions& o) { o.AutoOperator = true; })) {}
};

TEST_F(AutoOperatorBoard, ReachesTheVerdictUnattended) {
    ASSERT_TRUE(Online());
    OpenTestTab();
    EXPECT_TRUE(WaitFor([&] { return Verdict(); })) << testing::PrintToString(Greens);
    EXPECT_EQ(Tabs(Window.get())->currentWidget(),
              Child<TIndicatorTab>(Window.get(), "TabSheetInd"));
}

TEST_F(BoardChecks, GsmTabMeasuresTheLevelAndJudgesIt) {
    ASSERT_TRUE(Online());
    QWidget* tab = Child<QWidget>(Window.get(), "TabSheetGsm");
    auto* start = Child<QPushButton>(tab, "ButtonGsmStart");
    auto* stop = Child<QPushButton>(tab, "ButtonGsmStop");
    auto* list = Child<QListWidget>(tab, "ListBoxGsm");
    Tabs(Window.get())->setCurrentWidget(tab);
    EXPECT_EQ(Child<QLineEdit>(tab, "EditGsmMin")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(tab, "EditGsmMax")->text(), "32");
    start->click();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled(); }, WaitMs));
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    const std::string shown = lines.join('|').toStdString();
    EXPECT_EQ(lines.first(), "Включение GSM модема ...") << shown;
    EXPECT_TRUE(lines.contains("ATE0I\\r\\r\\nSIMGT20 R2.05\\r\\n\\r\\nOK\\r\\n")) << shown;
    EXPECT_TRUE(lines.contains("\\r\\n+CSQ: 17,99\\r\\n\\r\\nOK\\r\\n")) << shown;
    EXPECT_EQ(lines.last(), "Уровень сигнала: 17") << shown;
    EXPECT_FALSE(lines.join(QString()).contains('\r')) << shown;
    EXPECT_EQ(Child<QLabel>(tab, "LabelGsmResult")->text(), "17  OK");
    EXPECT_TRUE(ChildPictures(tab, "ImageGLev").IsGreen());
    EXPECT_FALSE(stop->isEnabled());
}

TEST_F(BoardChecks, StopEndsARunningMeasurementWithoutAResult) {
    ASSERT_TRUE(Online());
    TFormBrnMain& w = *Window;
    QWidget* tab = Child<QWidget>(&w, "TabSheetGsm");
    auto* start = Child<QPushButton>(tab, "ButtonGsmStart");
    auto* stop = Child<QPushButton>(tab, "ButtonGsmStop");
    Tabs(&w)->setCurrentWidget(tab);
    start->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Worker()->State() == StateGsmCheck; }, WaitMs));
    stop->click();
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Worker()->State() == StateReady; }, WaitMs));
    QTest::qWait(200); // a result, were one coming, would be here by now
    EXPECT_EQ(Child<QListWidget>(tab, "ListBoxGsm")->count(), 1); // "Включение GSM модема ..."
    EXPECT_EQ(Child<QLabel>(tab, "LabelGsmResult")->text(), "");
    EXPECT_FALSE(ChildPictures(tab, "ImageGLev").IsGreen());
    // A stopped check leaves the modem powered: no "@MP=0" on that path.
    EXPECT_NE(Board.Command("status").find("modem on"), std::string::npos);
    // "Прервать" does nothing once nothing runs.
    EXPECT_FALSE(w.Worker()->GsmAbortRequested());
    stop->setEnabled(true);
    stop->click();
    EXPECT_FALSE(w.Worker()->GsmAbortRequested());
}

} // namespace
} // namespace velt
