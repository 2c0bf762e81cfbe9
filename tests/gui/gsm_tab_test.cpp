// The GSM tab's judgement of a reported level against the norm, and its two states, with
// results handed in as the worker hands them (no board).
#include <gtest/gtest.h>

#include "gui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace velt {
namespace {

// Builds the main window with the GSM tab made current. Folder is declared before Window, so the
// dead-link ini exists when the window starts, and Tab is looked up only after Window exists.
class GsmTab : public testing::Test {
protected:
    GsmTab() { Tabs(&Window)->setCurrentWidget(Tab); }

    QListWidget* List() { return Child<QListWidget>(Tab, "ListBoxGsm"); }
    QLabel* Result() { return Child<QLabel>(Tab, "LabelGsmResult"); }
    QPushButton* Start() { return Child<QPushButton>(Tab, "ButtonGsmStart"); }
    QPushButton* Stop() { return Child<QPushButton>(Tab, "ButtonGsmStop"); }
    bool Green() { return ChildPictures(Tab, "ImageGLev").IsGreen(); }
    // Returns an empty string when the list has no rows, so a case that lists nothing compares
    // against "".
    QString LastLine() {
        return List()->count() ? List()->item(List()->count() - 1)->text() : QString();
    }

    TempDataFolder Folder;
    TFormBrnMain Window;
    QWidget* Tab = Child<QWidget>(&Window, "TabSheetGsm");
};

// Each case holds the min and max edit texts, the Ok and Level passed to SyncGsmResult, the
// expected last list line, the result label's text and whether the mark turns green.
struct LevelCase {
    const char* Name;
    const char* Min;
    const char* Max;
    bool Ok;
    int Level;
    const char* Line;
    const char* Result;
    bool Green;
};

class LevelJudged : public GsmTab, public testing::WithParamInterface<LevelCase> {};

// Every case starts in the running state (Start disabled, Stop enabled), and every result must
// return the tab to idle. A level within [Min, Max], bounds included, gives "<level>  OK" and
// green; otherwise it gives "<level>  ?".
TEST_P(LevelJudged, AgainstTheNorm) {
    const LevelCase& c = GetParam();
    Child<QLineEdit>(Tab, "EditGsmMin")->setText(c.Min);
    Child<QLineEdit>(Tab, "EditGsmMax")->setText(c.Max);
    Result()->clear();
    Start()->setEnabled(false);
    Stop()->setEnabled(true);
    Window.SyncGsmResult(c.Ok, c.Level);
    EXPECT_EQ(LastLine(), c.Line);
    EXPECT_EQ(Result()->text(), c.Result);
    EXPECT_EQ(Green(), c.Green);
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_FALSE(Stop()->isEnabled());
}

// In the table, min 15 and max 20 accept 15, while max 20 rejects 21. The text " 10abc" reads as
// 10 and "x" as 0, so level 0 is below the norm. A level of -1 lists a message and leaves the
// result empty, and Ok=false adds the "Ошибка: " prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelJudged,
    testing::Values(
        LevelCase{"WithinNorm", "1", "32", true, 15, "Уровень сигнала: 15", "15  OK", true},
        LevelCase{"BelowNorm", "1", "32", true, 0, "Уровень сигнала: 0", "0  ?", false},
        LevelCase{"UpperBoundInclusive", "1", "32", true, 32, "Уровень сигнала: 32", "32  OK",
                  true},
        LevelCase{"LowerBoundInclusive", "15", "20", true, 15, "Уровень сигнала: 15", "15  OK",
                  true},
        LevelCase{"AboveNorm", "1", "20", true, 21, "Уровень сигнала: 21", "21  ?", false},
        // Edits read as their leading integer; no digits count as 0.
        LevelCase{"EditsReadLikeAtol", " 10abc", "x", true, 0, "Уровень сигнала: 0", "0  ?", false},
        LevelCase{"EmptyMinIsZero", "", "5", true, 0, "Уровень сигнала: 0", "0  OK", true},
        LevelCase{"NoLevelFound", "1", "32", true, -1, "Не удалось определить уровень сигнала ...",
                  "", false},
        LevelCase{"ScriptFailed", "1", "32", false, -1,
                  "Ошибка: Не удалось определить уровень сигнала ...", "", false}),
    [](const testing::TestParamInfo<LevelCase>& info) { return info.param.Name; });

// The mark stays green after a later result outside the norm, while the label follows the latest
// result ("40  ?"). Only ResetBoardView turns the mark back.
TEST_F(GsmTab, WithinThenOutsideKeepsTheMarkGreen) {
    Window.SyncGsmResult(true, 15);
    Window.SyncGsmResult(true, 40);
    EXPECT_TRUE(Green());
    EXPECT_EQ(Result()->text(), "40  ?");
    Window.ResetBoardView();
    EXPECT_FALSE(Green());
}

// With no board linked, Start only clears the result label. The buttons stay idle and the earlier
// progress line stays listed.
TEST_F(GsmTab, StartWithoutABoardOnlyEmptiesTheResult) {
    Result()->setText("17  OK");
    Window.SyncGsmProgress("earlier line");
    Start()->click();
    EXPECT_EQ(Result()->text(), "");
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_FALSE(Stop()->isEnabled());
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(GsmTab, OpeningTheTabEmptiesTheListAndReturnsToIdle) {
    Window.SyncGsmProgress("line");
    Start()->setEnabled(false);
    Stop()->setEnabled(true);
    // Leaving the tab and returning to it clears the list and restores the idle buttons.
    Tabs(&Window)->setCurrentIndex(0);
    Tabs(&Window)->setCurrentWidget(Tab);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_FALSE(Stop()->isEnabled());
}

TEST_F(GsmTab, ProgressLinesAreListedAndSelected) {
    // The progress text is listed exactly as given, including its literal backslashes, and the new
    // row becomes the current one.
    Window.SyncGsmProgress("\\r\\nOK\\r\\n");
    EXPECT_EQ(LastLine(), "\\r\\nOK\\r\\n");
    EXPECT_EQ(List()->currentRow(), 0);
}

} // namespace
} // namespace velt
