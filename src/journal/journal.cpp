/*
 * Keeps verdicts, label prints, self-checks and runs in a SQLite file and reads them back as entry
 * structs. Each public method that touches Db takes Mutex, either directly or through Select.
 * Execute, Insert, Change and SelectVerdicts rely on that lock being held. Writes go through
 * Execute, which prepares, binds through a callback and steps once, recording the error on
 * failure. Reads go through Select, which binds text arguments in placeholder order and maps each
 * row with a callback. Verdict send state is 0 while queued, 1 once marked sent and 2 once
 * refused. The Mark methods and Requeue move between these states through Change.
 */
#include "journal/journal.h"

#include "journal/journal_schema.h"
#include "journal/sqlite_statement.h"
#include "storage/private_mode.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace velt {
namespace {

// The reader lambda in SelectVerdicts uses these column positions 0 to 15, so both must change
// together. The trailing space lets a "WHERE ..." clause be appended directly.
constexpr const char* VerdictColumns =
    "SELECT id, at, stand, fio, serial, result, text, state, attempts, last_error, sent_at,"
    " in_doubt, attempt_at, config, clock_offset, read_back FROM verdicts ";

// The answers as "KEY=value" lines; a line break inside a value would split it.
std::string ConfigText(const BoardConfig& config) {
    // Example: answers {"mode","a\nb"} and {"fast","1"} give "mode=a b\nfast=1\n".
    std::string text;
    for (const auto& [key, value] : config.Answers) {
        std::string line = key + "=" + value;
        for (char& c : line) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        text += line + "\n";
    }
    return text;
}

// Reverses ConfigText by splitting each line at its first '='. A line without '=' becomes a key
// with an empty value. The final '\n' adds no empty answer, because start reaches the text size.
// The clock offset and read-back flag come from their own columns of the same row.
BoardConfig ParseConfig(const std::string& text, SqliteStatement& row, int offsetColumn,
                        int readBackColumn) {
    BoardConfig config;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        config.Answers.emplace_back(line.substr(0, equals),
                                    equals == std::string::npos ? "" : line.substr(equals + 1));
        start = end + 1;
    }
    // A NULL clock_offset, written by Insert when the offset is absent, leaves ClockOffsetSeconds
    // empty.
    if (!row.IsNull(offsetColumn))
        config.ClockOffsetSeconds = row.Int(offsetColumn);
    config.ReadBack = row.Int(readBackColumn) != 0;
    return config;
}

// An unparseable stamp yields a default LocalDateTime, so one bad value does not drop the whole
// row.
LocalDateTime StampOf(SqliteStatement& row, int column) {
    return ParseJournalStamp(row.Text(column)).value_or(LocalDateTime{});
}

// A NULL column and an unparseable stamp both give nullopt.
std::optional<LocalDateTime> OptionalStamp(SqliteStatement& row, int column) {
    return row.IsNull(column) ? std::nullopt : ParseJournalStamp(row.Text(column));
}

// "WHERE ..." for the optional period and serial-number search of the list queries.
std::string PeriodFilter(const std::optional<LocalDateTime>& since, const std::string& serial,
                         std::vector<std::string>& args) {
    // "WHERE 1" is always true, so each optional condition can simply begin with " AND".
    std::string where = "WHERE 1";
    if (since) {
        where += " AND at >= ?";
        args.push_back(JournalStamp(*since));
    }
    if (!serial.empty()) {
        where += " AND instr(serial, ?) > 0";
        args.push_back(serial);
    }
    return where;
}

} // namespace

Journal::~Journal() {
    // sqlite3_close on a null handle does nothing, so this also covers a journal that never
    // opened.
    sqlite3_close(Db);
}

bool Journal::Fail() {
    // Masking with 0xff turns an extended code such as SQLITE_IOERR_WRITE into its primary code,
    // which is what LastErrorReason and LastErrorIsDamage compare against. A null Db means
    // sqlite3_open_v2 could not even allocate a handle.
    ErrorCode = Db != nullptr ? sqlite3_errcode(Db) & 0xff : SQLITE_NOMEM;
    // A message already set, for example by SqliteExec or MigrateJournal, is kept rather than
    // replaced.
    if (Error.empty())
        Error = Db != nullptr ? sqlite3_errmsg(Db) : "out of memory";
    // FileName is left as it was, so a later EnsureOpen retries this file.
    sqlite3_close(Db);
    Db = nullptr;
    return false;
}

bool Journal::Open(const std::string& fileName) {
    std::lock_guard lock(Mutex);
    sqlite3_close(Db);
    Db = nullptr;
    // FileName is set before anything can fail, so EnsureOpen can retry after a failed open.
    FileName = fileName;
    Error.clear();
    ErrorCode = SQLITE_OK;
    // The journal holds operators' names and every verdict: the bench's user alone reads
    // it. SQLite gives its WAL and index files the database file's mode.
    if (const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
        TightenFileMode(fd);
        ::close(fd);
    }
    if (sqlite3_open_v2(fileName.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return Fail();
    // Another connection holding a lock is waited on for up to 5000 ms before a statement fails
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(Db, 5000);
    // WAL keeps the file whole through a kill; FULL syncs every commit, so that a verdict
    // the operator was told is saved survives a power cut too.
    if (!SqliteExec(Db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", Error) ||
        !MigrateJournal(Db, JournalSchemaVersion, Error))
        return Fail();
    return true;
}

bool Journal::OpenReadOnly(const std::string& fileName, bool salvage) {
    std::lock_guard lock(Mutex);
    sqlite3_close(Db);
    Db = nullptr;
    // Clearing FileName keeps EnsureOpen from reopening this file for writing.
    FileName.clear();
    Error.clear();
    // sqlite3_open_v2 usually returns a handle even when it fails; Fail closes it.
    if (sqlite3_open_v2(fileName.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        (salvage && !SqliteExec(Db, "PRAGMA writable_schema = ON", Error)))
        return Fail();
    return true;
}

// The lock is released before Open, which takes the same non-recursive mutex itself.
bool Journal::EnsureOpen() {
    {
        std::lock_guard lock(Mutex);
        if (Db != nullptr)
            return true;
        // FileName is empty after Close or OpenReadOnly; in that case nothing is reopened.
        if (FileName.empty())
            return false;
    }
    return Open(FileName);
}

void Journal::Close() {
    std::lock_guard lock(Mutex);
    sqlite3_close(Db);
    Db = nullptr;
    FileName.clear();
}

bool Journal::QuickCheck() {
    std::lock_guard lock(Mutex);
    // quick_check returns the single row "ok" for a sound file, and otherwise rows naming
    // problems. Only the first of those is kept.
    SqliteStatement check(Db, "PRAGMA quick_check");
    if (!check.Ok() || check.Step() != SQLITE_ROW) {
        ErrorCode = sqlite3_errcode(Db) & 0xff;
        Error = sqlite3_errmsg(Db);
        return false;
    }
    const std::string first = check.Text(0);
    if (first == "ok")
        return true;
    ErrorCode = SQLITE_CORRUPT;
    Error = first;
    return false;
}

bool Journal::LastErrorIsDamage() const {
    return ErrorCode == SQLITE_CORRUPT || ErrorCode == SQLITE_NOTADB;
}

// The codes are primary codes, thanks to the masking in Fail and Execute. Any other code falls
// back to SQLite's raw message in Error.
std::string Journal::LastErrorReason() const {
    switch (ErrorCode) {
    case SQLITE_FULL:
        return "на диске нет свободного места";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return "файл журнала нельзя открыть для записи";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "файл журнала повреждён";
    default:
        return Error;
    }
}

std::string Journal::LastError() const {
    std::lock_guard lock(Mutex);
    return Error;
}

// Any step result other than SQLITE_DONE counts as failure, including SQLITE_ROW. With no open Db
// the code becomes SQLITE_CANTOPEN, which LastErrorReason reports as a file that cannot be opened
// for writing.
bool Journal::Execute(const char* sql, const std::function<void(SqliteStatement&)>& bind) {
    SqliteStatement statement(Db, sql);
    if (statement.Ok()) {
        bind(statement);
        if (statement.Step() == SQLITE_DONE)
            return true;
    }
    Error = Db != nullptr ? sqlite3_errmsg(Db) : "журнал не открыт";
    ErrorCode = Db != nullptr ? sqlite3_errcode(Db) & 0xff : SQLITE_CANTOPEN;
    return false;
}

// All arguments are bound as text in order, so ids are passed as std::to_string values. A failed
// prepare returns an empty vector with Error set. A step that ends in an error stops the loop and
// returns the rows read so far.
template <class Row>
std::vector<Row> Journal::Select(const std::string& sql, const std::vector<std::string>& args,
                                 const std::function<Row(SqliteStatement&)>& read) {
    std::lock_guard lock(Mutex);
    SqliteStatement select(Db, sql.c_str());
    std::vector<Row> rows;
    if (!select.Ok()) {
        Error = sqlite3_errmsg(Db);
        return rows;
    }
    for (size_t i = 0; i < args.size(); ++i)
        select.Bind(static_cast<int>(i + 1), args[i]);
    while (select.Step() == SQLITE_ROW)
        rows.push_back(read(select));
    return rows;
}

int64_t Journal::AddVerdict(const VerdictEntry& entry) {
    // The copy is reset to a fresh queued state whatever the caller passed. This happens before
    // the lock is taken, keeping the locked section short.
    VerdictEntry queued = entry;
    queued.State = SendState::Queued;
    queued.Attempts = 0;
    queued.LastError.clear();
    queued.SentAt.reset();
    queued.InDoubt = false;
    queued.AttemptAt.reset();
    std::lock_guard lock(Mutex);
    return Insert(queued);
}

int64_t Journal::CarryVerdict(const VerdictEntry& entry) {
    std::lock_guard lock(Mutex);
    return Insert(entry);
}

// The lock must already be held. That keeps sqlite3_last_insert_rowid tied to this insert and not
// to another thread's write through the same connection.
int64_t Journal::Insert(const VerdictEntry& entry) {
    const auto bindStamp = [](SqliteStatement& insert, int index,
                              const std::optional<LocalDateTime>& stamp) {
        if (stamp)
            insert.Bind(index, JournalStamp(*stamp));
        else
            insert.BindNull(index);
    };
    const bool added =
        Execute("INSERT INTO verdicts(at, stand, fio, serial, result, text, config, clock_offset,"
                " read_back, state, attempts, last_error, sent_at, in_doubt, attempt_at)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                [&](SqliteStatement& insert) {
                    insert.Bind(1, JournalStamp(entry.At));
                    insert.Bind(2, static_cast<int64_t>(entry.Stand));
                    insert.Bind(3, entry.Fio);
                    insert.Bind(4, entry.Serial);
                    insert.Bind(5, static_cast<int64_t>(entry.Result));
                    insert.Bind(6, entry.Text);
                    insert.Bind(7, ConfigText(entry.Config));
                    if (entry.Config.ClockOffsetSeconds)
                        insert.Bind(8, *entry.Config.ClockOffsetSeconds);
                    else
                        insert.BindNull(8);
                    insert.Bind(9, static_cast<int64_t>(entry.Config.ReadBack ? 1 : 0));
                    insert.Bind(10, static_cast<int64_t>(entry.State));
                    insert.Bind(11, static_cast<int64_t>(entry.Attempts));
                    insert.Bind(12, entry.LastError);
                    bindStamp(insert, 13, entry.SentAt);
                    insert.Bind(14, static_cast<int64_t>(entry.InDoubt ? 1 : 0));
                    bindStamp(insert, 15, entry.AttemptAt);
                });
    return added ? sqlite3_last_insert_rowid(Db) : 0;
}

bool Journal::AddLabel(const LabelEntry& entry) {
    std::lock_guard lock(Mutex);
    return Execute("INSERT INTO labels(at, serial, template, printer, error)"
                   " VALUES(?, ?, ?, ?, ?)",
                   [&](SqliteStatement& insert) {
                       insert.Bind(1, JournalStamp(entry.At));
                       insert.Bind(2, entry.Serial);
                       insert.Bind(3, entry.Template);
                       insert.Bind(4, entry.Printer);
                       insert.Bind(5, entry.Error);
                   });
}

bool Journal::AddSelfCheck(const SelfCheckEntry& entry) {
    std::lock_guard lock(Mutex);
    return Execute("INSERT INTO self_checks(at, name, passed, detail) VALUES(?, ?, ?, ?)",
                   [&](SqliteStatement& insert) {
                       insert.Bind(1, JournalStamp(entry.At));
                       insert.Bind(2, entry.Name);
                       insert.Bind(3, static_cast<int64_t>(entry.Passed ? 1 : 0));
                       insert.Bind(4, entry.Detail);
                   });
}

bool Journal::AddRun(const RunEntry& entry) {
    std::lock_guard lock(Mutex);
    // BEGIN IMMEDIATE takes the write lock at once, so the run and all its steps are committed
    // together or not at all.
    if (!SqliteExec(Db, "BEGIN IMMEDIATE", Error))
        return false;
    bool ok = Execute("INSERT INTO runs(at, serial, verdict, good, fault, board_ms, operator_ms)"
                      " VALUES(?, ?, ?, ?, ?, ?, ?)",
                      [&](SqliteStatement& insert) {
                          insert.Bind(1, JournalStamp(entry.At));
                          insert.Bind(2, entry.Serial);
                          insert.Bind(3, static_cast<int64_t>(entry.Verdict ? 1 : 0));
                          insert.Bind(4, static_cast<int64_t>(entry.Good ? 1 : 0));
                          insert.Bind(5, entry.Fault);
                          insert.Bind(6, entry.BoardMs);
                          insert.Bind(7, entry.OperatorMs);
                      });
    // The run's new rowid becomes run_id for each step. If the run insert failed, ok is false and
    // no step is written.
    const int64_t runId = sqlite3_last_insert_rowid(Db);
    for (size_t i = 0; ok && i < entry.Steps.size(); ++i) {
        const RunStepEntry& step = entry.Steps[i];
        ok = Execute("INSERT INTO run_steps(run_id, step, name, outcome, text, start_ms, end_ms,"
                     " operator_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                     [&](SqliteStatement& insert) {
                         insert.Bind(1, runId);
                         // The step's position in entry.Steps is stored, so that RunSteps can
                         // restore the order with ORDER BY step.
                         insert.Bind(2, static_cast<int64_t>(i));
                         insert.Bind(3, step.Name);
                         insert.Bind(4, static_cast<int64_t>(step.Outcome));
                         insert.Bind(5, step.Text);
                         insert.Bind(6, step.StartMs);
                         insert.Bind(7, step.EndMs);
                         insert.Bind(8, step.OperatorMs);
                     });
    }
    std::string ignored;
    if (!ok) {
        // The rollback's own error goes into a throwaway string, so Error keeps the insert failure
        // that caused it.
        SqliteExec(Db, "ROLLBACK", ignored);
        return false;
    }
    return SqliteExec(Db, "COMMIT", Error);
}

std::vector<VerdictEntry> Journal::SelectVerdicts(const std::string& where,
                                                  const std::vector<std::string>& args) {
    // The row indices below follow the column order of VerdictColumns.
    return Select<VerdictEntry>(VerdictColumns + where, args, [](SqliteStatement& row) {
        VerdictEntry e;
        e.Id = row.Int(0);
        e.At = StampOf(row, 1);
        e.Stand = static_cast<int>(row.Int(2));
        e.Fio = row.Text(3);
        e.Serial = row.Text(4);
        e.Result = static_cast<int>(row.Int(5));
        e.Text = row.Text(6);
        e.State = static_cast<SendState>(row.Int(7));
        e.Attempts = static_cast<int>(row.Int(8));
        e.LastError = row.Text(9);
        e.SentAt = OptionalStamp(row, 10);
        e.InDoubt = row.Int(11) != 0;
        e.AttemptAt = OptionalStamp(row, 12);
        // Column 13 is the config text; columns 14 and 15 are clock_offset and read_back.
        e.Config = ParseConfig(row.Text(13), row, 14, 15);
        return e;
    });
}

std::vector<LabelEntry> Journal::SelectLabels(const std::string& where,
                                              const std::vector<std::string>& args) {
    return Select<LabelEntry>("SELECT id, at, serial, template, printer, error FROM labels " +
                                  where,
                              args, [](SqliteStatement& row) {
                                  return LabelEntry{row.Int(0),  StampOf(row, 1), row.Text(2),
                                                    row.Text(3), row.Text(4),     row.Text(5)};
                              });
}

std::vector<VerdictEntry> Journal::Verdicts(const std::optional<LocalDateTime>& since,
                                            const std::string& serial) {
    std::vector<std::string> args;
    // ORDER BY id gives insertion order, that is, oldest first.
    return SelectVerdicts(PeriodFilter(since, serial, args) + " ORDER BY id", args);
}

std::vector<LabelEntry> Journal::Labels(const std::optional<LocalDateTime>& since,
                                        const std::string& serial) {
    std::vector<std::string> args;
    return SelectLabels(PeriodFilter(since, serial, args) + " ORDER BY id", args);
}

std::vector<VerdictEntry> Journal::VerdictsFor(const std::string& serial) {
    // An exact match, unlike the substring search of Verdicts.
    return SelectVerdicts("WHERE serial = ? ORDER BY id", {serial});
}

std::vector<LabelEntry> Journal::LabelsFor(const std::string& serial) {
    return SelectLabels("WHERE serial = ? ORDER BY id", {serial});
}

std::vector<SelfCheckEntry> Journal::SelfChecks(const std::optional<LocalDateTime>& since) {
    std::vector<std::string> args;
    // An empty serial adds only the date condition.
    const std::string where = PeriodFilter(since, {}, args);
    return Select<SelfCheckEntry>(
        "SELECT id, at, name, passed, detail FROM self_checks " + where + " ORDER BY id", args,
        [](SqliteStatement& row) {
            return SelfCheckEntry{row.Int(0), StampOf(row, 1), row.Text(2), row.Int(3) != 0,
                                  row.Text(4)};
        });
}

std::vector<RunEntry> Journal::Runs(const std::optional<LocalDateTime>& since) {
    std::vector<std::string> args;
    const std::string where = PeriodFilter(since, {}, args);
    return Select<RunEntry>("SELECT id, at, serial, verdict, good, fault, board_ms, operator_ms"
                            " FROM runs " +
                                where + " ORDER BY id",
                            args, [](SqliteStatement& row) {
                                RunEntry e;
                                e.Id = row.Int(0);
                                e.At = StampOf(row, 1);
                                e.Serial = row.Text(2);
                                e.Verdict = row.Int(3) != 0;
                                e.Good = row.Int(4) != 0;
                                e.Fault = row.Text(5);
                                e.BoardMs = row.Int(6);
                                e.OperatorMs = row.Int(7);
                                return e;
                            });
}

std::vector<RunStepEntry> Journal::RunSteps(int64_t runId) {
    return Select<RunStepEntry>(
        "SELECT name, outcome, text, start_ms, end_ms, operator_ms FROM run_steps"
        " WHERE run_id = ? ORDER BY step",
        {std::to_string(runId)}, [](SqliteStatement& row) {
            return RunStepEntry{row.Text(0), static_cast<int>(row.Int(1)),
                                row.Text(2), row.Int(3),
                                row.Int(4),  row.Int(5)};
        });
}

std::optional<VerdictEntry> Journal::Verdict(int64_t id) {
    std::vector<VerdictEntry> found = SelectVerdicts("WHERE id = ?", {std::to_string(id)});
    // Returns the row with this id, or nullopt when there is none.
    return found.empty() ? std::nullopt : std::optional(std::move(found.front()));
}

// Callers walk the queue by passing the last id they handled. For example, after = 0 gives the
// oldest queued verdict, while after = 7 skips ids up to 7 even if they are still queued.
std::optional<VerdictEntry> Journal::NextQueued(int64_t after) {
    std::vector<VerdictEntry> found =
        SelectVerdicts("WHERE state = 0 AND id > ? ORDER BY id LIMIT 1", {std::to_string(after)});
    return found.empty() ? std::nullopt : std::optional(std::move(found.front()));
}

// sqlite_sequence keeps the highest id ever issued, even after rows were deleted, and max(id)
// answers when that row cannot be read. For example, seq 40 and max(id) 38 give 40. A query that
// fails to prepare or yields no row is skipped.
int64_t Journal::LastVerdictId() {
    std::lock_guard lock(Mutex);
    int64_t last = 0;
    // Either may sit on a damaged page; the higher of what can be read.
    for (const char* sql : {"SELECT seq FROM sqlite_sequence WHERE name = 'verdicts'",
                            "SELECT max(id) FROM verdicts"}) {
        SqliteStatement query(Db, sql);
        if (query.Ok() && query.Step() == SQLITE_ROW)
            last = std::max(last, query.Int(0));
    }
    return last;
}

// Returns 0 both when nothing is queued and when the count cannot be read.
int Journal::UnsentCount() {
    std::lock_guard lock(Mutex);
    SqliteStatement count(Db, "SELECT COUNT(*) FROM verdicts WHERE state = 0");
    return count.Ok() && count.Step() == SQLITE_ROW ? static_cast<int>(count.Int(0)) : 0;
}

// The id binds at position 2 after the text, or at position 1 when there is no text. Success needs
// exactly one changed row, so a WHERE that matches nothing, such as MarkSent on a verdict no
// longer queued, returns false.
bool Journal::Change(const char* sql, int64_t id, const std::string& text, bool withText) {
    std::lock_guard lock(Mutex);
    const bool done = Execute(sql, [&](SqliteStatement& update) {
        int index = 1;
        if (withText)
            update.Bind(index++, text);
        update.Bind(index, id);
    });
    return done && sqlite3_changes(Db) == 1;
}

// Counts the attempt and marks it in doubt. This applies only while the verdict is queued.
bool Journal::MarkAttempt(int64_t id, const LocalDateTime& at) {
    return Change("UPDATE verdicts SET attempts = attempts + 1, in_doubt = 1, attempt_at = ?"
                  " WHERE id = ? AND state = 0",
                  id, JournalStamp(at), true);
}

// Moves a queued verdict to state 1 and clears both the doubt flag and the last error.
bool Journal::MarkSent(int64_t id, const LocalDateTime& at) {
    return Change("UPDATE verdicts SET state = 1, in_doubt = 0, last_error = '', sent_at = ?"
                  " WHERE id = ? AND state = 0",
                  id, JournalStamp(at), true);
}

// There is no state condition, so any existing id is updated. The state itself stays as it was.
bool Journal::MarkFailed(int64_t id, const std::string& error, bool inDoubt) {
    return Change(inDoubt ? "UPDATE verdicts SET in_doubt = 1, last_error = ? WHERE id = ?"
                          : "UPDATE verdicts SET in_doubt = 0, last_error = ? WHERE id = ?",
                  id, error, true);
}

// State 2 takes the verdict out of the queue; NextQueued and UnsentCount no longer see it.
bool Journal::MarkRefused(int64_t id, const std::string& error) {
    return Change("UPDATE verdicts SET state = 2, in_doubt = 0, last_error = ?"
                  " WHERE id = ? AND state = 0",
                  id, error, true);
}

// Only a refused verdict (state 2) goes back to the queue. Its attempts and last error are kept.
bool Journal::Requeue(int64_t id) {
    return Change("UPDATE verdicts SET state = 0 WHERE id = ? AND state = 2", id, {}, false);
}

} // namespace velt
