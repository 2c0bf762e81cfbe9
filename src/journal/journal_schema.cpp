#include "journal/journal_schema.h"

#include "journal/sqlite_statement.h"

namespace velt {
namespace {

// Step n turns version n - 1 into version n. Steps are never edited once released: a
// change is a new step.
const char* const Steps[] = {
    // 1: verdicts with their sending state, label prints.
    "CREATE TABLE verdicts("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " at TEXT NOT NULL, stand INTEGER NOT NULL, fio TEXT NOT NULL, serial TEXT NOT NULL,"
    " result INTEGER NOT NULL, text TEXT NOT NULL,"
    " state INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0,"
    " last_error TEXT NOT NULL DEFAULT '', sent_at TEXT,"
    " in_doubt INTEGER NOT NULL DEFAULT 0, attempt_at TEXT);"
    "CREATE INDEX verdicts_by_state ON verdicts(state, id);"
    "CREATE INDEX verdicts_by_serial ON verdicts(serial, id);"
    "CREATE TABLE labels("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " at TEXT NOT NULL, serial TEXT NOT NULL, template TEXT NOT NULL, printer TEXT NOT NULL,"
    " error TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX labels_by_serial ON labels(serial, id);",
    // 2: the board's configuration as left, self-check results.
    "ALTER TABLE verdicts ADD COLUMN config TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE verdicts ADD COLUMN clock_offset INTEGER;"
    "ALTER TABLE verdicts ADD COLUMN read_back INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE self_checks("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " at TEXT NOT NULL, name TEXT NOT NULL, passed INTEGER NOT NULL, detail TEXT NOT NULL);",
    // 3: board runs and their steps.
    "CREATE TABLE runs("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " at TEXT NOT NULL, serial TEXT NOT NULL, verdict INTEGER NOT NULL, good INTEGER NOT NULL,"
    " fault TEXT NOT NULL, board_ms INTEGER NOT NULL, operator_ms INTEGER NOT NULL);"
    "CREATE TABLE run_steps("
    " run_id INTEGER NOT NULL REFERENCES runs(id), step INTEGER NOT NULL, name TEXT NOT NULL,"
    " outcome INTEGER NOT NULL, text TEXT NOT NULL, start_ms INTEGER NOT NULL,"
    " end_ms INTEGER NOT NULL, operator_ms INTEGER NOT NULL, PRIMARY KEY(run_id, step));",
};
// Adding a step without raising JournalSchemaVersion, or raising it without a step, fails to
// compile.
static_assert(std::size(Steps) == JournalSchemaVersion);

} // namespace

int JournalVersion(sqlite3* db) {
    SqliteStatement version(db, "PRAGMA user_version");
    return version.Ok() && version.Step() == SQLITE_ROW ? static_cast<int>(version.Int(0)) : -1;
}

bool MigrateJournal(sqlite3* db, int target, std::string& error) {
    const int found = JournalVersion(db);
    if (found < 0) {
        error = sqlite3_errmsg(db);
        return false;
    }
    // The check is against this program's JournalSchemaVersion, not against `target`.
    if (found > JournalSchemaVersion) {
        error =
            "журнал записан более новой версией программы (схема " + std::to_string(found) + ")";
        return false;
    }
    // Example: found 1, target 3 runs Steps[1] as version 2, then Steps[2] as version 3; when
    // target is at or below found, nothing runs.
    for (int version = found + 1; version <= target; ++version) {
        // BEGIN IMMEDIATE takes the write lock before any change. Writing user_version inside the
        // same transaction means a step and its version commit together or not at all.
        const std::string step = std::string("BEGIN IMMEDIATE;") + Steps[version - 1] +
                                 "PRAGMA user_version = " + std::to_string(version) + ";COMMIT;";
        if (!SqliteExec(db, step.c_str(), error)) {
            std::string ignored;
            // Rolls back the failed step's open transaction; the rollback's own error is dropped
            // so that `error` keeps the first failure. Steps committed earlier stay, and their
            // version is recorded.
            SqliteExec(db, "ROLLBACK", ignored);
            return false;
        }
    }
    return true;
}

} // namespace velt
