#pragma once

#include <string>

namespace velt {

// The data folder and the files holding passwords are for the bench's own user alone:
// folders 0700, files 0600. Older versions left them readable by every user.

// Takes the group and other bits off an open file (and its execute bits).
void TightenFileMode(int fd);
// Takes the group and other bits off a folder this user owns.
void TightenFolderMode(const std::string& path);

} // namespace velt
