#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velt {

// Settings files brought from the old Windows bench are in Windows-1251; this program
// writes UTF-8.

bool IsValidUtf8(std::string_view bytes);

// Decodes every section (its header line and the lines up to the next header) that is
// not valid UTF-8 from Windows-1251; sections that are valid stay as they are, so that a
// file partly written by this program keeps its UTF-8 values. True when any was decoded.
bool DecodeLegacySections(std::vector<std::string>& lines);

// "<target>.cp1251.bak": the old file as it was, kept once before it is first rewritten
// in UTF-8.
std::string LegacyBackupName(const std::string& target);

// Keeps a copy of `target` as its backup when the file is not valid UTF-8 and no backup
// exists yet. False only when a backup was due and could not be made.
bool KeepLegacyBackup(const std::string& target);

} // namespace velt
