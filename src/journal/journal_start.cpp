#include "journal/journal_start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace velt {

namespace {

// Beyond this a damaged sequence number is not believed: the rows are read in one pass.
constexpr int64_t MaxLookups = 10000000;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The damaged file's name, numbered when two damaged journals are set aside in a second.
std::string FreeDamagedName(const std::string& folder, const LocalDateTime& now) {
    const std::string name = DamagedJournalName(now);
    std::string candidate = name;
    const std::string stem = name.substr(0, name.size() - std::strlen(".sqlite"));
    for (int n = 2; Exists(folder + candidate) && n < 100; ++n)
        candidate = stem + "-" + std::to_string(n) + ".sqlite";
    return candidate;
}

// A row read from a page the file was cut in has zero bytes where its texts were; the
// program never writes one into a text.
bool CutShort(const VerdictEntry& row) {
    for (const std::string* text : {&row.Fio, &row.Serial, &row.Text, &row.LastError}) {
        if (text->find('\0') != std::string::npos)
            return true;
    }
    return false;
}

// The damaged journal's verdicts not yet taken by the server, in their order: one row at a
// time by id, so that a damaged page loses only the rows on it.
std::vector<VerdictEntry> UnsentVerdicts(const std::string& path) {
    Journal damaged;
    std::vector<VerdictEntry> unsent;
    if (!damaged.OpenReadOnly(path, true))
        return unsent;
    const int64_t last = damaged.LastVerdictId();
    std::vector<VerdictEntry> rows;
    if (last > 0 && last <= MaxLookups) {
        for (int64_t id = 1; id <= last; ++id) {
            if (std::optional<VerdictEntry> row = damaged.Verdict(id))
                rows.push_back(std::move(*row));
        }
    } else {
        rows = damaged.Verdicts();
    }
    for (VerdictEntry& row : rows) {
        if (row.State != SendState::Sent && !CutShort(row))
            unsent.push_back(std::move(row));
    }
    return unsent;
}

} // namespace

std::string DamagedJournalName(const LocalDateTime& at) {
    char name[64];
    std::snprintf(name, sizeof name, "Journal.damaged-%04d%02d%02d-%02d%02d%02d.sqlite", at.Year,
                  at.Month, at.Day, at.Hour, at.Minute, at.Second);
    return name;
}

JournalStart OpenJournalSettingAside(Journal& journal, const std::string& folder,
                                     const LocalDateTime& now) {
    JournalStart start;
    const std::string path = folder + JournalFileName;
    // Checked through a reader first: a writer would checkpoint a WAL into a damaged file,
    // or drop it, as it closes.
    std::string damagedName;
    if (Exists(path)) {
        Journal reader;
        if (!(reader.OpenReadOnly(path) && reader.QuickCheck()) && reader.LastErrorIsDamage()) {
            start.Error = reader.LastError();
            reader.Close();
            damagedName = FreeDamagedName(folder, now);
            if (std::rename(path.c_str(), (folder + damagedName).c_str()) != 0) {
                start.State = JournalStart::Outcome::Off;
                start.Error += std::string("; не переименован: ") + std::strerror(errno);
                return start;
            }
            for (const char* suffix : {"-wal", "-shm"}) {
                if (Exists(path + suffix))
                    std::rename((path + suffix).c_str(), (folder + damagedName + suffix).c_str());
            }
            start.State = JournalStart::Outcome::SetAside;
            start.DamagedName = damagedName;
        }
    }
    if (!journal.Open(path)) {
        start.State = JournalStart::Outcome::Off;
        start.Error = journal.LastError();
        return start;
    }
    if (!damagedName.empty()) {
        for (const VerdictEntry& entry : UnsentVerdicts(folder + damagedName)) {
            if (journal.CarryVerdict(entry) != 0)
                ++start.Carried;
        }
    }
    return start;
}

} // namespace velt
