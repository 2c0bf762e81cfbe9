#pragma once

#include "link/board_protocol.h"
#include "link/task_list.h"

#include <cstdint>
#include <string>

namespace velt {

// The link's own asker: the start-up queries it queues when a board comes online.
inline constexpr AskerSet AskerStartUp = 1u << 0;

// An answer as its receivers read it: split into key and value, and the values that
// several receivers judge (voltages, clock) read once here.
struct BoardAnswer {
    bool Ok = false;         // the board answered the request within the time-out
    AskerSet Askers = 0;     // who asked; the answer goes back to each of them
    std::string Request;     // bytes as sent
    std::string Line;        // the answer line as received
    std::string Key;         // "ST=" of "$ST=..."; empty when the line is not an answer
    std::string Value;       // what follows the key
    AcReading Voltages;      // "AC=" only
    uint32_t BoardTime = 0;  // "TM=" only: the board's clock
    int32_t ClockOffset = 0; // "TM=" only: board time minus the PC's, seconds

    // Answered, and a line of the board's answer format.
    bool Valid() const { return Ok && !Line.empty() && Line[0] == '$'; }
    bool Is(const char* key) const { return Valid() && Key == key; }
};

BoardAnswer ReadBoardAnswer(bool ok, const TASK& task);

} // namespace velt
