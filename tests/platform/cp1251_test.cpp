#include "platform/cp1251.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace velt {
namespace {

// Qt's ICU-backed codec is the reference for every high byte.
TEST(Cp1251, EveryHighByteDecodesAsIcuDoesAndRoundTrips) {
    QStringDecoder reference("windows-1251");
    ASSERT_TRUE(reference.isValid());
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::string byte(1, static_cast<char>(b));
        std::string utf8 = Cp1251ToUtf8(byte);
        QString expected = reference.decode(QByteArray(byte.data(), 1));
        EXPECT_EQ(utf8, expected.toStdString()) << "byte " << b;
        EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << b;
    }
}

TEST(Cp1251, CyrillicTextBothWays) {
    const std::string utf8 = "Плата ИСПРАВНА Ёё№ €";
    std::string bytes = Utf8ToCp1251(utf8);
    EXPECT_EQ(bytes, "\xCF\xEB\xE0\xF2\xE0 \xC8\xD1\xCF\xD0\xC0\xC2\xCD\xC0 \xA8\xB8\xB9 \x88");
    EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
}

TEST(Cp1251, UnmappableAndMalformedInputBecomesQuestionMarks) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"cjk", "A\xE4\xB8\xAD" "B", "A?B"},
        {"emoji", "\xF0\x9F\x98\x80", "?"},
        {"lone continuation", "\x80x", "?x"},
        {"truncated sequence", "\xD0", "?"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1251(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace velt
