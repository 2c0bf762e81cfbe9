// A journal that cannot be used at start: set aside with its unsent verdicts carried over
// when it is damaged, left alone (the journal off) when the folder or the disk is at fault.
#include <gtest/gtest.h>

#include "journal/journal_start.h"
#include "journal/verdict_recorder.h"
#include "journal/verdict_sender.h"
#include "read_only_folder.h"
#include "temp_folder.h"

#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace velt {
namespace {

const LocalDateTime Now{2026, 12, 13, 16, 5, 9};
constexpr int Count = 300;

// 300 verdicts over many pages: every third sent, one refused, one in doubt.
std::map<std::string, VerdictEntry> FillJournal(const std::string& file) {
    Journal journal;
    EXPECT_TRUE(journal.Open(file)) << journal.LastError();
    std::map<std::string, VerdictEntry> unsent;
    for (int i = 1; i <= Count; ++i) {
        VerdictEntry entry;
        entry.At = Now;
        entry.Serial = std::to_string(83700000 + i);
        entry.Fio = "Иванова";
        entry.Result = i % 2;
        entry.Text = std::string(200, 'x');
        const int64_t id = journal.AddVerdict(entry);
        if (i % 3 == 0) {
            journal.MarkSent(id, Now);
            continue;
        }
        if (i == 7)
            journal.MarkRefused(id, "Ошибка 401");
        if (i == 8)
            journal.MarkAttempt(id, Now);
        unsent[entry.Serial] = *journal.Verdict(id);
    }
    journal.AddLabel({0, Now, "83700001", "Этикетка", "Label70x40", ""});
    return unsent;
}

void Damage(const std::string& file, off_t at, size_t length) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string garbage(length, '\xa5');
    ASSERT_EQ(::pwrite(fd, garbage.data(), garbage.size(), at), static_cast<ssize_t>(length));
    ::close(fd);
}

off_t SizeOf(const std::string& file) {
    return static_cast<off_t>(ReadWholeFile(file).size());
}

struct DamageCase {
    const char* Name;
    std::function<void(const std::string& file)> Spoil;
    bool SomeCarried; // some rows are still readable
};

class DamagedJournal : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedJournal, SetAsideWithItsReadableUnsentVerdicts) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    const std::string file = folder + JournalFileName;
    const std::map<std::string, VerdictEntry> unsent = FillJournal(file);
    GetParam().Spoil(file);
    const std::string spoilt = ReadWholeFile(file);

    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
    EXPECT_EQ(start.State, JournalStart::Outcome::SetAside) << start.Error;
    EXPECT_EQ(start.DamagedName, "Journal.damaged-20261213-160509.sqlite");
    // The damaged file is kept as it was found.
    EXPECT_EQ(ReadWholeFile(folder + start.DamagedName), spoilt);

    // A new journal, whole, that takes verdicts.
    EXPECT_TRUE(journal.QuickCheck()) << journal.LastError();
    const std::vector<VerdictEntry> carried = journal.Verdicts();
    EXPECT_EQ(start.Carried, static_cast<int>(carried.size()));
    if (GetParam().SomeCarried) {
        EXPECT_GT(start.Carried, 0);
    }
    EXPECT_TRUE(journal.Labels().empty());
    for (const VerdictEntry& entry : carried) {
        SCOPED_TRACE(entry.Serial);
        const auto original = unsent.find(entry.Serial);
        ASSERT_NE(original, unsent.end()) << "a verdict the server took came back";
        EXPECT_EQ(entry.State, original->second.State);
        EXPECT_EQ(entry.InDoubt, original->second.InDoubt);
        EXPECT_EQ(entry.Attempts, original->second.Attempts);
        EXPECT_EQ(entry.AttemptAt, original->second.AttemptAt);
        EXPECT_EQ(entry.LastError, original->second.LastError);
        EXPECT_EQ(entry.Text, original->second.Text);
    }
    // In the journal's order.
    for (size_t i = 1; i < carried.size(); ++i) {
        EXPECT_LT(carried[i - 1].Serial, carried[i].Serial);
    }
    EXPECT_NE(journal.AddVerdict(carried.empty() ? VerdictEntry{} : carried.front()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, DamagedJournal,
    testing::Values(DamageCase{"Truncated",
                               [](const std::string& file) {
                                   ASSERT_EQ(::truncate(file.c_str(), SizeOf(file) / 2 + 100), 0);
                               },
                               true},
                    DamageCase{"Garbage",
                               [](const std::string& file) {
                                   WriteWholeFile(file, std::string(20000, '\x5a'));
                               },
                               false},
                    // A page in the middle of the table's rows.
                    DamageCase{"DamagedPage",
                               [](const std::string& file) {
                                   Damage(file, (SizeOf(file) / 4096 / 2) * 4096, 4096);
                               },
                               true}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.Name; });

// Most of a journal with one bad page comes over: only the rows on it are lost.
TEST(DamagedJournalPage, LosesOnlyTheRowsOnThePage) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    const std::string file = folder + JournalFileName;
    const size_t unsent = FillJournal(file).size();
    Damage(file, (SizeOf(file) / 4096 / 2) * 4096, 4096);
    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
    ASSERT_EQ(start.State, JournalStart::Outcome::SetAside);
    // A 4 KiB page holds under twenty of these rows.
    EXPECT_GE(start.Carried, static_cast<int>(unsent) - 20);
}

TEST(DamagedJournalFiles, WalAndShmGoWithIt) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    const std::string file = folder + JournalFileName;
    WriteWholeFile(file, std::string(8192, '\x5a'));
    WriteWholeFile(file + "-wal", "wal");
    WriteWholeFile(file + "-shm", "shm");
    // A file set aside in the same second is not overwritten.
    WriteWholeFile(folder + DamagedJournalName(Now), "earlier");
    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
    ASSERT_EQ(start.State, JournalStart::Outcome::SetAside);
    EXPECT_EQ(start.DamagedName, "Journal.damaged-20261213-160509-2.sqlite");
    EXPECT_EQ(ReadWholeFile(folder + DamagedJournalName(Now)), "earlier");
    EXPECT_EQ(ReadWholeFile(folder + start.DamagedName + "-wal"), "wal");
    EXPECT_TRUE(FileExists(folder + start.DamagedName + "-shm"));
    EXPECT_EQ(start.Carried, 0);
    EXPECT_TRUE(journal.QuickCheck());
}

TEST(JournalStartOk, AWholeJournalIsOpenedAsItIs) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    const size_t unsent = FillJournal(folder + JournalFileName).size();
    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
    EXPECT_EQ(start.State, JournalStart::Outcome::Opened);
    EXPECT_TRUE(start.DamagedName.empty());
    EXPECT_EQ(journal.UnsentCount(), static_cast<int>(unsent) - 1); // less the refused one
    EXPECT_EQ(journal.Verdicts().size(), static_cast<size_t>(Count));
}

// A program killed with verdicts in the WAL leaves a whole journal: it opens as it is,
// with every verdict, the WAL's included.
TEST(JournalStartOk, KilledProgramsJournalIsWhole) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* journal = new Journal; // never closed: the WAL stays as a kill leaves it
        if (!journal->Open(folder + JournalFileName))
            ::_exit(1);
        for (int i = 0; i < 10; ++i)
            journal->AddVerdict(VerdictEntry{});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(FileExists(folder + JournalFileName + "-wal"));
    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
    EXPECT_EQ(start.State, JournalStart::Outcome::Opened) << start.Error;
    EXPECT_EQ(journal.UnsentCount(), 10);
}

// A journal of a newer program is not damaged: it is left for that program.
TEST(JournalStartOff, NewerJournalLeftAlone) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    const std::string file = folder + JournalFileName;
    FillJournal(file);
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
    EXPECT_EQ(start.State, JournalStart::Outcome::Off);
    EXPECT_TRUE(start.DamagedName.empty());
    EXPECT_NE(start.Error.find("более новой версией"), std::string::npos) << start.Error;
    EXPECT_TRUE(FileExists(file));
}

// No journal in a read-only folder: off, nothing renamed; once the folder can be
// written, the next recording opens it.
TEST(JournalStartOff, ReadOnlyFolderThenWritable) {
    TempFolder dir;
    const std::string folder = dir.Path() + "/";
    Journal journal;
    {
        ReadOnlyFolder readOnly(dir.Path());
        const JournalStart start = OpenJournalSettingAside(journal, folder, Now);
        EXPECT_EQ(start.State, JournalStart::Outcome::Off);
        EXPECT_TRUE(start.DamagedName.empty());
        EXPECT_FALSE(start.Error.empty());
        EXPECT_FALSE(journal.EnsureOpen());
    }
    EXPECT_TRUE(journal.EnsureOpen()) << journal.LastError();
    EXPECT_NE(journal.AddVerdict(VerdictEntry{}), 0);
}

// With no journal, "Записать" goes to the server at once and says the journal is off;
// what the server did not take is an error, nothing is kept for later.
TEST(RecordWithoutJournal, SendsDirectlyAndSaysSo) {
    Journal journal; // never opened
    class NoLink : public VerdictLink {
        AttemptResult Send(const VerdictEntry&) override { return {}; }
        std::optional<bool> FindInLog(const VerdictEntry&, const LocalDateTime&) override {
            return std::nullopt;
        }
        void Interrupt(bool) override {}
    } link;
    VerdictSender sender(journal, link);
    ServerConfig config;
    config.Url = "https://127.0.0.1:1"; // nothing listens there
    config.ConnectTimeoutMs = 2000;
    ProductionServer direct(config);
    VerdictEntry entry;
    entry.Serial = "83700001";
    const RecordMessage message = RecordVerdict(journal, sender, direct, entry);
    EXPECT_TRUE(message.JournalOff);
    EXPECT_TRUE(message.IsError);
    EXPECT_FALSE(message.Safe);
    EXPECT_EQ(message.EntryId, 0);
    EXPECT_NE(message.Text.find(JournalOffText), std::string::npos) << message.Text;
}

} // namespace
} // namespace velt
