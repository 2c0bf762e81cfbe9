#pragma once

#include "archive/archive_record_list.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

// The texts of one list-view item made from one record answer.
struct ArchiveRow {
    int32_t Number = 0;      // the record the answer was stored in
    std::string Caption;     // Number + 1 and "."
    std::string Date;        // empty when the answer has no "="
    std::string Time;        // empty when the answer has no "="
    std::string Counter;     // litres, unsigned; empty without "C="
    std::string Temperature; // empty without "T="
    std::string Events;      // "-" without "S="
};

// Stores a record answer such as "$DR0=763776000,C=12,T=-5,P=3,S=33" into its
// record of `records` (found or added by number) and returns the item texts.
// Keys are looked for anywhere in the line, the first occurrence wins; a missing
// field leaves the record's field as it was.
ArchiveRow ParseArchiveRecord(std::string_view line, ARCHIVE_RECORD_LIST& records);

} // namespace velt
