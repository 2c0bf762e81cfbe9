#pragma once

#include <sqlite3.h>

#include <string>

namespace velt {

// The schema version this program writes; a journal's user_version says which it has.
inline constexpr int JournalSchemaVersion = 3;

// Brings the journal's schema from its user_version up to `target`, one step per version,
// each in its own transaction with the version written inside it, so that a journal
// killed during a migration is left at a version that tells the truth. A journal newer
// than this program is refused rather than touched.
bool MigrateJournal(sqlite3* db, int target, std::string& error);

int JournalVersion(sqlite3* db);

} // namespace velt
