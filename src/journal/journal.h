#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_entries.h"

namespace velt {

class SqliteStatement;

// The file name of the journal in the data folder.
inline constexpr const char* JournalFileName = "Journal.sqlite";

// The bench's local journal: every verdict (with its sending state), every label print
// and the self-check results, in one SQLite file that survives kills and power cuts (WAL,
// every commit synced). Safe to use from several threads.
class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens or creates the file and brings its schema up to date; false with LastError.
    bool Open(const std::string& fileName);
    // Opens an existing journal to read what it holds, as it is: nothing in it changes.
    // `salvage` reads on where SQLite would refuse a damaged file at once (a header that
    // claims more pages than a truncated file has), to save the rows still readable.
    bool OpenReadOnly(const std::string& fileName, bool salvage = false);
    // The file last given to Open, opened again when it is not open (a full disk or a
    // read-only folder may have mended meanwhile); true when open.
    bool EnsureOpen();
    // Closes the file; EnsureOpen then opens nothing.
    void Close();
    // SQLite's quick_check of the open file; false with LastError naming the first fault.
    bool QuickCheck();
    // A copy taken under the lock: the sender's thread writes it too.
    std::string LastError() const;
    // The last failure came from the file's content (not a database, damaged), not from
    // the disk or the folder.
    bool LastErrorIsDamage() const;
    // Why the journal could not be written, in the operator's words.
    std::string LastErrorReason() const;

    // Stores a new verdict as queued; its id, or 0 on failure. The state fields of `entry`
    // are ignored.
    int64_t AddVerdict(const VerdictEntry& entry);
    bool AddLabel(const LabelEntry& entry);
    bool AddSelfCheck(const SelfCheckEntry& entry);
    // A run with its steps, in one transaction.
    bool AddRun(const RunEntry& entry);

    // Entries recorded at or after `since` (all when empty) whose serial number contains
    // `serial` (all when empty), oldest first.
    std::vector<VerdictEntry> Verdicts(const std::optional<LocalDateTime>& since = {},
                                       const std::string& serial = {});
    std::vector<LabelEntry> Labels(const std::optional<LocalDateTime>& since = {},
                                   const std::string& serial = {});
    std::vector<SelfCheckEntry> SelfChecks(const std::optional<LocalDateTime>& since = {});
    // Runs that ended at or after `since`, oldest first, without their steps.
    std::vector<RunEntry> Runs(const std::optional<LocalDateTime>& since = {});
    std::vector<RunStepEntry> RunSteps(int64_t runId);
    // Every verdict and label for exactly this serial number, oldest first.
    std::vector<VerdictEntry> VerdictsFor(const std::string& serial);
    std::vector<LabelEntry> LabelsFor(const std::string& serial);

    std::optional<VerdictEntry> Verdict(int64_t id);
    // The highest verdict id the file knows of; 0 when it cannot tell.
    int64_t LastVerdictId();
    // Stores a verdict carried over from another journal with its send state as it stood
    // there (an attempt in doubt stays in doubt); its new id, or 0 on failure.
    int64_t CarryVerdict(const VerdictEntry& entry);
    // The oldest queued verdict with an id above `after`.
    std::optional<VerdictEntry> NextQueued(int64_t after);
    // Verdicts not yet taken by the server (queued).
    int UnsentCount();

    // Send-state transitions. An attempt is journaled before its request goes out, so a
    // program killed during the request finds the entry in doubt at the next start.
    bool MarkAttempt(int64_t id, const LocalDateTime& at);
    bool MarkSent(int64_t id, const LocalDateTime& at);
    // The attempt failed; the entry stays queued, in doubt when the request may have
    // reached the server.
    bool MarkFailed(int64_t id, const std::string& error, bool inDoubt);
    bool MarkRefused(int64_t id, const std::string& error);
    // A refused entry queued again ("Отправить снова"); false when it was not refused.
    bool Requeue(int64_t id);

private:
    // Prepares, binds and runs one statement without results; the lock is the caller's.
    bool Execute(const char* sql, const std::function<void(SqliteStatement&)>& bind);
    int64_t Insert(const VerdictEntry& entry);
    bool Fail(); // closes the file after a failed open, keeping its error; false
    template <class Row>
    std::vector<Row> Select(const std::string& sql, const std::vector<std::string>& args,
                            const std::function<Row(SqliteStatement&)>& read);
    bool Change(const char* sql, int64_t id, const std::string& text, bool withText);
    std::vector<VerdictEntry> SelectVerdicts(const std::string& where,
                                             const std::vector<std::string>& args);
    std::vector<LabelEntry> SelectLabels(const std::string& where,
                                         const std::vector<std::string>& args);

    mutable std::mutex Mutex;
    sqlite3* Db = nullptr;
    std::string FileName;
    std::string Error;
    int ErrorCode = SQLITE_OK;
};

} // namespace velt
