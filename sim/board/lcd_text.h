#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velt {

// The nine segment bytes of the board's LCD, symbol 0 (leftmost) first; bit 0 top bar,
// 1 upper left, 2 lower left, 3 bottom, 4 lower right, 5 middle, 6 upper right, 7 point.
using LcdSegments = std::array<uint8_t, 9>;

// The LCD drawn as three text lines of seven-segment symbols, each line ended by '\n'.
std::string LcdText(const LcdSegments& segments);

} // namespace velt
