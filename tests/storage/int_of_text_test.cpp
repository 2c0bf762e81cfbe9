/*
 * Checks IntOfText against atol on a 32-bit long: leading whitespace and one sign are accepted,
 * digits are read up to the first other character, and the result is 0 when there are none. Values
 * past the range saturate at INT32_MAX or INT32_MIN.
 */
#include "storage/int_of_text.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

TEST(IntOfText, ReadsLikeAtolOnA32BitLong) {
    struct Case {
        std::string_view text;
        int32_t value;
    };
    // '0x10' stops at the 'x', giving 0.
    const Case cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"-7", -7},
        {"", 0},
        {"+5", 5},
        {" \t\n\v\f\r42", 42},
        {"- 5", 0},
        {"--5", 0},
        {"0x10", 0},
        {"12.7", 12},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        // Past the range the result saturates instead of wrapping to the other sign.
        {"2147483648", INT32_MAX},
        {"4294967296", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(IntOfText(c.text), c.value);
    }
}

} // namespace
} // namespace velt
