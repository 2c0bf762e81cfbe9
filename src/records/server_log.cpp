/*
 * Splits reply bodies into lines and parses the tab-separated entries of a board's log into their
 * fields. It reads each entry's date and time and lays the entries out for CSV export.
 */
#include "records/server_log.h"

#include "storage/int_of_text.h"

#include <cstdio>

namespace velt {

std::vector<std::string> SplitReplyLines(const std::string& body) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < body.size()) {
        // CR LF counts as one break: "a\r\nb\rc\n" gives "a", "b" and "c", while "a\n\nb" keeps an
        // empty middle line.
        if (body[i] == '\r' || body[i] == '\n') {
            lines.push_back(body.substr(start, i - start));
            if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < body.size())
        lines.push_back(body.substr(start));
    return lines;
}

ServerLogLine ParseServerLogLine(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        // When no tab follows, tab is npos and the substring runs to the end of the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    // Missing fields become empty strings, so a line without tabs leaves Text, RawCode and Name
    // empty; fields after the fourth are ignored.
    fields.resize(std::max<size_t>(fields.size(), 4));

    ServerLogLine out;
    const size_t blank = fields[0].find(' ');
    out.Date = fields[0].substr(0, blank);
    if (blank != std::string::npos)
        out.Time = fields[0].substr(blank + 1);
    out.Text = fields[1];
    out.RawCode = fields[2];
    out.Name = fields[3];
    // Capped at 1 so any larger result still maps to the last picture; negative codes pass through
    // unchanged.
    out.Code = std::min<int>(IntOfText(fields[2]), 1);
    return out;
}

std::optional<LocalDateTime> ServerLogStamp(const ServerLogLine& line) {
    LocalDateTime t;
    char tail = 0;
    // Exactly three conversions are wanted: a character after the year makes it four, and the line
    // is rejected.
    if (std::sscanf(line.Date.c_str(), "%2d.%2d.%4d%c", &t.Day, &t.Month, &t.Year, &tail) != 3)
        return std::nullopt;
    const int fields =
        std::sscanf(line.Time.c_str(), "%2d:%2d:%2d%c", &t.Hour, &t.Minute, &t.Second, &tail);
    if (fields != 2 && fields != 3)
        return std::nullopt;
    if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59)
        return std::nullopt;
    return AddMilliseconds(t, 0);
}

std::vector<std::string> LogCsvHeader() {
    return {"N", "Date", "Time", "Text", "Name", "Code"};
}

std::vector<std::string> LogCsvFields(int index, const ServerLogLine& line) {
    return {std::to_string(index + 1), line.Date, line.Time, line.Text, line.Name, line.RawCode};
}

} // namespace velt
