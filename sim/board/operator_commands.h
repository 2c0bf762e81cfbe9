#pragma once

#include "board/board_session.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

// Carries out one operator command line on the board ("magnet on", "battery 3400", "lcd"...)
// and returns the reply text, each line ended by '\n'.
std::string RunOperatorCommand(BoardSession& session, std::string_view line, uint64_t nowMs);

// The list of operator commands, for "help" and the program's help text.
std::string OperatorCommandsHelp();

} // namespace velt
