/*
 * Converts between local calendar time and the board's clock of seconds since 2000, reads single
 * status flags, and decodes the numbers of an "AC=" answer. Both directions of the date conversion
 * share the month-start tables. They treat every fourth year from 2000 as leap.
 */
#include "link/board_protocol.h"

#include "storage/int_of_text.h"

#include <algorithm>

namespace velt {

namespace {

// Days before each month, counted from 0, e.g. April starts on day 90 of a common year.
constexpr uint32_t CommonYearMonthStart[12] = {0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};
constexpr uint32_t LeapYearMonthStart[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Splits a day of the year into month and day with one of the tables above.
void SplitDayOfYear(uint32_t dayOfYear, const uint32_t (&table)[12], LocalDateTime& t) {
    // Scans down from December to the first month whose start is at or before the day; e.g. day 59
    // of a common year gives March 1.
    int month = 12;
    while (month > 1 && table[month - 1] > dayOfYear)
        --month;
    t.Month = month;
    t.Day = static_cast<int>(dayOfYear - table[month - 1] + 1);
}

} // namespace

uint32_t DateToBoardTime(const LocalDateTime& t) {
    // Offsets wrap into 0..255 for any year, e.g. 1999 gives 255.
    const uint32_t y = static_cast<uint32_t>(((t.Year - 2000) % 256 + 256) % 256);
    const bool leap = y % 4 == 0;
    // Year 0 is leap, so years before y hold y/4 leap days plus one for year 0 unless y itself is
    // leap: y=1 gives 366 and y=4 gives 1461.
    uint32_t days = y * 365 + y / 4 + (leap ? 0 : 1);
    const int month = std::clamp(t.Month, 1, 12);
    days += (leap ? LeapYearMonthStart : CommonYearMonthStart)[month - 1];
    days += static_cast<uint32_t>(t.Day - 1);
    // Example: 2000-01-02 00:00:01 gives 86400 + 1 = 86401.
    return days * SecondsPerDay + static_cast<uint32_t>(t.Hour * 3600 + t.Minute * 60 + t.Second);
}

LocalDateTime BoardTimeToDate(uint32_t boardTime) {
    LocalDateTime t;
    const uint32_t secondOfDay = boardTime % SecondsPerDay;
    t.Hour = static_cast<int>(secondOfDay / 3600);
    t.Minute = static_cast<int>(secondOfDay / 60 % 60);
    t.Second = static_cast<int>(secondOfDay % 60);
    t.Millisecond = 0;

    // Each four-year block has 1461 days and starts with the leap year; d is the day within the
    // block.
    uint32_t y = 4 * (boardTime / SecondsPerFourYears);
    const uint32_t d = boardTime / SecondsPerDay % 1461;
    if (d < 366) {
        SplitDayOfYear(d, LeapYearMonthStart, t);
    } else {
        // Past the leap year's 366 days, d - 1 splits into common years: d=366 gives the next
        // year's day 0, d=731 the year after.
        y += (d - 1) / 365;
        SplitDayOfYear((d - 1) % 365, CommonYearMonthStart, t);
    }
    t.Year = 2000 + static_cast<int>(y);
    // 01.01.2000 was a Saturday.
    t.DayOfWeek = static_cast<int>((boardTime / SecondsPerDay + 6) % 7);
    return t;
}

uint32_t BoardTimeNow() {
    return DateToBoardTime(LocalNow());
}

bool StatusFlag(std::string_view statusValue, int position) {
    return position >= 1 && static_cast<size_t>(position) <= statusValue.size() &&
           statusValue[position - 1] == '1';
}

AcReading ReadAcValue(std::string_view value) {
    AcReading r;
    r.BatteryMv = IntOfText(value);
    if (const size_t b = value.find("B="); b != std::string_view::npos)
        r.B = IntOfText(value.substr(b + 2));
    if (const size_t s = value.find("S="); s != std::string_view::npos) {
        r.HasS = true;
        r.S = IntOfText(value.substr(s + 2));
    }
    if (r.HasS && r.B != 0) {
        // The board's own arithmetic: a 32-bit product (wrapping), then a quotient
        // truncated toward zero.
        const auto product = static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<int64_t>(r.S) * static_cast<int64_t>(r.BatteryMv)));
        r.IonistorMv =
            (r.B == -1) ? static_cast<int32_t>(0u - static_cast<uint32_t>(product)) : product / r.B;
        r.HasIonistor = true;
    }
    return r;
}

} // namespace velt
