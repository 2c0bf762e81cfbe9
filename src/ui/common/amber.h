#pragma once

namespace velt {

// The colour of what wants the operator's attention without being an error: unsent
// verdicts, a board's troubling history, the journal's marks.
inline constexpr const char* AmberColor = "#c87800";
inline constexpr const char* AmberTextStyle = "color: #c87800; font-weight: bold;";

} // namespace velt
