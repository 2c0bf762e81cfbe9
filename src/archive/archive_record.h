#pragma once

#include <cstdint>

namespace velt {

// One record of a board archive, created zero-filled and owned by its list.
struct ARCHIVE_RECORD {
    int32_t Number = 0;      // the board's record number, from 0; the key in its list
    uint32_t Time = 0;       // board time stamp
    int32_t Counter = 0;     // litres: the board's value times 10
    int32_t Temperature = 0; // tenths of a degree Celsius
    int32_t PCorr = 0;       // the board's "P" value, stored as sent
    uint16_t State = 0;      // event flags
};

} // namespace velt
