/*
 * Wraps the SQLite C API so that a prepared statement is freed on every path: the constructor
 * prepares one statement, the destructor finalizes it, and Bind, Step and the column readers pass
 * straight through to it. Ok tells whether preparing succeeded. SqliteExec runs SQL that returns
 * no rows and turns SQLite's error message into a std::string.
 */
#include "journal/sqlite_statement.h"

namespace velt {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
    // On failure sqlite3_prepare_v2 leaves Stmt null, which Ok reports; the error code itself is
    // not kept.
    sqlite3_prepare_v2(db, sql, -1, &Stmt, nullptr);
}

SqliteStatement::~SqliteStatement() {
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no special case here.
    sqlite3_finalize(Stmt);
}

void SqliteStatement::Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go away before Step. The
    // explicit length lets embedded zero bytes through.
    sqlite3_bind_text(Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(Stmt, index, value);
}

void SqliteStatement::BindNull(int index) {
    sqlite3_bind_null(Stmt, index);
}

int SqliteStatement::Step() {
    return sqlite3_step(Stmt);
}

int64_t SqliteStatement::Int(int column) {
    return sqlite3_column_int64(Stmt, column);
}

bool SqliteStatement::IsNull(int column) {
    return sqlite3_column_type(Stmt, column) == SQLITE_NULL;
}

std::string SqliteStatement::Text(int column) {
    const auto* text = sqlite3_column_text(Stmt, column);
    // A NULL column yields a null pointer and therefore an empty string. The byte count is read
    // after the text pointer, so it measures the UTF-8 form just produced.
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                         sqlite3_column_bytes(Stmt, column))
                           : std::string();
}

bool SqliteExec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // sqlite3_exec's own message is preferred, with the connection's last error as the fallback.
    // sqlite3_free does nothing on null.
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

} // namespace velt
