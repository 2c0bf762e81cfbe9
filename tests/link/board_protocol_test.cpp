/*
 * Tests for converting board time to and from calendar dates, for reading status flags and for
 * parsing AC values. Board time counts seconds from 2000-01-01 00:00:00. It is checked against
 * fixed dates around leap days and four-year boundaries and by round-tripping every day of a
 * century. BoardTimeNow is read through a ManualClock that is installed for the test and removed
 * after it.
 */
#include "link/board_protocol.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

// DayOfWeek is left unset; the conversion tests compare only the six fields set here.
LocalDateTime Date(int year, int month, int day, int h = 0, int m = 0, int s = 0) {
    LocalDateTime t;
    t.Year = year;
    t.Month = month;
    t.Day = day;
    t.Hour = h;
    t.Minute = m;
    t.Second = s;
    return t;
}

struct TimeCase {
    uint32_t BoardTime;
    LocalDateTime Date;
};

TEST(BoardTimeTest, KnownMomentsConvertBothWays) {
    // Worked offsets: 2000 is a leap year, so day 59 is Feb 29 and day 366 is 2001-01-01. 1461 × 6
    // days is 24 years, giving 2024-01-01; +59 days is Feb 29 2024, and +64 days is Mar 5. Adding
    // 2024's 366 days and then 58 more gives Feb 28 2025.
    const TimeCase cases[] = {
        {0, Date(2000, 1, 1)},
        {59 * SecondsPerDay, Date(2000, 2, 29)},
        {366 * SecondsPerDay, Date(2001, 1, 1)},
        {SecondsPerFourYears - 1, Date(2003, 12, 31, 23, 59, 59)},
        {SecondsPerFourYears, Date(2004, 1, 1)},
        {(1461 * 6 + 366 + 58) * SecondsPerDay + 12 * 3600 + 34 * 60 + 56,
         Date(2025, 2, 28, 12, 34, 56)},
        {(1461 * 6 + 59) * SecondsPerDay + 8 * 3600 + 7 * 60, Date(2024, 2, 29, 8, 7)},
        {(1461 * 6 + 60 + 4) * SecondsPerDay + 8 * 3600 + 7 * 60, Date(2024, 3, 5, 8, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BoardTime);
        EXPECT_EQ(DateToBoardTime(c.Date), c.BoardTime);
        const LocalDateTime back = BoardTimeToDate(c.BoardTime);
        EXPECT_EQ(back.Year, c.Date.Year);
        EXPECT_EQ(back.Month, c.Date.Month);
        EXPECT_EQ(back.Day, c.Date.Day);
        EXPECT_EQ(back.Hour, c.Date.Hour);
        EXPECT_EQ(back.Minute, c.Date.Minute);
        EXPECT_EQ(back.Second, c.Date.Second);
    }
}

TEST(BoardTimeTest, EveryDayOfTheCenturyRoundTrips) {
    for (uint32_t day = 0; day < 36524; ++day) {
        // 3661 s is 01:01:01, so hours, minutes and seconds round-trip along with each date.
        const uint32_t t = day * SecondsPerDay + 3661;
        ASSERT_EQ(DateToBoardTime(BoardTimeToDate(t)), t) << "day " << day;
    }
}

TEST(BoardTimeTest, DayOfWeekFollowsTheCalendar) {
    // 2000-01-01 fell on a Saturday, so these values count Sunday as 0.
    EXPECT_EQ(BoardTimeToDate(0).DayOfWeek, 6);                                 // Saturday
    EXPECT_EQ(BoardTimeToDate(DateToBoardTime(Date(2024, 3, 5))).DayOfWeek, 2); // Tuesday
}

TEST(BoardTimeTest, NowComesThroughTheClockSeam) {
    ManualClock clock(0, Date(2004, 1, 1, 0, 0, 5));
    InstallClock(&clock);
    // The clock is set to 2004-01-01 00:00:05, which is 5 s past one four-year block.
    EXPECT_EQ(BoardTimeNow(), SecondsPerFourYears + 5);
    clock.Advance(2000);
    // An advance of 2000 shows as 2 more seconds.
    EXPECT_EQ(BoardTimeNow(), SecondsPerFourYears + 7);
    InstallClock(nullptr);
}

TEST(StatusFlagTest, PositionsCountFromOneAndMissingOnesAreClear) {
    // The '1's stand at positions 1, 4, 5 and 8, counting from one.
    const std::string status = "10011001";
    EXPECT_TRUE(StatusFlag(status, StatusMagnet));
    EXPECT_FALSE(StatusFlag(status, 2));
    EXPECT_TRUE(StatusFlag(status, StatusMeterSerial));
    EXPECT_TRUE(StatusFlag(status, StatusSim));
    EXPECT_TRUE(StatusFlag(status, StatusModemAnswerReady));
    // "1111" is too short to reach StatusSim's position, so the flag reads clear.
    EXPECT_FALSE(StatusFlag("1111", StatusSim));
    EXPECT_FALSE(StatusFlag("1", 0));
    EXPECT_FALSE(StatusFlag("", StatusMagnet));
}

struct AcCase {
    const char* Value;
    int32_t Battery;
    int32_t B;
    bool HasIonistor;
    int32_t Ionistor;
};

TEST(AcValueTest, BatteryAndIonistorReadings) {
    // The ionistor value is battery × S / B, truncated: 3600 × 2047 / 4095 = 1799.56, giving 1799,
    // and 3300 × 7 / -2 = -11550. A missing B reads as 4095, B=0 gives no ionistor reading, and
    // input that does not parse gives a battery of 0.
    const AcCase cases[] = {
        {"3600 B=4095 S=2047", 3600, 4095, true, 1799},
        {"3600", 3600, 4095, false, 0},
        {"3600,S=2047", 3600, 4095, true, 1799},
        {"3600 B=0 S=100", 3600, 0, false, 0},
        {"3300 B=-2 S=7", 3300, -2, true, -11550},
        // 3000000 * 2000 wraps in 32 bits to 1705032704, then / 4095.
        {"3000000 B=4095 S=2000", 3000000, 4095, true, 416369},
        {"-2147483648 B=-1 S=1", INT32_MIN, -1, true, INT32_MIN},
        {"garbage", 0, 4095, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const AcReading r = ReadAcValue(c.Value);
        EXPECT_EQ(r.BatteryMv, c.Battery);
        EXPECT_EQ(r.B, c.B);
        EXPECT_EQ(r.HasIonistor, c.HasIonistor);
        if (c.HasIonistor) {
            EXPECT_EQ(r.IonistorMv, c.Ionistor);
        }
    }
}

} // namespace
} // namespace velt
