#pragma once

#include <cstdint>
#include <string>

namespace velt {

// Whether files can be written into a folder, and the room left there.
struct FolderProbe {
    bool Writable = false;
    int WriteError = 0;     // errno of the trial write
    uint64_t FreeBytes = 0; // for this user
    bool FreeKnown = false;
};

// Writes and removes a small trial file, and asks for the free space.
FolderProbe ProbeFolder(const std::string& folder);

} // namespace velt
