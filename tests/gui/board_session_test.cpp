// The window against a simulated board on a loopback TCP port, in real time: each wait
// ends as soon as its condition holds.
#include <gtest/gtest.h>

#include "board/board_simulator.h"
#include "gui_fixture.h"
#include "link/brn_thread.h"
#include "ui/tabs/test_tab.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <thread>

namespace velt {
namespace {

constexpr int WaitMs = 10000;

// Every picture the LED has shown, in order.
class LedRecorder : public QObject {
public:
    std::vector<int> Seen;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const int index = watched->property("ImageIndex").toInt();
            if (Seen.empty() || Seen.back() != index) {
                Seen.push_back(index);
            }
        }
        return false;
    }
    bool EndsWith(std::vector<int> tail) const {
        return Seen.size() >= tail.size() &&
               std::equal(tail.begin(), tail.end(), Seen.end() - tail.size());
    }
};

BoardOptions QuietBoard() {
    BoardOptions options;
    options.IdleTimeoutS = 0;
    return options;
}

class BoardSession : public testing::Test, protected SimulatedBench {
protected:
    explicit BoardSession(BoardOptions options = QuietBoard(), const std::string& setup = "")
        : SimulatedBench(options, setup) {
        Child<QLabel>(Window.get(), "ImageLed")->installEventFilter(&Led);
        Window->show();
    }

    bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, WaitMs);
    }
    bool Online() {
        return WaitFor([this] {
            return Window->Worker()->Ready() && !RowEdit(Window.get(), "FrameSP")->text().isEmpty();
        });
    }
    bool DebugHas(const QString& line) const {
        return !Child<QListWidget>(Window.get(), "ListBoxDebug")
                    ->findItems(line, Qt::MatchExactly)
                    .isEmpty();
    }

    LedRecorder Led;
};

TEST_F(BoardSession, ComesOnlineAndFillsTheHeaderAndRows) {
    ASSERT_TRUE(Online());
    EXPECT_EQ(Led.Seen, (std::vector<int>{0, 2, 1}));
    TFormBrnMain& w = *Window;
    EXPECT_FALSE(Child<QLabel>(&w, "LabelVE")->text().isEmpty());
    EXPECT_FALSE(Child<QLabel>(&w, "LabelPO")->text().isEmpty());
    EXPECT_TRUE(WaitFor([&] { return !Child<QLabel>(&w, "LabelTM")->text().isEmpty(); }));
    EXPECT_EQ(Child<QLabel>(&w, "LabelPD")->text(), "Не задана");
    EXPECT_EQ(RowEdit(&w, "FrameSN")->text(), "10250001");
    for (const char* row : {"FrameSN", "FrameCV", "FrameCS", "FrameCW", "FrameSV", "FrameSP"}) {
        EXPECT_FALSE(RowEdit(&w, row)->text().isEmpty()) << row;
        EXPECT_TRUE(RowWrite(&w, row)->isHidden()) << row;
    }
    EXPECT_TRUE(Child<QToolButton>(&w, "ButtonOff")->isVisible());
    EXPECT_TRUE(Child<QToolButton>(&w, "ButtonTime")->isVisible());
    EXPECT_TRUE(Child<QToolButton>(&w, "ButtonPD")->isVisible());
    EXPECT_TRUE(
        WaitFor([&] { return Child<QLabel>(&w, "LabelOnlineMsg")->text() == "Плата на связи"; }));
}

// The bridge drops the connection while the board stays in test mode: the link comes back,
// the board never announces itself, "@VE?" finds it and the rows fill again.
TEST_F(BoardSession, BoardStillInTestModeIsResumedWhenTheLinkComesBack) {
    Child<QWidget>(Window.get(), "PanelDebug")->show();
    Window->Worker()->SetDebugLinesWanted(true);
    ASSERT_TRUE(Online());
    Board.Command("disconnect");
    ASSERT_TRUE(WaitFor([&] { return Led.EndsWith({1, 0}); }));
    const auto lost = std::chrono::steady_clock::now();
    ASSERT_TRUE(Online());
    EXPECT_TRUE(Led.EndsWith({0, 2, 1}));
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(5));
    EXPECT_TRUE(DebugHas("<@VE?"));
    EXPECT_EQ(Board.Command("status").rfind("mode test", 0), 0u);
}

TEST_F(BoardSession, WrittenRowIsConfirmedByTheBoard) {
    ASSERT_TRUE(Online());
    // Each text is sent as the port its leading integer gives.
    for (const char* typed : {" 4001", "4001abc", "+4001"}) {
        RowEdit(Window.get(), "FrameSP")->setText(typed);
        ASSERT_TRUE(RowWrite(Window.get(), "FrameSP")->isVisible()) << typed;
        RowWrite(Window.get(), "FrameSP")->click();
        EXPECT_TRUE(WaitFor([&] { return RowWrite(Window.get(), "FrameSP")->isHidden(); }))
            << typed;
        EXPECT_EQ(RowEdit(Window.get(), "FrameSP")->text(), "4001") << typed;
    }
    RowEdit(Window.get(), "FrameSV")->setText(" сервер.рф ");
    RowWrite(Window.get(), "FrameSV")->click();
    EXPECT_TRUE(WaitFor([&] { return RowEdit(Window.get(), "FrameSV")->text() == "сервер.рф"; }));
}

TEST_F(BoardSession, SerialNumberWriteAlsoSetsTheProductionDate) {
    ASSERT_TRUE(Online());
    ASSERT_EQ(Child<QLabel>(Window.get(), "LabelPD")->text(), "Не задана");
    RowEdit(Window.get(), "FrameSN")->setText("10259999");
    RowWrite(Window.get(), "FrameSN")->click();
    EXPECT_TRUE(WaitFor([&] {
        return RowEdit(Window.get(), "FrameSN")->text() == "10259999" &&
               Child<QLabel>(Window.get(), "LabelPD")->text() != "Не задана";
    }));
    EXPECT_TRUE(Child<QToolButton>(Window.get(), "ButtonPD")->isHidden());
}

TEST_F(BoardSession, BoardTimeoutResetsTheViewUntilTheNextAnnouncement) {
    ASSERT_TRUE(Online());
    Board.Command("timeout");
    EXPECT_TRUE(WaitFor([&] { return DebugHas("Плата отключилась по таймауту ..."); }));
    EXPECT_TRUE(WaitFor([&] { return Led.EndsWith({1, 2, 1}) && Window->Worker()->Ready(); }));
}

// As after 51 failures in a row (SilentBoard below).
TEST_F(BoardSession, AForcedHandshakeWaitsForTheNextAnnouncement) {
    ASSERT_TRUE(Online());
    Window->ResetBoardView();
    Window->Worker()->RequestRehandshake();
    EXPECT_EQ(RowEdit(Window.get(), "FrameSN")->text(), "");
    EXPECT_TRUE(WaitFor([&] { return Led.EndsWith({1, 2}); }));
    // The board, still in test mode, announces itself again only after a restart.
    Board.Command("restart");
    EXPECT_TRUE(WaitFor([&] { return Led.EndsWith({1, 2, 1}); }));
    EXPECT_TRUE(Online());
}

// The board falls silent after the handshake and the ten start-up answers.
BoardOptions FallsSilent() {
    BoardOptions options = QuietBoard();
    options.SilentAfter = 11;
    return options;
}

class SilentBoard : public BoardSession {
protected:
    SilentBoard() : BoardSession(FallsSilent(), "TimeOut=50\n") {}
};

TEST_F(SilentBoard, PollingASilentBoardForcesAHandshake) {
    ASSERT_TRUE(Online());
    ShowTab(Window.get(), "TabSheetTest");
    // Ticks come faster than the timer's, so the failures add up in about 51 time-outs.
    EXPECT_TRUE(WaitFor([&] {
        Window->Timer1Timer();
        return Led.EndsWith({1, 2});
    }));
    EXPECT_EQ(Window->Worker()->FailureCount(), 0);
    EXPECT_EQ(RowEdit(Window.get(), "FrameSN")->text(), "");
    EXPECT_EQ(Tabs(Window.get())->currentWidget(), Child<QWidget>(Window.get(), "TabSheetSetup"));
    EXPECT_EQ(Child<QLabel>(Window.get(), "StatusPanel1")->text().left(8), "Ошибка: ");
}

TEST_F(BoardSession, StatusIsPolledOnlyWhileTheTestTabIsOpen) {
    ASSERT_TRUE(Online());
    Child<QListWidget>(Window.get(), "ListBoxDebug")->clear();
    for (int tick = 0; tick < 3; ++tick) {
        Window->Timer1Timer();
    }
    QTest::qWait(100);
    EXPECT_FALSE(DebugHas("<@ST?"));
    EXPECT_FALSE(DebugHas("<@AC?"));

    ShowTab(Window.get(), "TabSheetTest");
    Window->Timer1Timer();
    EXPECT_TRUE(WaitFor([&] { return DebugHas("<@ST?") && DebugHas("<@AC?"); }));
}

TEST_F(BoardSession, SetupTabShowsItsIndicatorPattern) {
    ASSERT_TRUE(Online());
    ShowTab(Window.get(), "TabSheetGsm");
    // The Setup tab sends its pattern only to an idle worker: let the GSM tab's go first.
    ASSERT_TRUE(WaitFor([&] {
        return DebugHas(">$ID=0057675FFF00005F79") && Window->Worker()->State() == StateReady;
    }));
    ShowTab(Window.get(), "TabSheetSetup");
    EXPECT_TRUE(WaitFor([&] { return DebugHas("<@ID=0057675FFF00005F50"); }));
}

TEST_F(BoardSession, ClosingReleasesAnIdleBoard) {
    ASSERT_TRUE(Online());
    ASSERT_EQ(Board.Command("status").rfind("mode test", 0), 0u);
    // "@EX=1" goes out only from an idle worker: let the tab's own requests finish first.
    auto idleSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] {
        const auto now = std::chrono::steady_clock::now();
        if (Window->Worker()->State() != StateReady)
            idleSince = now;
        return now - idleSince > std::chrono::milliseconds(300);
    }));
    Window->close();
    EXPECT_TRUE(WaitFor([&] { return !Window->Worker(); }));
    EXPECT_EQ(Board.Command("status").rfind("mode announcing", 0), 0u);
}

TEST_F(BoardSession, ClosingDuringASynchronisedCallEndsAndSavesTheSettings) {
    ASSERT_TRUE(Online());
    Child<QLineEdit>(Window.get(), "EditDbSerNum")->setText("10250042");
    Window->QueueCommand("@VE?", AskerWindow);
    // The UI thread runs no events now, so the worker's answer call has to wait for it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Window->Worker()->State() != StateExchange && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Window->close();
    EXPECT_FALSE(Window->Worker());
    // A board in the middle of an exchange is left in test mode.
    EXPECT_EQ(Board.Command("status").rfind("mode test", 0), 0u);
    const std::string ini = Folder->IniText();
    for (const char* expected : {"[FormBrnMain]", "Left=", "Width=", "PanelDebugWidth=203",
                                 "DbSerNum=10250042", "[Skin]", "SkinName=Ubuntu (internal)"}) {
        EXPECT_NE(ini.find(expected), std::string::npos) << expected << " in\n" << ini;
    }
}

} // namespace
} // namespace velt
