#include "archive/archive_format.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

TEST(ArchiveFormat, DateAndTimeOfBoardTime) {
    struct Case {
        uint32_t BoardTime;
        const char* Date;
        const char* Time;
    };
    const Case cases[] = {
        {0, "01.01.2000", "00:00"},
        {5184000, "01.03.2000", "00:00"},  // day 60 of the leap year 2000
        {31622400, "01.01.2001", "00:00"}, // day 366
        {126230399, "31.12.2003", "23:59"},
        {763776000, "15.03.2024", "00:00"},
        {763776000 + 7 * 3600 + 30 * 60 + 59, "15.03.2024", "07:30"}, // seconds dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.BoardTime);
        EXPECT_EQ(ArchiveDateText(c.BoardTime), c.Date);
        EXPECT_EQ(ArchiveTimeText(c.BoardTime), c.Time);
    }
}

TEST(ArchiveFormat, Temperature) {
    struct Case {
        int32_t Tenths;
        const char* Text;
    };
    const Case cases[] = {
        {0, "0.0"},
        {100, "10.0"},
        {-100, "-10.0"},
        {235, "23.5"},
        {-15, "-1.5"},
        {-5, "-0.5"},
        {-1, "-0.1"},
        {-9, "-0.9"},
        {-10, "-1.0"},
        {9, "0.9"},
        {INT32_MIN, "-214748364.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tenths);
        EXPECT_EQ(ArchiveTemperatureText(c.Tenths), c.Text);
    }
}

TEST(ArchiveFormat, EventsPrintNineFlagsInLegendOrder) {
    EXPECT_EQ(ArchiveEventsText(0x0021), "K----L---");
    EXPECT_EQ(ArchiveEventsText(0xFFFF), "KOQSULEAM");
    EXPECT_EQ(ArchiveEventsText(0x01C0), "---------"); // bits never shown
    EXPECT_EQ(ArchiveEventsText(0x1A00), "------EAM");
}

TEST(ArchiveFormat, EventsLegend) {
    EXPECT_EQ(ArchiveEventsLegend(), "События:\n"
                                     "K - нажатие кнопки\n"
                                     "O - Открытие крышки\n"
                                     "Q - Закрытие из-за расхода>1,2Qmax\n"
                                     "S - Закрытие из-за утечки при старте\n"
                                     "U - Закрытие из-за падения напряжения\n"
                                     "L - Открытие клапана разрешено\n"
                                     "E - Неисправность датчика температуры\n"
                                     "A - Был саботаж\n"
                                     "M - Автозакрытие клапана по времени\n");
}

} // namespace
} // namespace velt
