/*
 * Tests the two journal chart builders. VerdictsPerHour groups verdicts into clock-hour buckets
 * with good and faulty counts. FaultPareto ranks the texts of faulty verdicts by count and gives a
 * cumulative percentage for each. Each test runs a table of named cases through a builder and
 * compares every element of the result with the expected row.
 */
#include <gtest/gtest.h>

#include "journal/journal_chart_data.h"

namespace velt {
namespace {

// Builds a local time in March 2024. Passing it through AddMilliseconds with zero yields the same
// normalized form the builder produces, day of the week included, so the two compare equal.
LocalDateTime At(int day, int hour, int minute, int second = 0) {
    return AddMilliseconds({2024, 3, day, hour, minute, second}, 0);
}

// In these tables a result of 0 is tallied as good and 1 as faulty.
VerdictEntry Verdict(LocalDateTime at, int result, const std::string& text = "") {
    VerdictEntry entry;
    entry.At = at;
    entry.Result = result;
    entry.Text = text;
    return entry;
}

// An expected bucket: its day and hour plus the good and faulty counts in it.
struct Hour {
    int Day, Hour, Good, Faulty;
};

TEST(VerdictsPerHour, ClockHoursAcrossShiftsAndMidnight) {
    struct Case {
        const char* Name;
        std::vector<VerdictEntry> Verdicts;
        std::vector<Hour> Hours;
    } cases[] = {
        {"none", {}, {}},
        {"one hour",
         {Verdict(At(12, 9, 0), 0), Verdict(At(12, 9, 59, 59), 1), Verdict(At(12, 9, 30), 0)},
         {{12, 9, 2, 1}}},
        {"the day shift ends at 20:00",
         {Verdict(At(12, 19, 59, 59), 0), Verdict(At(12, 20, 0), 1), Verdict(At(12, 20, 1), 1)},
         {{12, 19, 1, 0}, {12, 20, 0, 2}}},
        {"across midnight, empty hours kept",
         {Verdict(At(12, 22, 10), 0), Verdict(At(13, 1, 5), 1)},
         {{12, 22, 1, 0}, {12, 23, 0, 0}, {13, 0, 0, 0}, {13, 1, 0, 1}}},
        {"across the month, any order",
         {Verdict(AddMilliseconds({2024, 4, 1, 0, 20}, 0), 0), Verdict(At(31, 23, 40), 0)},
         {{31, 23, 1, 0}, {1, 0, 1, 0}}},
        {"a long span keeps only hours with verdicts",
         {Verdict(At(1, 8, 0), 0), Verdict(At(4, 8, 0), 1)},
         {{1, 8, 1, 0}, {4, 8, 0, 1}}},
    };
    // Buckets come out in time order whatever the input order. Empty hours between verdicts are
    // kept only while the span fits ContiguousHoursMax.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<HourBucket> got = VerdictsPerHour(c.Verdicts);
        ASSERT_EQ(got.size(), c.Hours.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Hour.Day, c.Hours[i].Day) << i;
            EXPECT_EQ(got[i].Hour.Hour, c.Hours[i].Hour) << i;
            // Each bucket starts on the hour, so its minutes and seconds are zero.
            EXPECT_EQ(got[i].Hour.Minute, 0) << i;
            EXPECT_EQ(got[i].Hour.Second, 0) << i;
            EXPECT_EQ(got[i].Good, c.Hours[i].Good) << i;
            EXPECT_EQ(got[i].Faulty, c.Hours[i].Faulty) << i;
        }
    }
    // The last span with every hour shown: 72 bars.
    const auto full = VerdictsPerHour({Verdict(At(1, 8, 0), 0), Verdict(At(4, 7, 59), 0)});
    // Day 1 08:00 to day 4 07:59 spans buckets from 1 08:00 to 4 07:00, 72 in all. One more hour,
    // as in the long-span case, drops the empty ones.
    ASSERT_EQ(full.size(), static_cast<size_t>(ContiguousHoursMax));
    // Index 24 lies 24 hours after the first bucket, at day 2 08:00.
    EXPECT_EQ(full[24].Hour, At(2, 8, 0)) << "day of the week set as well";
}

// Good verdicts are left out. Faulty ones are grouped by exact text, so case matters and an empty
// text forms its own group.
TEST(FaultPareto, DescendingWithTiesInFirstSeenOrder) {
    struct Share {
        const char* Text;
        int Count;
        double Cumulative;
    };
    struct Case {
        const char* Name;
        std::vector<VerdictEntry> Verdicts;
        std::vector<Share> Shares;
    } cases[] = {
        {"no verdicts", {}, {}},
        {"good ones only", {Verdict(At(1, 8, 0), 0, "Плата исправна")}, {}},
        {"descending",
         {Verdict(At(1, 8, 0), 1, "нет GSM"), Verdict(At(1, 8, 1), 1, "ток"),
          Verdict(At(1, 8, 2), 0, "Плата исправна"), Verdict(At(1, 8, 3), 1, "ток"),
          Verdict(At(1, 8, 4), 1, "ток"), Verdict(At(1, 8, 5), 1, "нет GSM")},
         {{"ток", 3, 60}, {"нет GSM", 2, 100}}},
        {"ties keep the first seen first",
         {Verdict(At(1, 8, 0), 1, "б"), Verdict(At(1, 8, 1), 1, "а"), Verdict(At(1, 8, 2), 1, "в"),
          Verdict(At(1, 8, 3), 1, "в"), Verdict(At(1, 8, 4), 1, "а"), Verdict(At(1, 8, 5), 1, "б"),
          Verdict(At(1, 8, 6), 1, "г")},
         {{"б", 2, 200.0 / 7}, {"а", 2, 400.0 / 7}, {"в", 2, 600.0 / 7}, {"г", 1, 100}}},
        {"texts differ by a letter's case",
         {Verdict(At(1, 8, 0), 1, "Ток"), Verdict(At(1, 8, 1), 1, "ток"),
          Verdict(At(1, 8, 2), 1, "")},
         {{"Ток", 1, 100.0 / 3}, {"ток", 1, 200.0 / 3}, {"", 1, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each percentage is the running count over all faulty verdicts. For example, 3 of 5 gives
        // 60, then 5 of 5 gives 100.
        const std::vector<FaultShare> got = FaultPareto(c.Verdicts);
        ASSERT_EQ(got.size(), c.Shares.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Text, c.Shares[i].Text) << i;
            EXPECT_EQ(got[i].Count, c.Shares[i].Count) << i;
            // EXPECT_DOUBLE_EQ tolerates the rounding in shares such as 200/7.
            EXPECT_DOUBLE_EQ(got[i].CumulativePercent, c.Shares[i].Cumulative) << i;
        }
    }
}

} // namespace
} // namespace velt
