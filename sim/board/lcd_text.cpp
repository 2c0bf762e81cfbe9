/*
 * Renders the segment bytes as three text rows, four characters per symbol: the top bar, then the
 * upper sides around the middle bar, then the lower sides, bottom bar and point.
 */
#include "board/lcd_text.h"

namespace velt {

namespace {

char Lit(uint8_t segments, int bit, char on) {
    return (segments >> bit) & 1 ? on : ' ';
}

} // namespace

std::string LcdText(const LcdSegments& segments) {
    std::string top, middle, bottom;
    for (uint8_t s : segments) {
        top += {' ', Lit(s, 0, '_'), ' ', ' '};
        middle += {Lit(s, 1, '|'), Lit(s, 5, '_'), Lit(s, 6, '|'), ' '};
        bottom += {Lit(s, 2, '|'), Lit(s, 3, '_'), Lit(s, 4, '|'), Lit(s, 7, '.')};
    }
    return top + "\n" + middle + "\n" + bottom + "\n";
}

} // namespace velt
