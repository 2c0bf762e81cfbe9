#pragma once

// The LCD's patterns without a window: the "@ID=" request, the segments' hit rectangles,
// the fixed and running patterns and the patterns the other tabs put on the LCD.

#include <array>
#include <cstdint>
#include <string>

namespace velt {

// Bytes 0 to 8: the nine symbols from the left, one bit per segment; byte 9 is kept
// with them but neither shown nor sent.
using IndicatorPattern = std::array<uint8_t, 10>;
using IndicatorSymbols = std::array<uint8_t, 9>;

// "@ID=" and the nine symbol bytes as eighteen upper-case hexadecimal digits.
std::string IdRequest(const IndicatorSymbols& symbols);
IndicatorSymbols SymbolsOf(const IndicatorPattern& pattern);

// A segment's image in its 54 x 85 symbol, in pixels.
struct SegmentPlace {
    int X, Y, Width, Height;
};
constexpr int SegmentCount = 8;
constexpr std::array<SegmentPlace, SegmentCount> SegmentPlaces = {{
    {4, 5, 27, 13},   // 0 top bar
    {1, 9, 11, 35},   // 1 upper left bar
    {0, 45, 9, 34},   // 2 lower left bar
    {4, 74, 25, 10},  // 3 bottom bar
    {22, 46, 11, 35}, // 4 lower right bar
    {4, 40, 23, 10},  // 5 middle bar
    {24, 11, 9, 33},  // 6 upper right bar
    {40, 74, 8, 10},  // 7 decimal point
}};
constexpr int SymbolWidth = 54;
constexpr int SymbolHeight = 85;

// Where a click on the symbol's background switches a segment on; all bounds inclusive.
// Near the images but not the same: the bottom bar's starts one pixel further left, the
// upper right bar's and the point's reach further.
struct HitRect {
    int XFrom, XTo, YFrom, YTo;
};
constexpr std::array<HitRect, SegmentCount> SegmentHitRects = {{
    {4, 31, 5, 18},
    {1, 12, 9, 44},
    {0, 9, 45, 79},
    {3, 28, 74, 84},
    {22, 33, 46, 81},
    {4, 27, 40, 50},
    {24, 35, 11, 44},
    {36, 50, 70, 86},
}};

// The first segment, in bit order, whose hit rectangle holds the point; -1 for none.
int SegmentAt(int x, int y);

// Fixed patterns of the Indicator tab.
IndicatorPattern AllSegmentsPattern(); // 0xFF each, byte 9 = 3
IndicatorPattern NoSegmentsPattern();  // 0x00 each
IndicatorPattern VerticalPattern();    // 0x56 each: the four vertical bars
IndicatorPattern HorizontalPattern();  // 0x29 each: top, middle and bottom bars

// Patterns that the other tabs send when opened: a dark symbol, П, Р, О, an 8 with its
// point, two dark symbols, a 0 and the tab's digit.
constexpr IndicatorSymbols SetupTabSymbols = {0x00, 0x57, 0x67, 0x5F, 0xFF, 0x00, 0x00, 0x5F, 0x50};
constexpr IndicatorSymbols TestTabSymbols = {0x00, 0x57, 0x67, 0x5F, 0xFF, 0x00, 0x00, 0x5F, 0x6D};
constexpr IndicatorSymbols GsmTabSymbols = {0x00, 0x57, 0x67, 0x5F, 0xFF, 0x00, 0x00, 0x5F, 0x79};

// A running pattern's step. Steps 1 to 8 light one segment (bit step - 1) in every
// symbol and go round 1..8; steps 10 to 19 light the symbol at position step - 10 (19:
// byte 9, so nine dark symbols) and go round 10..19. Any other step but Off stops.
enum class IndicatorRun : int32_t {
    Off = 0,
    SegmentsFirst = 1,
    SegmentsLast = 8,
    SymbolsFirst = 10,
    SymbolsLast = 19,
};
enum class RunStepResult {
    Idle,    // Off: nothing happens, not even the tick
    Pattern, // `pattern` is to be shown and sent; `step` moved on
    Stopped, // an unknown step was set back to Off
};
RunStepResult RunIndicatorStep(IndicatorRun& step, IndicatorPattern& pattern);
constexpr uint32_t RunStepMs = 4000;

} // namespace velt
