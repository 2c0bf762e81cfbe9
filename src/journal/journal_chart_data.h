#pragma once

#include "journal/journal_entries.h"

#include <string>
#include <vector>

namespace velt {

// The data behind the Journal tab's two charts, from the verdicts shown.

// Beyond this many hours from first to last the empty hours are left out, or the bars
// would be too thin to see.
inline constexpr int ContiguousHoursMax = 72;

// The verdicts of one clock hour: each is a board that left the bench.
struct HourBucket {
    LocalDateTime Hour; // minutes, seconds and milliseconds zero
    int Good = 0;
    int Faulty = 0;
};

// Clock hours in time order from the first verdict's to the last's, empty ones included
// while that makes at most ContiguousHoursMax of them.
std::vector<HourBucket> VerdictsPerHour(const std::vector<VerdictEntry>& verdicts);

struct FaultShare {
    std::string Text;
    int Count = 0;
    double CumulativePercent = 0; // of all faulty verdicts, this text and those before it
};

// The faulty verdicts' texts, most frequent first; texts as frequent as each other keep
// the order of their first verdict in the list.
std::vector<FaultShare> FaultPareto(const std::vector<VerdictEntry>& verdicts);

} // namespace velt
