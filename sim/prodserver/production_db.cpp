/*
 * Keeps issued serial numbers and board log entries in SQLite. Every public method takes the one
 * mutex, so the single connection serves one thread at a time, and failures leave their message in
 * Error. Open must succeed before the other methods are used; on a new file it creates both tables
 * and the index.
 */
#include "production_db.h"

#include "journal/sqlite_statement.h"

namespace velt {

using Statement = SqliteStatement;

ProductionDb::~ProductionDb() {
    sqlite3_close(Db);
}

bool ProductionDb::Exec(const char* sql) {
    return SqliteExec(Db, sql, Error);
}

bool ProductionDb::Open(const std::string& fileName) {
    std::lock_guard lock(Mutex);
    if (sqlite3_open(fileName.c_str(), &Db) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails, and that handle carries the error
        // message.
        Error = sqlite3_errmsg(Db);
        return false;
    }
    // A statement waits up to 2000 ms on a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(Db, 2000);
    return Exec("CREATE TABLE IF NOT EXISTS issued("
                " serial INTEGER PRIMARY KEY, stand INTEGER, fio TEXT, at TEXT);"
                "CREATE TABLE IF NOT EXISTS log("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " serial TEXT, at TEXT, text TEXT, result INTEGER, fio TEXT);"
                "CREATE INDEX IF NOT EXISTS log_by_serial ON log(serial, id);");
}

ProductionDb::IssueResult ProductionDb::IssueSerial(int64_t first, int64_t last, int stand,
                                                    const std::string& fio, const std::string& at,
                                                    int64_t& serial) {
    std::lock_guard lock(Mutex);
    // BEGIN IMMEDIATE takes the write lock before MAX(serial) is read, so no other connection can
    // issue the same number between the read and the insert.
    if (!Exec("BEGIN IMMEDIATE"))
        return IssueResult::Failed;
    IssueResult result = IssueResult::Failed;
    {
        Statement highest(Db, "SELECT MAX(serial) FROM issued WHERE serial BETWEEN ? AND ?");
        Statement insert(Db, "INSERT INTO issued(serial, stand, fio, at) VALUES(?, ?, ?, ?)");
        if (highest.Ok() && insert.Ok()) {
            highest.Bind(1, first);
            highest.Bind(2, last);
            if (highest.Step() == SQLITE_ROW) {
                // Numbers are never handed out twice, not even those below a gap.
                const int64_t next = highest.IsNull(0) ? first : highest.Int(0) + 1;
                // Once 1999 has been issued, next is 2000 > last, so the result is UsedUp and the
                // transaction is rolled back.
                if (next > last) {
                    result = IssueResult::UsedUp;
                } else {
                    insert.Bind(1, next);
                    insert.Bind(2, static_cast<int64_t>(stand));
                    insert.Bind(3, fio);
                    insert.Bind(4, at);
                    if (insert.Step() == SQLITE_DONE) {
                        serial = next;
                        result = IssueResult::Issued;
                    }
                }
            }
        }
        if (result == IssueResult::Failed)
            Error = sqlite3_errmsg(Db);
    }
    // A failed COMMIT turns success into Failed, and the ROLLBACK below then undoes the insert.
    if (result == IssueResult::Issued && !Exec("COMMIT"))
        result = IssueResult::Failed;
    if (result != IssueResult::Issued)
        Exec("ROLLBACK");
    return result;
}

bool ProductionDb::AddLog(const std::string& serial, const std::string& at, const std::string& text,
                          int64_t result, const std::string& fio) {
    std::lock_guard lock(Mutex);
    Statement insert(Db, "INSERT INTO log(serial, at, text, result, fio) VALUES(?, ?, ?, ?, ?)");
    if (!insert.Ok()) {
        Error = sqlite3_errmsg(Db);
        return false;
    }
    insert.Bind(1, serial);
    insert.Bind(2, at);
    insert.Bind(3, text);
    insert.Bind(4, result);
    insert.Bind(5, fio);
    if (insert.Step() != SQLITE_DONE) {
        Error = sqlite3_errmsg(Db);
        return false;
    }
    return true;
}

std::optional<std::vector<ProductionDb::LogEntry>> ProductionDb::Log(const std::string& serial) {
    std::lock_guard lock(Mutex);
    Statement select(Db, "SELECT at, text, result, fio FROM log WHERE serial = ? ORDER BY id");
    if (!select.Ok()) {
        Error = sqlite3_errmsg(Db);
        return std::nullopt;
    }
    select.Bind(1, serial);
    std::vector<LogEntry> entries;
    int step;
    while ((step = select.Step()) == SQLITE_ROW)
        entries.push_back({select.Text(0), select.Text(1), select.Text(3), select.Int(2)});
    // The loop stops on any step that is not a row, and only SQLITE_DONE means that every row was
    // read.
    if (step != SQLITE_DONE) {
        Error = sqlite3_errmsg(Db);
        return std::nullopt;
    }
    return entries;
}

} // namespace velt
