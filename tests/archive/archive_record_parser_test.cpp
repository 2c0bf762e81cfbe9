#include "archive/archive_record_parser.h"

#include <gtest/gtest.h>

#include <random>

namespace velt {
namespace {

struct ParseCase {
    const char* Name;
    const char* Line;
    ArchiveRow Row;
    ARCHIVE_RECORD Record;
};

TEST(ArchiveRecordParser, RowsAndStoredFields) {
    const ParseCase cases[] = {
        {"board example",
         "$DR0=763776000,C=12,T=-5,P=3,S=33",
         {0, "1.", "15.03.2024", "00:00", "120", "-0.5", "K----L---"},
         {0, 763776000, 120, -5, 3, 33}},
        {"any order, any separators",
         "$MR7=0 S=65535;T=235;xx C=5 P=-2",
         {7, "8.", "01.01.2000", "00:00", "50", "23.5", "KOQSULEAM"},
         {7, 0, 50, 235, -2, 0xFFFF}},
        {"no S=",
         "$DR1=5184000,C=1,T=0,P=0",
         {1, "2.", "01.03.2000", "00:00", "10", "0.0", "-"},
         {1, 5184000, 10, 0, 0, 0}},
        {"no fields at all", "$DR2", {2, "3.", "", "", "", "", "-"}, {2, 0, 0, 0, 0, 0}},
        {"first occurrence wins",
         "$DR4=31622400,C=1,C=2,S=1,S=2",
         {4, "5.", "01.01.2001", "00:00", "10", "", "K--------"},
         {4, 31622400, 10, 0, 0, 1}},
        {"negative counter shown unsigned",
         "$DR5=0,C=-1",
         {5, "6.", "01.01.2000", "00:00", "4294967286", "", "-"},
         {5, 0, -10, 0, 0, 0}},
        {"state keeps its low 16 bits",
         "$DR6=0,S=65569",
         {6, "7.", "01.01.2000", "00:00", "", "", "K----L---"},
         {6, 0, 0, 0, 0, 0x0021}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ARCHIVE_RECORD_LIST list;
        const ArchiveRow row = ParseArchiveRecord(c.Line, list);

        EXPECT_EQ(row.Number, c.Row.Number);
        EXPECT_EQ(row.Caption, c.Row.Caption);
        EXPECT_EQ(row.Date, c.Row.Date);
        EXPECT_EQ(row.Time, c.Row.Time);
        EXPECT_EQ(row.Counter, c.Row.Counter);
        EXPECT_EQ(row.Temperature, c.Row.Temperature);
        EXPECT_EQ(row.Events, c.Row.Events);

        ASSERT_EQ(list.Count(), 1);
        const ARCHIVE_RECORD& r = *list.Get(0);
        EXPECT_EQ(r.Number, c.Record.Number);
        EXPECT_EQ(r.Time, c.Record.Time);
        EXPECT_EQ(r.Counter, c.Record.Counter);
        EXPECT_EQ(r.Temperature, c.Record.Temperature);
        EXPECT_EQ(r.PCorr, c.Record.PCorr);
        EXPECT_EQ(r.State, c.Record.State);
    }
}

TEST(ArchiveRecordParser, RepeatedNumberUpdatesOneRecordAndKeepsMissingFields) {
    ARCHIVE_RECORD_LIST list;
    const ArchiveRow first = ParseArchiveRecord("$DR3=763776000,C=12,T=-5,P=3,S=33", list);
    const ArchiveRow second = ParseArchiveRecord("$DR3=5184000,C=7", list);

    // Two answers make two list-view items but one record.
    EXPECT_EQ(first.Caption, "4.");
    EXPECT_EQ(second.Caption, "4.");
    EXPECT_EQ(second.Temperature, "");
    EXPECT_EQ(second.Events, "-");
    ASSERT_EQ(list.Count(), 1);
    const ARCHIVE_RECORD& r = *list.Get(0);
    EXPECT_EQ(r.Number, 3);
    EXPECT_EQ(r.Time, 5184000u);
    EXPECT_EQ(r.Counter, 70);
    EXPECT_EQ(r.Temperature, -5);
    EXPECT_EQ(r.PCorr, 3);
    EXPECT_EQ(r.State, 33);
}

TEST(ArchiveRecordParser, GarbageLinesGiveDefinedRecords) {
    struct Case {
        const char* Name;
        std::string Line;
        const char* Caption;
        int32_t Time;
        int32_t Counter;
        int32_t Temperature;
    };
    const Case cases[] = {
        // Numbers past 32 bits saturate instead of wrapping to the other sign.
        {"huge numbers", "$DR99999999999=99999999999,C=99999999999,T=-99999999999,S=1",
         "2147483648.", INT32_MAX, -10, INT32_MIN},
        {"empty line", "", "1.", 0, 0, 0},
        {"no = anywhere", "$DRabc C5 T7", "1.", 0, 0, 0},
        {"keys without numbers", "$DR1=,C=,T=x,P=-,S=", "2.", 0, 0, 0},
        {"NUL inside", std::string("$DR2=60\0C=3", 11), "3.", 60, 30, 0},
        {"negative number", "$DR-5=60", "-4.", 60, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ARCHIVE_RECORD_LIST list;
        const ArchiveRow row = ParseArchiveRecord(c.Line, list);
        EXPECT_EQ(row.Caption, c.Caption);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0)->Time, static_cast<uint32_t>(c.Time));
        EXPECT_EQ(list.Get(0)->Counter, c.Counter);
        EXPECT_EQ(list.Get(0)->Temperature, c.Temperature);
    }
}

TEST(ArchiveRecordParser, RandomBytesNeverBreakTheList) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 80);
    const std::string alphabet = "$DRMCTPS=-+ 0123456789";
    ARCHIVE_RECORD_LIST list;
    for (int i = 0; i < 5000; ++i) {
        std::string line = "$DR";
        for (int n = length(random); n > 0; --n) {
            // Half the bytes from the record's own alphabet, so that keys do turn up.
            const int b = byte(random);
            line +=
                b < 128 ? alphabet[static_cast<size_t>(b) % alphabet.size()] : static_cast<char>(b);
        }
        const ArchiveRow row = ParseArchiveRecord(line, list);
        ASSERT_EQ(list.Get(list.IndexOf(row.Number))->Number, row.Number) << line;
        ASSERT_TRUE(row.Events == "-" || row.Events.size() == 9) << line;
    }
}

} // namespace
} // namespace velt
