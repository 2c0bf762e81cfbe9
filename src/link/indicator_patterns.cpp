/*
 * Makes the LCD's patterns from byte arrays. Filled puts one byte into all ten positions and then
 * sets byte 9 on its own. The fixed patterns and each running step come from it, and SymbolsOf
 * cuts a pattern down to the nine bytes that IdRequest writes out.
 */
#include "link/indicator_patterns.h"

namespace velt {

namespace {

IndicatorPattern Filled(uint8_t symbol, uint8_t extra) {
    IndicatorPattern pattern;
    pattern.fill(symbol);
    pattern[9] = extra;
    return pattern;
}

} // namespace

std::string IdRequest(const IndicatorSymbols& symbols) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string request = "@ID=";
    // Each byte becomes two digits, high nibble first, so 0xA3 gives "A3" and the request is
    // always 22 characters long.
    for (const uint8_t symbol : symbols) {
        request += Digits[symbol >> 4];
        request += Digits[symbol & 0x0F];
    }
    return request;
}

IndicatorSymbols SymbolsOf(const IndicatorPattern& pattern) {
    IndicatorSymbols symbols;
    for (size_t i = 0; i < symbols.size(); ++i) {
        symbols[i] = pattern[i];
    }
    return symbols;
}

int SegmentAt(int x, int y) {
    // The rectangles overlap, so the order decides: (10, 10) lies in both bit 0's and bit 1's
    // rectangle and gives 0.
    for (int bit = 0; bit < SegmentCount; ++bit) {
        const HitRect& r = SegmentHitRects[static_cast<size_t>(bit)];
        if (x >= r.XFrom && x <= r.XTo && y >= r.YFrom && y <= r.YTo) {
            return bit;
        }
    }
    return -1;
}

IndicatorPattern AllSegmentsPattern() {
    return Filled(0xFF, 3);
}
IndicatorPattern NoSegmentsPattern() {
    return Filled(0x00, 0);
}
IndicatorPattern VerticalPattern() {
    return Filled(0x56, 0);
}
IndicatorPattern HorizontalPattern() {
    return Filled(0x29, 0);
}

RunStepResult RunIndicatorStep(IndicatorRun& run, IndicatorPattern& pattern) {
    const auto step = static_cast<int32_t>(run);
    const auto at = [](IndicatorRun bound) { return static_cast<int32_t>(bound); };
    if (run == IndicatorRun::Off) {
        return RunStepResult::Idle;
    }
    if (step >= at(IndicatorRun::SegmentsFirst) && step <= at(IndicatorRun::SegmentsLast)) {
        // Step 3, for instance, lights bit 2, putting 0x04 in bytes 0 to 8 while byte 9 stays 0;
        // after step 8 the run goes back to 1.
        pattern = Filled(static_cast<uint8_t>(1u << (step - 1)), 0);
        run = run == IndicatorRun::SegmentsLast ? IndicatorRun::SegmentsFirst
                                                : static_cast<IndicatorRun>(step + 1);
        return RunStepResult::Pattern;
    }
    if (step >= at(IndicatorRun::SymbolsFirst) && step <= at(IndicatorRun::SymbolsLast)) {
        pattern = Filled(0x00, 0);
        // Step 12 darkens everything but byte 2, which gets 0xFF.
        pattern[static_cast<size_t>(step - at(IndicatorRun::SymbolsFirst))] = 0xFF;
        run = run == IndicatorRun::SymbolsLast ? IndicatorRun::SymbolsFirst
                                               : static_cast<IndicatorRun>(step + 1);
        return RunStepResult::Pattern;
    }
    // Step 9, step 20 and any other unnamed value end here.
    run = IndicatorRun::Off;
    return RunStepResult::Stopped;
}

} // namespace velt
