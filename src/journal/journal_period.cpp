/*
 * Works out where the Journal tab's period filters begin. The shift start setting is parsed into
 * sorted minutes after midnight, with malformed items dropped. ShiftStart takes the latest start
 * not after `now`, or yesterday's last one. Today begins at midnight, and All has no start.
 */
#include "journal/journal_period.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace velt {
namespace {

// Minutes after midnight of each valid "HH:MM", in order.
std::vector<int> StartMinutes(const std::string& text) {
    std::vector<int> minutes;
    size_t start = 0;
    // `<=` lets the item after the last comma be read; empty text yields one empty item, which
    // fails to parse and is dropped.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string item = text.substr(start, comma - start);
        int hour = 0;
        int minute = 0;
        char tail = 0;
        // A trailing non-space character fills `tail` and makes the count 3, so "08:00x" is
        // dropped; the range test drops "24:00".
        if (std::sscanf(item.c_str(), " %2d:%2d %c", &hour, &minute, &tail) == 2 && hour >= 0 &&
            hour < 24 && minute >= 0 && minute < 60)
            minutes.push_back(hour * 60 + minute);
        start = comma + 1;
    }
    std::sort(minutes.begin(), minutes.end());
    return minutes;
}

LocalDateTime Midnight(const LocalDateTime& t) {
    return AddMilliseconds({t.Year, t.Month, t.Day, 0, 0, 0}, 0);
}

} // namespace

LocalDateTime ShiftStart(const std::string& shiftStarts, const LocalDateTime& now) {
    std::vector<int> starts = StartMinutes(shiftStarts);
    if (starts.empty())
        starts = StartMinutes(DefaultShiftStarts);
    const int nowMinutes = now.Hour * 60 + now.Minute;
    const LocalDateTime today = Midnight(now);
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        if (*start <= nowMinutes)
            return AddMilliseconds(today, int64_t{*start} * 60000);
    }
    // Reached only when `now` is before every start. Example: starts 08:00 and 20:00, now 05:30:
    // (1200 - 1440) minutes is -240, which is yesterday 20:00. `starts` is non-empty here because
    // the default parses.
    return AddMilliseconds(today, (int64_t{starts.back()} - 24 * 60) * 60000);
}

std::optional<LocalDateTime> PeriodStart(JournalPeriod period, const std::string& shiftStarts,
                                         const LocalDateTime& now) {
    switch (period) {
    case JournalPeriod::Shift:
        return ShiftStart(shiftStarts, now);
    case JournalPeriod::Today:
        return Midnight(now);
    case JournalPeriod::All:
        break;
    }
    return std::nullopt;
}

} // namespace velt
