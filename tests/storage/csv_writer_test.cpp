/*
 * Checks CsvLine and CsvWriter. Every field is followed by ';' and each line ends in CR LF; a
 * field is quoted, with inner quotes doubled, only when it holds ';', '"', CR or LF. CsvWriter's
 * Create replaces any existing file, WriteLine appends one formatted line, and Close reports
 * whether everything reached the file, each returning false on failure.
 */
#include "storage/csv_writer.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

TEST(CsvLine, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        std::string line;
    };
    // Cyrillic text passes unchanged, and an empty field list still yields CR LF.
    const Case cases[] = {
        {"PlainFieldsAsTheyAre",
         {"1", "12.03.2024", "10:15", "Плата исправна", "Оператор", "0"},
         "1;12.03.2024;10:15;Плата исправна;Оператор;0;\r\n"},
        {"EmptyFields", {"", "a", ""}, ";a;;\r\n"},
        {"NoFields", {}, "\r\n"},
        {"Separator", {"a;b", "c"}, "\"a;b\";c;\r\n"},
        {"QuotesDoubled", {"say \"hi\""}, "\"say \"\"hi\"\"\";\r\n"},
        {"LoneQuote", {"\""}, "\"\"\"\";\r\n"},
        {"LineFeed", {"two\nlines"}, "\"two\nlines\";\r\n"},
        {"CarriageReturn", {"a\rb"}, "\"a\rb\";\r\n"},
        {"CommaAndBlanksNeedNoQuotes", {" a, b "}, " a, b ;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvLine(c.fields), c.line);
    }
}

TEST(CsvWriter, WritesHeaderAndLinesReplacingAnOldFile) {
    TempFolder folder;
    const std::string path = folder.File("archive.csv");
    // 500 bytes of old content prove that Create truncates rather than appends.
    WriteWholeFile(path, std::string(500, 'x'));
    CsvWriter csv;
    ASSERT_TRUE(csv.Create(path));
    EXPECT_TRUE(csv.WriteLine({"N", "Date", "Time", "Counter", "Temperature", "PCorr", "State"}));
    EXPECT_TRUE(csv.WriteLine({"1", "15.03.2024", "00:00", "120", "-0.5", "3", "K----L---"}));
    EXPECT_TRUE(csv.Close());
    EXPECT_EQ(ReadWholeFile(path), "N;Date;Time;Counter;Temperature;PCorr;State;\r\n"
                                   "1;15.03.2024;00:00;120;-0.5;3;K----L---;\r\n");
}

TEST(CsvWriter, ReportsFailures) {
    TempFolder folder;
    CsvWriter missing;
    EXPECT_FALSE(missing.Create(folder.File("no-folder/a.csv")));
    // After a failed Create, WriteLine and Close fail too.
    EXPECT_FALSE(missing.WriteLine({"a"}));
    EXPECT_FALSE(missing.Close());

    CsvWriter full;
    // /dev/full opens normally, but every write to it fails, so the failure must show on each
    // WriteLine and again on Close.
    ASSERT_TRUE(full.Create("/dev/full"));
    EXPECT_FALSE(full.WriteLine({"a"}));
    EXPECT_FALSE(full.WriteLine({"b"}));
    EXPECT_FALSE(full.Close());
}

} // namespace
} // namespace velt
