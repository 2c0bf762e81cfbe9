#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velt {

// The production database: issued serial numbers and the boards' logs, kept in one
// SQLite file so that they outlive the server. Safe to use from several threads.
class ProductionDb {
public:
    ProductionDb() = default;
    ~ProductionDb();
    ProductionDb(const ProductionDb&) = delete;
    ProductionDb& operator=(const ProductionDb&) = delete;

    // Opens or creates the file; false with LastError set when that fails.
    bool Open(const std::string& fileName);

    enum class IssueResult { Issued, UsedUp, Failed };
    // The next number of [first, last] above every number issued from it so far.
    IssueResult IssueSerial(int64_t first, int64_t last, int stand, const std::string& fio,
                            const std::string& at, int64_t& serial);

    bool AddLog(const std::string& serial, const std::string& at, const std::string& text,
                int64_t result, const std::string& fio);

    struct LogEntry {
        std::string At, Text, Fio;
        int64_t Result = 0;
    };
    // The board's entries, oldest first; nothing on a database failure.
    std::optional<std::vector<LogEntry>> Log(const std::string& serial);

    const std::string& LastError() const { return Error; }

private:
    bool Exec(const char* sql);

    std::mutex Mutex;
    sqlite3* Db = nullptr;
    std::string Error;
};

} // namespace velt
