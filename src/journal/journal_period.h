#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"

namespace velt {

// Settings key of section "SETUP": the times shifts start, "HH:MM" separated by commas.
inline constexpr const char* KeyShiftStarts = "ShiftStarts";
inline constexpr const char* DefaultShiftStarts = "08:00,20:00";

// The filters of the Journal tab: "Смена", "Сегодня", "Всё".
enum class JournalPeriod { Shift, Today, All };

// The last shift start at or before `now` (yesterday's last one before today's first).
// Entries of `shiftStarts` that are not a time of day are skipped; with none left the
// default applies.
LocalDateTime ShiftStart(const std::string& shiftStarts, const LocalDateTime& now);

// Where the period begins; nothing for "Всё".
std::optional<LocalDateTime> PeriodStart(JournalPeriod period, const std::string& shiftStarts,
                                         const LocalDateTime& now);

} // namespace velt
