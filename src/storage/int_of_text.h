#pragma once

#include <cstdint>
#include <string_view>

namespace velt {

// The leading decimal integer of a text, read like C atol: leading white space (space,
// \t, \n, \v, \f, \r) skipped, an optional "+" or "-", then decimal digits up to the
// first non-digit. No digits give 0, so "0x10" gives 0 and "12.7" gives 12.
// Past the 32-bit range the result saturates at INT32_MAX or INT32_MIN, as strtol does
// on a 32-bit long; it never wraps round to a number of the opposite sign.
int32_t IntOfText(std::string_view text);

} // namespace velt
