// The LCD frames and the Indicator tab's patterns: hit rectangles through real clicks,
// the "@ID=" encoding and the running steps.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "link/indicator_patterns.h"
#include "platform/clock.h"
#include "ui/tabs/frame_ind.h"
#include "ui/tabs/frame_symbol.h"
#include "ui/tabs/indicator_tab.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace velt {
namespace {

// A press where the operator's mouse would land: on the topmost visible segment image
// there, or on the symbol's background.
void PressAt(TFrameSymbol& symbol, int x, int y) {
    // childAt returns the topmost visible child, and hidden segment images are skipped. A press
    // over an unlit segment therefore lands on the symbol's background.
    QWidget* target = symbol.childAt(x, y);
    if (!target) {
        target = &symbol;
    }
    // The point is given in the symbol's coordinates and mapped into the target's coordinates, so
    // the same x and y work whichever widget takes the press.
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&symbol, QPoint(x, y)));
}

// Each case holds the segment byte before the press, the press point in the symbol's coordinates,
// and the byte expected afterwards.
struct HitCase {
    const char* Name;
    uint8_t Before;
    int X, Y;
    uint8_t After;
};

class SymbolHit : public testing::TestWithParam<HitCase> {};

// The signal carries the symbol's position (4 here) and must fire once, and only when the byte
// changed. Each ImageSeg image is visible exactly when its bit is set.
TEST_P(SymbolHit, PressTogglesOneSegment) {
    const HitCase& c = GetParam();
    TFrameSymbol symbol;
    symbol.SetPosition(4);
    symbol.SetSegments(c.Before);
    symbol.show();
    std::vector<int> raised;
    QObject::connect(&symbol, &TFrameSymbol::SegmentsChanged,
                     [&](uint8_t position) { raised.push_back(position); });
    PressAt(symbol, c.X, c.Y);
    EXPECT_EQ(symbol.Segments(), c.After);
    EXPECT_EQ(raised, c.After == c.Before ? std::vector<int>{} : std::vector<int>{4});
    for (int bit = 0; bit < 8; ++bit) {
        const auto* image = Child<QWidget>(&symbol, QStringLiteral("ImageSeg%1").arg(bit));
        EXPECT_EQ(image->isVisible(), ((c.After >> bit) & 1) != 0) << bit;
    }
}

// A press toggles one bit. For example, 0xFF pressed on the middle bar's image clears bit 5
// (0x20), giving 0xDF. 0xFD pressed at (3, 20) falls through to the background, which sets bit 1
// again and gives 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, SymbolHit,
    testing::Values(
        HitCase{"NothingAt40x20", 0x00, 40, 20, 0x00},
        // The middle bar's rectangle holds the point too: the first bit in order wins.
        HitCase{"UpperLeftBeforeMiddle", 0x00, 5, 42, 0x02},
        // Lit, the middle bar's image lies over the upper left bar's and takes the press.
        HitCase{"LitMiddleImageOnTop", 0xFF, 5, 42, 0xDF},
        HitCase{"LitUpperLeftOff", 0xFF, 3, 20, 0xFD},
        // A hidden image takes no press: the background switches it on again.
        HitCase{"HiddenSegmentLeftToBackground", 0xFD, 3, 20, 0xFF},
        HitCase{"TopBarCornerInclusive", 0x00, 31, 18, 0x01},
        HitCase{"BottomBarHitStartsLeftOfItsImage", 0x00, 3, 84, 0x08},
        HitCase{"UpperRightHitReachesX35", 0x00, 35, 30, 0x40},
        HitCase{"PointHitCorner", 0x00, 50, 86, 0x80}, HitCase{"LitPointOff", 0x80, 44, 79, 0x00},
        HitCase{"BelowEverything", 0x00, 20, 60, 0x00}),
    [](const testing::TestParamInfo<HitCase>& info) { return info.param.Name; });

// SegmentAt returns the lowest bit whose hit rectangle holds the point, or -1 for none. For
// example, (25, 46) lies in the rectangles of both bits 4 and 5 and yields 4.
TEST(SegmentAt, FirstMatchInBitOrder) {
    EXPECT_EQ(SegmentAt(40, 20), -1);
    EXPECT_EQ(SegmentAt(5, 42), 1);
    EXPECT_EQ(SegmentAt(25, 46), 4); // lower right before middle
    EXPECT_EQ(SegmentAt(26, 12), 0); // top bar before upper right
    EXPECT_EQ(SegmentAt(36, 70), 7);
    EXPECT_EQ(SegmentAt(51, 80), -1);
}

struct IdCase {
    const char* Name;
    IndicatorSymbols Symbols;
    const char* Request;
};

class IdEncoding : public testing::TestWithParam<IdCase> {};

// The request is "@ID=" followed by each of the nine symbol bytes in order as two upper-case hex
// digits. For example, bytes 0x01 through 0x0A give "@ID=0123456789ABCDEF0A".
TEST_P(IdEncoding, EighteenUpperCaseDigits) {
    EXPECT_EQ(IdRequest(GetParam().Symbols), GetParam().Request);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdEncoding,
    testing::Values(IdCase{"AllSegments", SymbolsOf(AllSegmentsPattern()),
                           "@ID=FFFFFFFFFFFFFFFFFF"},
                    IdCase{"NoSegments", SymbolsOf(NoSegmentsPattern()), "@ID=000000000000000000"},
                    IdCase{"Vertical", SymbolsOf(VerticalPattern()), "@ID=565656565656565656"},
                    IdCase{"Horizontal", SymbolsOf(HorizontalPattern()), "@ID=292929292929292929"},
                    IdCase{"SetupTab", SetupTabSymbols, "@ID=0057675FFF00005F50"},
                    IdCase{"TestTab", TestTabSymbols, "@ID=0057675FFF00005F6D"},
                    IdCase{"GsmTab", GsmTabSymbols, "@ID=0057675FFF00005F79"},
                    IdCase{"EveryDigit",
                           {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x0A},
                           "@ID=0123456789ABCDEF0A"}),
    [](const testing::TestParamInfo<IdCase>& info) { return info.param.Name; });

// Step is the run state as an integer before the call, Next is the state after it, and Pattern is
// compared only for Pattern results.
struct RunCase {
    const char* Name;
    int32_t Step;
    RunStepResult Result;
    int32_t Next;
    IndicatorPattern Pattern; // checked when Result is Pattern
};

// Fills every byte with `all`, zeroes byte 9 and sets byte `lit` to 0xFF when it is in range. The
// default of 99 lights none, so Pattern(0x00, 8) has only byte 8 at 0xFF.
IndicatorPattern Pattern(uint8_t all, size_t lit = 99) {
    IndicatorPattern p;
    p.fill(all);
    p[9] = 0;
    if (lit < p.size()) {
        p[lit] = 0xFF;
    }
    return p;
}

class RunSteps : public testing::TestWithParam<RunCase> {};

// The pattern starts fully lit and must come back unchanged whenever the result is not Pattern.
// Steps 1 to 8 light bit n-1 in every symbol (step 6 gives 0x20), and step 8 leads back to 1.
// Steps 10 to 19 light one symbol each and then return to 10. State 0 is idle, while 9, 20 and
// negative values stop the run and reset it to 0.
TEST_P(RunSteps, OneStep) {
    const RunCase& c = GetParam();
    auto step = static_cast<IndicatorRun>(c.Step);
    IndicatorPattern pattern = AllSegmentsPattern();
    EXPECT_EQ(RunIndicatorStep(step, pattern), c.Result);
    EXPECT_EQ(static_cast<int32_t>(step), c.Next);
    EXPECT_EQ(pattern, c.Result == RunStepResult::Pattern ? c.Pattern : AllSegmentsPattern());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunSteps,
    testing::Values(RunCase{"Off", 0, RunStepResult::Idle, 0, {}},
                    RunCase{"TopBars", 1, RunStepResult::Pattern, 2, Pattern(0x01)},
                    RunCase{"MiddleBars", 6, RunStepResult::Pattern, 7, Pattern(0x20)},
                    RunCase{"PointsThenTopAgain", 8, RunStepResult::Pattern, 1, Pattern(0x80)},
                    RunCase{"FirstSymbol", 10, RunStepResult::Pattern, 11, Pattern(0x00, 0)},
                    RunCase{"LastSymbol", 18, RunStepResult::Pattern, 19, Pattern(0x00, 8)},
                    // Byte 9 is neither shown nor sent: a dark step, then round again.
                    RunCase{"DarkStepThenFirst", 19, RunStepResult::Pattern, 10, Pattern(0x00, 9)},
                    RunCase{"Nine", 9, RunStepResult::Stopped, 0, {}},
                    RunCase{"Twenty", 20, RunStepResult::Stopped, 0, {}},
                    RunCase{"Negative", -1, RunStepResult::Stopped, 0, {}}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.Name; });

TEST(FrameInd, SymbolPressChangesThePatternAndRaisesTheEvent) {
    TFrameInd lcd;
    // Nine symbols sit at x = 45 + 58·i and y = 16, so symbol 8 is at x 509 inside the 605-pixel
    // frame.
    EXPECT_EQ(lcd.size(), QSize(605, 136));
    EXPECT_EQ(lcd.Pattern(), IndicatorPattern{});
    lcd.SetPattern(AllSegmentsPattern());
    lcd.show();
    for (int i = 0; i < 9; ++i) {
        const auto* symbol = Child<TFrameSymbol>(&lcd, QStringLiteral("FrameSymbol%1").arg(i));
        EXPECT_EQ(symbol->pos(), QPoint(45 + 58 * i, 16)) << i;
        EXPECT_EQ(symbol->Position(), i);
    }
    TFrameSymbol* changed = nullptr;
    int byte = -1;
    QObject::connect(&lcd, &TFrameInd::PatternChanged, [&](TFrameSymbol* symbol, uint8_t segments) {
        changed = symbol;
        byte = segments;
    });
    auto* third = Child<TFrameSymbol>(&lcd, "FrameSymbol2");
    // On a fully lit symbol, a press on the point clears bit 7, so 0xFF becomes 0x7F. Only byte 2
    // of the pattern changes.
    PressAt(*third, 44, 79); // the point of the third symbol goes out
    EXPECT_EQ(changed, third);
    EXPECT_EQ(byte, 0x7F);
    IndicatorPattern expected = AllSegmentsPattern();
    expected[2] = 0x7F;
    EXPECT_EQ(lcd.Pattern(), expected);
}

TEST(FrameInd, SetSymbolKeepsTheTenthByteAndIgnoresLargerIndices) {
    TFrameInd lcd;
    // Byte 9 is stored even though only symbols 0 to 8 have frames, and index 10 is ignored
    // without changing anything.
    lcd.SetSymbol(9, 0x42);
    lcd.SetSymbol(10, 0x42);
    lcd.SetSymbol(0, 0x06);
    IndicatorPattern expected{};
    expected[0] = 0x06;
    expected[9] = 0x42;
    EXPECT_EQ(lcd.Pattern(), expected);
    EXPECT_EQ(Child<TFrameSymbol>(&lcd, "FrameSymbol0")->Segments(), 0x06);
}

// A window whose board never comes: the patterns change the picture, nothing is sent.
class IndicatorTab : public testing::Test {
protected:
    // The manual clock is installed inside each test after the window exists, and it is removed
    // here so that later tests use the real clock.
    void TearDown() override { InstallClock(nullptr); }
    void Click(const char* name) { Child<QPushButton>(Tab, name)->click(); }
    IndicatorPattern Lcd() { return Child<TFrameInd>(Tab, "FrameInd1")->Pattern(); }
    void Open() { Tabs(&Window)->setCurrentWidget(Tab); }
    // Lets the run's 4 s pass and the window's timer fire.
    void NextRunStep() {
        // RunStepMs is the run's 4 s step. Calling Timer1Timer directly stands in for the window's
        // timer firing.
        Clock.Advance(RunStepMs);
        Window.Timer1Timer();
    }

    TempDataFolder Folder;
    TFormBrnMain Window;
    TIndicatorTab* Tab = Child<TIndicatorTab>(&Window, "TabSheetInd");
    ManualClock Clock{1000};
};

TEST_F(IndicatorTab, StartsWithAllSegmentsLit) {
    auto* lcd = Child<TFrameInd>(Tab, "FrameInd1");
    EXPECT_EQ(lcd->Pattern(), AllSegmentsPattern());
    EXPECT_EQ(lcd->parentWidget(), Tab);
    EXPECT_EQ(lcd->pos(), QPoint(16, 48));
    EXPECT_FALSE(ChildPictures(Tab, "ImageAllSeg").IsGreen());
}

// Opening the tab lights every segment. Running symbols starts at step 10, which lights symbol 0,
// and one step later symbol 1 is lit. A fixed pattern then stops the run, so a further step leaves
// NoSegmentsPattern in place.
TEST_F(IndicatorTab, FixedPatternsStopARunningOne) {
    InstallClock(&Clock);
    Open();
    EXPECT_TRUE(ChildPictures(Tab, "ImageAllSeg").IsGreen()); // opening the tab lit every segment
    Click("ButtonRunSym");
    EXPECT_EQ(Lcd(), Pattern(0x00, 0));
    NextRunStep();
    EXPECT_EQ(Lcd(), Pattern(0x00, 1));
    Click("ButtonSegNone");
    EXPECT_EQ(Lcd(), NoSegmentsPattern());
    EXPECT_TRUE(ChildPictures(Tab, "ImageSegNone").IsGreen());
    NextRunStep();
    EXPECT_EQ(Lcd(), NoSegmentsPattern());
    Click("ButtonVertSeg");
    EXPECT_EQ(Lcd(), VerticalPattern());
    Click("ButtonHorSeg");
    EXPECT_EQ(Lcd(), HorizontalPattern());
}

TEST_F(IndicatorTab, RunningSegmentsLightThePointsOnStepEightEveryFourSeconds) {
    InstallClock(&Clock);
    Open();
    Click("ButtonRuSeg");
    // Each iteration first advances one millisecond short of a step and checks that the previous
    // step is still shown (iteration 2 still expects 0x01). The last millisecond then moves the
    // run on. After step 8 (0x80), the next step returns to 0x01.
    for (int step = 2; step <= 8; ++step) {
        Clock.Advance(RunStepMs - 1);
        Window.Timer1Timer();
        ASSERT_EQ(Lcd(), Pattern(static_cast<uint8_t>(1u << (step - 2)))) << step;
        Clock.Advance(1);
        Window.Timer1Timer();
    }
    EXPECT_EQ(Lcd(), Pattern(0x80));
    NextRunStep();
    EXPECT_EQ(Lcd(), Pattern(0x01));
}

TEST_F(IndicatorTab, RunMovesOnlyWhileTheTabIsOpen) {
    InstallClock(&Clock);
    Open();
    Click("ButtonRuSeg");
    // While another tab is current, a full step passes without moving the run.
    Tabs(&Window)->setCurrentIndex(0);
    NextRunStep();
    EXPECT_EQ(Lcd(), Pattern(0x01));
    // Reopening the tab stops the run.
    Open();
    EXPECT_EQ(Lcd(), AllSegmentsPattern());
    NextRunStep();
    EXPECT_EQ(Lcd(), AllSegmentsPattern());
}

TEST_F(IndicatorTab, ResetTurnsTheMarksRed) {
    // The buttons are clicked without opening the tab, and ResetBoardView turns both marks red
    // again.
    Click("ButtonAllSeg");
    Click("ButtonSegNone");
    Window.ResetBoardView();
    EXPECT_FALSE(ChildPictures(Tab, "ImageAllSeg").IsGreen());
    EXPECT_FALSE(ChildPictures(Tab, "ImageSegNone").IsGreen());
}

} // namespace
} // namespace velt
