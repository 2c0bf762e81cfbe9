#pragma once

#include <cstdint>
#include <string>

namespace velt {

// Texts of a record's fields, shared by the list views and the CSV export.

// The "L" flag: the valve may open, the everyday state rather than an event.
inline constexpr uint16_t ValveOpenAllowed = 0x0020;

// "dd.mm.yyyy" of a board time.
std::string ArchiveDateText(uint32_t boardTime);
// "hh:mm" of a board time; seconds are dropped.
std::string ArchiveTimeText(uint32_t boardTime);
// Tenths of a degree as "d.t": 235 -> "23.5", -15 -> "-1.5", -5 -> "-0.5".
std::string ArchiveTemperatureText(int32_t tenths);
// Nine characters, one per event flag in legend order: its letter when set, else "-".
std::string ArchiveEventsText(uint16_t state);
// The flags of `state` that the events text shows.
uint16_t ArchiveShownEvents(uint16_t state);
// "События:" and one "<letter> - <meaning>" line per flag, each line ended by LF (UTF-8).
const std::string& ArchiveEventsLegend();

} // namespace velt
