#include <gtest/gtest.h>

#include "form.h"

namespace velt {
namespace {

TEST(ParseForm, KeepsOrderAndDecodes) {
    const auto form =
        ParseForm("cmd=get&fio=%D0%9F%D1%91%D1%82%D1%80+%D0%98.&empty=&bare&&x=a%2Bb%3D");
    ASSERT_TRUE(form);
    const FormValues expected = {
        {"cmd", "get"}, {"fio", "Пётр И."}, {"empty", ""}, {"bare", ""}, {"x", "a+b="}};
    EXPECT_EQ(*form, expected);
    EXPECT_EQ(FormValue(*form, "fio"), "Пётр И.");
    EXPECT_EQ(FormValue(*form, "none"), std::nullopt);
}

TEST(ParseForm, RefusesMalformedEscapes) {
    for (const char* body : {"a=%", "a=%4", "a=%G0", "%zz=1", "a=1&b=%0"})
        EXPECT_EQ(ParseForm(body), std::nullopt) << body;
    EXPECT_EQ(ParseForm(""), FormValues{});
}

} // namespace
} // namespace velt
