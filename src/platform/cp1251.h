#pragma once

#include <string>
#include <string_view>

namespace velt {

// The board speaks Windows-1251; everything else in the program is UTF-8.

// Every byte has a form: 0x00-0x7F as ASCII, 0x80-0xFF through the code page
// (the unassigned 0x98 becomes U+0098 so that no byte is lost).
std::string Cp1251ToUtf8(std::string_view bytes);

// A character without a Windows-1251 form becomes "?"; a malformed UTF-8 sequence
// becomes one "?" per bad byte.
std::string Utf8ToCp1251(std::string_view text);

}  // namespace velt
