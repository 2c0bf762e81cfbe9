#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace velt {

// One prepared SQLite statement, finalized however the caller leaves.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ok() const { return Stmt != nullptr; }
    void Bind(int index, const std::string& text);
    void Bind(int index, int64_t value);
    void BindNull(int index);
    int Step();
    int64_t Int(int column);
    bool IsNull(int column);
    std::string Text(int column);

private:
    sqlite3_stmt* Stmt = nullptr;
};

// Runs SQL without results; false with `error` set when it fails.
bool SqliteExec(sqlite3* db, const char* sql, std::string& error);

} // namespace velt
