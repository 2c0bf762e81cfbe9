// The daily and monthly archives in the record layout the bench reads.

#include "raw_board.h"

#include "link/board_protocol.h"

#include <regex>

namespace velt {
namespace {

// One archive line's fields in the order they appear on the wire.
struct Record {
    uint32_t Index;
    uint32_t Time;
    int32_t Counter;
    int32_t Temperature;
    int32_t P;
    uint32_t State;
};

// "$DR<i>=<time>,C=<counter>,T=<temperature>,P=<p>,S=<state>"
std::optional<Record> Parse(const std::string& key, const std::string& line) {
    // The first group captures whatever two characters follow "$" and is compared with key, so a
    // "$MR" line is rejected where "DR" is expected. Only C, T and P may be negative.
    static const std::regex layout(R"(\$(..)(\d+)=(\d+),C=(-?\d+),T=(-?\d+),P=(-?\d+),S=(\d+))");
    std::smatch m;
    if (!std::regex_match(line, m, layout) || m[1] != key)
        return std::nullopt;
    return Record{static_cast<uint32_t>(std::stoul(m[2])),
                  static_cast<uint32_t>(std::stoul(m[3])),
                  std::stoi(m[4]),
                  std::stoi(m[5]),
                  std::stoi(m[6]),
                  static_cast<uint32_t>(std::stoul(m[7]))};
}

class Archives : public RawBoardTest {
protected:
    std::vector<Record> ReadAll(const std::string& countKey, const std::string& recordKey) {
        // The answer looks like "$DA=40", and substr(4) drops the four characters "$DA=" to leave
        // the count.
        std::string count = Wire->Ask("@" + countKey + "?");
        std::vector<Record> records;
        for (int i = 0; i < std::stoi(count.substr(4)); ++i) {
            std::string line = Wire->Ask("@" + recordKey + std::to_string(i) + "?");
            std::optional<Record> r = Parse(recordKey, line);
            EXPECT_TRUE(r) << line;
            // Stops at the first malformed line, so the caller's size assertion also reports it.
            // Each parsed record's index must equal its position.
            if (!r)
                break;
            EXPECT_EQ(r->Index, static_cast<uint32_t>(i));
            records.push_back(*r);
        }
        return records;
    }
};

TEST_F(Archives, DailyRecordsAreConsecutiveMidnightsUpToToday) {
    BoardOptions o = Quiet();
    // Forty daily records instead of the default, which the catalogue test sees as "$DA=30".
    o.Daily = 40;
    StartInTestMode(o);
    std::vector<Record> daily = ReadAll("DA", "DR");
    ASSERT_EQ(daily.size(), 40u);
    const uint32_t today = DateToBoardTime(LocalDateTime{2025, 1, 15, 0, 0, 0});
    // The newest record is the midnight one day before the board's today, and each record lies
    // exactly SecondsPerDay after the one before.
    EXPECT_EQ(daily.back().Time, today - SecondsPerDay);
    for (size_t i = 1; i < daily.size(); ++i) {
        EXPECT_EQ(daily[i].Time - daily[i - 1].Time, SecondsPerDay);
        EXPECT_GT(daily[i].Counter, daily[i - 1].Counter) << "the meter only counts up";
    }
    bool negative = false, events = false;
    for (const Record& r : daily) {
        EXPECT_GE(r.Temperature, -400);
        EXPECT_LE(r.Temperature, 400);
        EXPECT_LE(r.State, 0xFFFFu);
        negative |= r.Temperature < 0;
        // ~0x0020u clears that single bit, so a record counts as an event only when some other
        // state bit is set.
        events |= (r.State & ~0x0020u) != 0;
    }
    EXPECT_TRUE(negative) << "a January archive holds frost";
    EXPECT_TRUE(events) << "some record carries an event besides the valve flag";
}

TEST_F(Archives, MonthlyRecordsStartOnTheFirstOfEachMonth) {
    // With default options the monthly archive holds twelve records.
    StartInTestMode();
    std::vector<Record> monthly = ReadAll("MA", "MR");
    ASSERT_EQ(monthly.size(), 12u);
    for (size_t i = 0; i < monthly.size(); ++i) {
        LocalDateTime t = BoardTimeToDate(monthly[i].Time);
        EXPECT_EQ(t.Day, 1);
        EXPECT_EQ(t.Hour, 0);
        EXPECT_EQ(t.Month, static_cast<int>(i) + 1) << "January 2024 to December 2024";
        EXPECT_EQ(t.Year, 2024);
    }
}

TEST_F(Archives, SameSeedSameRecordsAndEmptyArchivesSayZero) {
    StartInTestMode();
    std::string first = Wire->Ask("@DR3?");
    // Asking for the same record twice must give the same line.
    EXPECT_EQ(Wire->Ask("@DR3?"), first);

    BoardOptions o = Quiet();
    o.Daily = 0;
    o.Monthly = 0;
    // Called by hand to stop the first board before a second start on the same fixture.
    TearDown();
    StartInTestMode(o);
    EXPECT_EQ(Wire->Ask("@DA?"), "$DA=0");
    EXPECT_EQ(Wire->Ask("@MA?"), "$MA=0");
    // With the archive empty, record 0 is out of range and gets the error line that echoes the
    // request.
    EXPECT_EQ(Wire->Ask("@DR0?"), "$ER=DR0?");
}

} // namespace
} // namespace velt
