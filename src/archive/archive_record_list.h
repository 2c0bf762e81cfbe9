#pragma once

#include "archive/archive_record.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velt {

// The records of one archive in the order in which they first arrived, each Number
// at most once.
class ARCHIVE_RECORD_LIST {
public:
    int Count() const { return static_cast<int>(Records.size()); }
    // The record at a position, or nullptr when the position is out of range.
    ARCHIVE_RECORD* Get(int index) const;
    // Position of the record with this Number, or -1.
    int IndexOf(int32_t number) const;
    // Removes and frees the record at a position; a bad position does nothing.
    void Delete(int index);
    void Clear() { Records.clear(); }
    // The record with this Number, appended zero-filled when there is none yet.
    ARCHIVE_RECORD& FindOrAdd(int32_t number);

private:
    // Records live on the heap so that a reference stays valid while the list grows.
    std::vector<std::unique_ptr<ARCHIVE_RECORD>> Records;
};

} // namespace velt
