/*
 * Drives the main window's answer dispatcher by hand: Dispatch builds a window in a temporary data
 * folder and feeds it answers through DispatchAnswer, board lines through HandleBoardLine and
 * debug lines through AddDebugLine, then reads labels, row edits, buttons and the debug list back
 * by object name. AnswerTable runs one answer per case through that fixture, with a chosen asker
 * and optionally the test tab open, and checks the widget that answer should set.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "link/board_protocol.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "ui/tabs/test_tab.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

namespace velt {
namespace {

// A window whose worker has ended at once (no port), so that the dispatcher can be fed
// by hand.
class Dispatch : public testing::Test {
protected:
    // Declared before Window, so the temporary data folder is made before the window and removed
    // after it.
    TempDataFolder Folder;
    TFormBrnMain Window;

    QString Status() const { return Child<QLabel>(&Window, "StatusPanel1")->text(); }
    bool Shown(QWidget* w) const { return w->isVisibleTo(&Window); }
    // Wraps answer as the reply to request from asker; the defaults make an ordinary successful
    // reply to a generic query with no asker.
    void Feed(const std::string& answer, bool ok = true, const std::string& request = "@X?",
              AskerSet asker = 0) {
        Window.DispatchAnswer(ok, Answer(request, answer, asker));
    }
    // Texts of the debug list from top to bottom, for comparing with a whole expected list.
    QStringList Debug() const {
        QStringList lines;
        const auto* list = Child<QListWidget>(&Window, "ListBoxDebug");
        for (int i = 0; i < list->count(); ++i) {
            lines << list->item(i)->text();
        }
        return lines;
    }
};

struct AnswerCase {
    const char* Name;
    bool Ok;
    std::string Answer;
    // Whether the test tab is shown before the answer arrives.
    bool TestTab;
    std::function<void(TFormBrnMain&)> Check;
    // Who sent the request; with the same "$MA=" key the asker decides which view takes it.
    AskerSet Asker = 0;
};

class AnswerTable : public Dispatch, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTable, AnswerSetsTheWindow) {
    if (GetParam().TestTab) {
        ShowTab(&Window, "TabSheetTest");
    }
    // A known value first, so a case can tell whether its answer changed the label: with
    // AskerTest, "$MA=OK" leaves it at 7.
    Child<QLabel>(&Window, "LabelMACount")->setText("7");
    // Every case is the reply to @ST?, which is why a failed exchange reads "Ошибка: @ST?".
    Feed(GetParam().Answer, GetParam().Ok, "@ST?", GetParam().Asker);
    GetParam().Check(Window);
}

void Expect(QLabel* label, const char* text) {
    EXPECT_EQ(label->text(), QString::fromUtf8(text));
}

INSTANTIATE_TEST_SUITE_P(
    Gui, AnswerTable,
    testing::Values(
        AnswerCase{
            "FailedExchange", false, "", false,
            [](TFormBrnMain& w) { Expect(Child<QLabel>(&w, "StatusPanel1"), "Ошибка: @ST?"); }},
        AnswerCase{"NoDollar", true, "ERROR", false,
                   [](TFormBrnMain& w) {
                       // An answer not starting with '$' is reported whole as a wrong answer.
                       Expect(Child<QLabel>(&w, "StatusPanel1"), "Ошибка ответ: ERROR");
                   }},
        AnswerCase{"Version", true, "$VE=GTRX-101", false,
                   [](TFormBrnMain& w) {
                       Expect(Child<QLabel>(&w, "StatusPanel1"), "Обмен ОК ...");
                       Expect(Child<QLabel>(&w, "LabelVE"), "GTRX-101");
                       EXPECT_FALSE(Child<QToolButton>(&w, "ButtonOff")->isHidden());
                   }},
        AnswerCase{"Cp1251Value", true, Utf8ToCp1251("$SV=сервер.рф"), false,
                   [](TFormBrnMain& w) { EXPECT_EQ(RowEdit(&w, "FrameSV")->text(), "сервер.рф"); }},
        AnswerCase{"ClockZero", true, "$TM=0", false,
                   [](TFormBrnMain& w) {
                       // Board time 0 is shown as midnight of 1 January 2000, and the time button
                       // stays visible.
                       Expect(Child<QLabel>(&w, "LabelTM"), "01.01.2000  00:00:00");
                       EXPECT_FALSE(Child<QToolButton>(&w, "ButtonTime")->isHidden());
                   }},
        AnswerCase{"NoProductionDate", true, "$PD=-1", false,
                   [](TFormBrnMain& w) {
                       // -1 here and 0 in the next case both count as no date set.
                       Expect(Child<QLabel>(&w, "LabelPD"), "Не задана");
                       EXPECT_FALSE(Child<QToolButton>(&w, "ButtonPD")->isHidden());
                   }},
        AnswerCase{"ProductionDateZero", true, "$PD=0", false,
                   [](TFormBrnMain& w) { Expect(Child<QLabel>(&w, "LabelPD"), "Не задана"); }},
        AnswerCase{"ProductionDate", true,
                   "$PD=" + std::to_string(DateToBoardTime({2024, 3, 5, 8, 7, 0})), false,
                   [](TFormBrnMain& w) {
                       // The day has no leading zero but hours and minutes do; a set date hides
                       // the button.
                       Expect(Child<QLabel>(&w, "LabelPD"), "5.03.2024  08:07");
                       EXPECT_TRUE(Child<QToolButton>(&w, "ButtonPD")->isHidden());
                   }},
        AnswerCase{"PortLeadingZero", true, "$SP=0815", false,
                   [](TFormBrnMain& w) { EXPECT_EQ(RowEdit(&w, "FrameSP")->text(), "815"); }},
        AnswerCase{"MonthlyCount", true, "$MA=12", false,
                   [](TFormBrnMain& w) { Expect(Child<QLabel>(&w, "LabelMACount"), "12"); },
                   AskerArchiveMonth},
        // The same key goes back to whoever asked, whatever tab is open.
        AnswerCase{"MonthlyCountOnTestTab", true, "$MA=12", true,
                   [](TFormBrnMain& w) { Expect(Child<QLabel>(&w, "LabelMACount"), "12"); },
                   AskerArchiveMonth},
        AnswerCase{"ModemAnswerOnTestTab", true, "$MA=OK", true,
                   [](TFormBrnMain& w) { Expect(Child<QLabel>(&w, "LabelMACount"), "7"); },
                   AskerTest},
        AnswerCase{"DailyCount", true, "$DA=30", false,
                   [](TFormBrnMain& w) { Expect(Child<QLabel>(&w, "LabelDACount"), "30"); },
                   AskerArchiveDay},
        AnswerCase{"StatusOffTestTab", true, "$ST=11111111", false,
                   [](TFormBrnMain& w) {
                       Expect(Child<QLabel>(&w, "StatusPanel1"), "Обмен ОК ...");
                       EXPECT_FALSE(ChildPictures(&w, "ImageVolume").IsGreen());
                   },
                   AskerTest}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.Name; });

TEST_F(Dispatch, RowsShowTheBoardValueAndHideTheirButton) {
    // An edited row shows its write button; the board's value replaces the edit and hides it
    // again.
    RowEdit(&Window, "FrameCV")->setText("1");
    ASSERT_FALSE(RowWrite(&Window, "FrameCV")->isHidden());
    Feed("$CV=15320");
    EXPECT_EQ(RowEdit(&Window, "FrameCV")->text(), "15320");
    EXPECT_TRUE(RowWrite(&Window, "FrameCV")->isHidden());
    Feed("$CV=15320"); // the same value again still hides the button
    EXPECT_TRUE(RowWrite(&Window, "FrameCV")->isHidden());
}

TEST_F(Dispatch, ClockHintGivesTheOffset) {
    ManualClock clock(1000, {2024, 3, 5, 8, 7, 0});
    InstallClock(&clock);
    // Board time of the fixed clock, so each case is an exact offset from now.
    const uint32_t now = BoardTimeNow();
    // The sign goes only with the hour part: 3725 s is 1 h 2 m 5 s, and -90 s has 0 hours, so it
    // shows no minus.
    const std::vector<std::pair<int64_t, const char*>> cases = {
        {-90, "Ошибка: 0 ч 1 м 30 c"},
        {3725, "Ошибка: 1 ч 2 м 5 c"},
        {-3725, "Ошибка: -1 ч 2 м 5 c"},
    };
    for (const auto& [offset, hint] : cases) {
        Feed("$TM=" + std::to_string(now + offset));
        EXPECT_EQ(Child<QLabel>(&Window, "LabelTM")->toolTip(), QString::fromUtf8(hint));
    }
    // With no offset the label shows the clock's own date and time.
    Feed("$TM=" + std::to_string(now));
    EXPECT_EQ(Child<QLabel>(&Window, "LabelTM")->text(), "05.03.2024  08:07:00");
    // Uninstalled so later tests do not see the manual clock; a failed EXPECT does not stop the
    // test before this line.
    InstallClock(nullptr);
}

TEST_F(Dispatch, BoardLeavingTestModeResetsTheView) {
    // Both unrequested lines reset the view, each after version and serial have been set again.
    for (const char* line : {"$EX=1", "$BRN"}) {
        Feed("$VE=GTRX");
        Feed("$SN=123");
        Window.HandleBoardLine(true, line);
        EXPECT_EQ(Child<QLabel>(&Window, "LabelVE")->text(), "") << line;
        EXPECT_EQ(RowEdit(&Window, "FrameSN")->text(), "") << line;
        EXPECT_TRUE(Child<QToolButton>(&Window, "ButtonOff")->isHidden()) << line;
    }
    Feed("$VE=GTRX");
    Feed("$EX=1", true, "@EX=1", AskerWindow); // the board's answer to "Отключиться"
    EXPECT_EQ(Child<QLabel>(&Window, "LabelVE")->text(), "");
}

TEST_F(Dispatch, BoardLinesInTheDebugList) {
    Child<QWidget>(&Window, "PanelDebug")->show();
    // Terminated lines are shown after '>' with control characters as dots and CP1251 decoded; an
    // unterminated line that is empty or starts with NUL is shown as a BREAK, any other with CR
    // and LF written as \r and \n and other control characters as dots.
    const std::vector<std::tuple<bool, std::string, QStringList>> cases = {
        {true, "$EX=1", {">$EX=1", "Плата отключилась по таймауту ..."}},
        {true, "$BRN", {">$BRN", "Плата перезапущена ..."}},
        {true, "A\x01\rB", {">A..B"}},
        {true, Utf8ToCp1251("$Ошибка"), {">$Ошибка"}},
        {false, "", {"Сигнал BREAK ..."}},
        {false, std::string("\0after", 6), {"Сигнал BREAK ..."}},
        {false, "boot 2.1\r\n", {">boot 2.1\\r\\n"}},
        {false, "a\tb", {">a.b"}},
    };
    for (const auto& [terminated, line, shown] : cases) {
        // Cleared before each case so only that line's output is compared.
        Child<QListWidget>(&Window, "ListBoxDebug")->clear();
        Window.HandleBoardLine(terminated, line);
        EXPECT_EQ(Debug(), shown) << line;
    }
}

TEST_F(Dispatch, DebugListKeepsTheLast200LinesOnlyWhileShown) {
    // While the debug panel is hidden nothing is kept, neither added lines nor a board line's
    // notes.
    Window.AddDebugLine("lost");
    Window.HandleBoardLine(true, "$EX=1");
    EXPECT_EQ(Child<QListWidget>(&Window, "ListBoxDebug")->count(), 0);

    Child<QWidget>(&Window, "PanelDebug")->show();
    // 201 lines with room for 200: the oldest, "1", is dropped and the newest becomes current.
    for (int i = 1; i <= 201; ++i) {
        Window.AddDebugLine(QString::number(i));
    }
    ASSERT_EQ(Child<QListWidget>(&Window, "ListBoxDebug")->count(), 200);
    EXPECT_EQ(Child<QListWidget>(&Window, "ListBoxDebug")->item(0)->text(), "2");
    EXPECT_EQ(Child<QListWidget>(&Window, "ListBoxDebug")->currentItem()->text(), "201");

    // Cleared first so the copy holds just two lines, each ended by CR LF.
    Child<QAction>(&Window, "pmDebugClear")->trigger();
    Window.AddDebugLine(">$VE=Плата");
    Window.AddDebugLine("<@PO?");
    Child<QAction>(&Window, "pmCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ">$VE=Плата\r\n<@PO?\r\n");
}

} // namespace
} // namespace velt
