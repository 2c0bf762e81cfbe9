#include <gtest/gtest.h>

#include "records/server_log.h"

namespace velt {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitReplyLines, BreaksAtCrLfCrOrLf) {
    const std::pair<const char*, Lines> cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"12345\r\n", {"12345"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& [body, lines] : cases)
        EXPECT_EQ(SplitReplyLines(body), lines) << body;
}

struct LogCase {
    const char* Line;
    const char* Date;
    const char* Time;
    const char* Text;
    const char* Name;
    const char* CodeColumn;
    int Image; // -1: none
    const char* CsvCode;
};

TEST(ParseServerLogLine, FillsTheListColumns) {
    const LogCase cases[] = {
        {"12.03.2024 10:15\tПлата исправна\t0\tОператор", "12.03.2024", "10:15", "Плата исправна",
         "Оператор", "0", 1, "0"},
        {"12.03.2024 10:16\tНет GSM\t5\tОператор", "12.03.2024", "10:16", "Нет GSM", "Оператор",
         "1", 2, "5"},
        {"12.03.2024 10:17 extra\tx\t-1\ty", "12.03.2024", "10:17 extra", "x", "y", "", 0, "-1"},
        {"d t\tx\t-3\ty", "d", "t", "x", "y", "", -1, "-3"},
        {"12.03.2024 10:15", "12.03.2024", "10:15", "", "", "0", 1, ""},
        {"nodate\ttext\tabc", "nodate", "", "text", "", "0", 1, "abc"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const ServerLogLine line = ParseServerLogLine(c.Line);
        EXPECT_EQ(line.Date, c.Date);
        EXPECT_EQ(line.Time, c.Time);
        EXPECT_EQ(line.Text, c.Text);
        EXPECT_EQ(line.Name, c.Name);
        EXPECT_EQ(line.CodeColumn(), c.CodeColumn);
        EXPECT_EQ(line.ImageIndex(), c.Image);
        EXPECT_EQ(LogCsvFields(0, line).back(), c.CsvCode);
    }
    EXPECT_STREQ(LogImageNames[ParseServerLogLine("d t\tx\t0\ty").ImageIndex()], "opts_16");
}

TEST(LogCsv, HeaderAndRowsNumberedFromOne) {
    EXPECT_EQ(LogCsvHeader(), Lines({"N", "Date", "Time", "Text", "Name", "Code"}));
    EXPECT_EQ(LogCsvFields(0, ParseServerLogLine("12.03.2024 10:15\tПлата исправна\t0\tОператор")),
              Lines({"1", "12.03.2024", "10:15", "Плата исправна", "Оператор", "0"}));
}

} // namespace
} // namespace velt
