/*
 * Keeps archive records in arrival order and finds them by a linear search on Number, so FindOrAdd
 * takes time in proportion to the list's length and never adds a Number that is already present.
 */
#include "archive/archive_record_list.h"

namespace velt {

ARCHIVE_RECORD* ARCHIVE_RECORD_LIST::Get(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Records[static_cast<size_t>(index)].get();
}

int ARCHIVE_RECORD_LIST::IndexOf(int32_t number) const {
    for (int i = 0; i < Count(); ++i) {
        if (Records[static_cast<size_t>(i)]->Number == number)
            return i;
    }
    return -1;
}

void ARCHIVE_RECORD_LIST::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    Records.erase(Records.begin() + index);
}

ARCHIVE_RECORD& ARCHIVE_RECORD_LIST::FindOrAdd(int32_t number) {
    // IndexOf returns -1 for a missing number, Get turns that into nullptr, and the code falls
    // through to appending.
    if (ARCHIVE_RECORD* found = Get(IndexOf(number)))
        return *found;
    // Appending at the end keeps every earlier record at its position, and make_unique
    // value-initialises the new record, so all its fields start at their defaults.
    auto& added = Records.emplace_back(std::make_unique<ARCHIVE_RECORD>());
    added->Number = number;
    return *added;
}

} // namespace velt
