/*
 * Builds the journal's text forms: send state labels, and a board configuration whose answer bytes
 * are converted from Windows-1251 to UTF-8. It also writes and reads back the journal's fixed
 * timestamp form.
 */
#include "journal/journal_entries.h"

#include "platform/cp1251.h"

#include <cstdio>

namespace velt {

const char* SendStateText(SendState state) {
    switch (state) {
    case SendState::Queued:
        return "в очереди";
    case SendState::Sent:
        return "отправлено";
    case SendState::Refused:
        return "отклонено";
    }
    // A SendState value outside the three named ones gives an empty text.
    return "";
}

BoardConfig BoardConfigFromAnswers(const std::vector<std::pair<std::string, std::string>>& answers,
                                   std::optional<int64_t> clockOffsetSeconds, bool readBack) {
    BoardConfig config;
    for (const auto& [key, bytes] : answers)
        config.Answers.emplace_back(key, Cp1251ToUtf8(bytes));
    config.ClockOffsetSeconds = clockOffsetSeconds;
    config.ReadBack = readBack;
    return config;
}

std::string JournalStamp(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    return text;
}

std::optional<LocalDateTime> ParseJournalStamp(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    // The trailing %c makes any extra character after the seconds give 7 conversions, so the text
    // is refused. The widths only limit digits and check no range: "2024-1-5 8:00:00" is also
    // accepted.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.Year, &t.Month, &t.Day, &t.Hour,
                    &t.Minute, &t.Second, &tail) != 6)
        return std::nullopt;
    // The day of the week follows from the date.
    return AddMilliseconds(t, 0);
}

} // namespace velt
