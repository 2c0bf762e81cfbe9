#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace velt {

// The lines of a reply body, split at CR LF, CR or LF; a line break at the very end
// does not start another line, so "" gives none and "\r\n" one empty line.
std::vector<std::string> SplitReplyLines(const std::string& body);

// Pictures of a log entry in the list view, by ImageIndex.
inline constexpr std::array<const char*, 3> LogImageNames = {"DataBase 16", "opts_16",
                                                             "alert_16x16"};

// One line of a board's log as the server sends it:
// "date time<TAB>text<TAB>result<TAB>operator".
struct ServerLogLine {
    std::string Date;    // field 0 up to its first blank, all of it when there is none
    std::string Time;    // field 0 after its first blank
    std::string Text;    // field 1
    std::string Name;    // field 3
    std::string RawCode; // field 2 as sent; the CSV export writes it unchanged
    int Code = 0;        // leading integer of field 2 (0 when none), above 1 taken as 1

    // Index into LogImageNames (Code + 1), or -1 for no picture.
    int ImageIndex() const { return Code >= -1 ? Code + 1 : -1; }
    // The "Код" column: the code when it is 0 or above, empty otherwise.
    std::string CodeColumn() const { return Code >= 0 ? std::to_string(Code) : std::string(); }
};

ServerLogLine ParseServerLogLine(const std::string& line);

// The moment of a log line: "dd.mm.yyyy" and "hh:mm" or "hh:mm:ss" as the server writes
// them; nothing when they cannot be read.
std::optional<LocalDateTime> ServerLogStamp(const ServerLogLine& line);

// The CSV export of a log: a header, then one row per line numbered from 1.
std::vector<std::string> LogCsvHeader();
std::vector<std::string> LogCsvFields(int index, const ServerLogLine& line);

} // namespace velt
