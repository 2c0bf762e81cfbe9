#include <gtest/gtest.h>

#include "journal/journal.h"
#include "journal/journal_schema.h"
#include "journal/sqlite_statement.h"
#include "temp_folder.h"

namespace velt {
namespace {

// Whole moments as the clock gives them, the day of the week included.
LocalDateTime At(int day, int hour, int minute) {
    // Adding zero milliseconds leaves the moment unchanged, but it passes through AddMilliseconds.
    // That way At compares equal with the values the journal hands back.
    return AddMilliseconds({2024, 3, day, hour, minute, 0}, 0);
}
// 12 March 2024 08:30. The Verdict helper stamps every entry with this moment.
const LocalDateTime Morning = At(12, 8, 30);

// Builds a verdict from stand 3 with a fixed operator and moment. Result 0 and the "good board"
// text are used unless the caller gives others.
VerdictEntry Verdict(const std::string& serial, int result = 0,
                     const std::string& text = "Плата исправна") {
    VerdictEntry entry;
    entry.At = Morning;
    entry.Stand = 3;
    entry.Fio = "Иванова";
    entry.Serial = serial;
    entry.Result = result;
    entry.Text = text;
    return entry;
}

std::string Pragma(const std::string& file, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string value;
    {
        // The inner scope ends the SqliteStatement before sqlite3_close runs, so the connection is
        // not closed with the query still alive.
        SqliteStatement query(db, (std::string("PRAGMA ") + name).c_str());
        value = query.Step() == SQLITE_ROW ? query.Text(0) : "";
    }
    sqlite3_close(db);
    return value;
}

class JournalTest : public ::testing::Test {
protected:
    // A failed open stops the test here, so no test body runs against a closed journal.
    void SetUp() override { ASSERT_TRUE(Store.Open(File)) << Store.LastError(); }

    // Dir must stay declared before File: members are built in declaration order, and File is
    // computed from Dir.
    TempFolder Dir;
    std::string File = Dir.File(JournalFileName);
    Journal Store;
};

TEST_F(JournalTest, NewJournalHasTheCurrentSchemaInWalMode) {
    EXPECT_EQ(Pragma(File, "user_version"), std::to_string(JournalSchemaVersion));
    EXPECT_EQ(Pragma(File, "journal_mode"), "wal");
}

// A journal written by the first version keeps its entries and gains the new columns.
TEST(JournalSchema, MigratesAnOlderJournalInPlace) {
    TempFolder dir;
    const std::string file = dir.File(JournalFileName);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        std::string error;
        // Builds only the version-1 schema, the starting point for the migration that
        // Journal::Open performs.
        ASSERT_TRUE(MigrateJournal(db, 1, error)) << error;
        // The column list leaves out the newer config columns. State 2 is read back below as
        // SendState::Refused.
        ASSERT_TRUE(SqliteExec(db,
                               "INSERT INTO verdicts(at, stand, fio, serial, result, text, state,"
                               " attempts, last_error) VALUES('2024-03-11 17:00:00', 2, 'Петров',"
                               " '83700001', 1, 'Модем', 2, 3, 'Ошибка 401')",
                               error))
            << error;
        sqlite3_close(db);
    }
    Journal journal;
    ASSERT_TRUE(journal.Open(file)) << journal.LastError();
    EXPECT_EQ(Pragma(file, "user_version"), std::to_string(JournalSchemaVersion));
    const std::vector<VerdictEntry> entries = journal.Verdicts();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Serial, "83700001");
    EXPECT_EQ(entries[0].Text, "Модем");
    EXPECT_EQ(entries[0].State, SendState::Refused);
    EXPECT_EQ(entries[0].Attempts, 3);
    EXPECT_EQ(entries[0].LastError, "Ошибка 401");
    EXPECT_FALSE(entries[0].Config.ReadBack);
    // The tables added by the migration accept rows right away.
    EXPECT_TRUE(journal.AddSelfCheck({0, Morning, "Порт", true, ""}));
    EXPECT_TRUE(journal.AddRun({0, Morning, "83700001", true, false, "Модем", 40000, 5000, {}}));
    // Opening again migrates nothing and loses nothing.
    Journal again;
    // A second Open on an already current file must keep the verdict, self-check and run written
    // above.
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.Verdicts().size(), 1u);
    EXPECT_EQ(again.SelfChecks().size(), 1u);
    EXPECT_EQ(again.Runs().size(), 1u);
}

TEST_F(JournalTest, KeepsEachRunWithItsSteps) {
    // The step fields appear to hold name, outcome, text, start, end and operator milliseconds;
    // the second step's 5200 reads back as OperatorMs.
    RunEntry run{0, Morning, "83700001", true, false, "Индикатор", 41000, 6500, {}};
    run.Steps = {{"Плата", 2, "", 0, 400, 0},
                 {"Проверки", 2, "", 400, 30000, 5200},
                 {"Индикатор", 3, "Индикатор", 30000, 36000, 1300}};
    ASSERT_TRUE(Store.AddRun(run)) << Store.LastError();
    // A run with no verdict and a single step with outcome 4 shows that a bench fault is stored
    // too.
    ASSERT_TRUE(Store.AddRun({0,
                              Morning,
                              "83700002",
                              false,
                              false,
                              "",
                              3000,
                              0,
                              {{"Плата", 4, "Стенд: нет ответа платы (SN)", 0, 3000, 0}}}));
    const std::vector<RunEntry> runs = Store.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Serial, "83700001");
    EXPECT_EQ(runs[0].Fault, "Индикатор");
    EXPECT_EQ(runs[0].BoardMs, 41000);
    EXPECT_EQ(runs[0].OperatorMs, 6500);
    EXPECT_FALSE(runs[1].Verdict);
    // Steps are fetched by the run's id and come back in the order they were added.
    const std::vector<RunStepEntry> steps = Store.RunSteps(runs[0].Id);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].Name, "Проверки");
    EXPECT_EQ(steps[1].OperatorMs, 5200);
    EXPECT_EQ(steps[2].Outcome, 3);
    EXPECT_EQ(steps[2].Text, "Индикатор");
    EXPECT_EQ(steps[2].StartMs, 30000);
    EXPECT_EQ(Store.RunSteps(runs[1].Id)[0].Text, "Стенд: нет ответа платы (SN)");
}

TEST(JournalSchema, RefusesAJournalOfANewerProgram) {
    TempFolder dir;
    const std::string file = dir.File(JournalFileName);
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        std::string error;
        // The raw schema is set to version 99. After the refused Open, user_version still reads
        // 99, which shows the journal tried no migration on a newer file.
        SqliteExec(db, "CREATE TABLE future(x); PRAGMA user_version = 99;", error);
        sqlite3_close(db);
    }
    Journal journal;
    EXPECT_FALSE(journal.Open(file));
    EXPECT_NE(journal.LastError().find("более новой версией"), std::string::npos);
    EXPECT_EQ(Pragma(file, "user_version"), "99");
}

TEST_F(JournalTest, KeepsEveryFieldOfAVerdict) {
    VerdictEntry entry = Verdict("83700005", 1, "Нет связи с модемом");
    entry.Config.Answers = {{"VE", "GTRX-101"}, {"SN", "83700005"}, {"SV", "a=b"}};
    entry.Config.ClockOffsetSeconds = -42;
    entry.Config.ReadBack = true;
    // A non-zero id is returned only on success. Every config field is expected back unchanged,
    // including a negative clock offset.
    const int64_t id = Store.AddVerdict(entry);
    ASSERT_GT(id, 0);
    const std::optional<VerdictEntry> stored = Store.Verdict(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->At, Morning);
    EXPECT_EQ(stored->Stand, 3);
    EXPECT_EQ(stored->Fio, "Иванова");
    EXPECT_EQ(stored->Result, 1);
    EXPECT_EQ(stored->Text, "Нет связи с модемом");
    EXPECT_EQ(stored->Config.Answers, entry.Config.Answers);
    EXPECT_EQ(stored->Config.ClockOffsetSeconds, -42);
    EXPECT_TRUE(stored->Config.ReadBack);
    // A new verdict starts queued, with no attempts and no SentAt.
    EXPECT_EQ(stored->State, SendState::Queued);
    EXPECT_EQ(stored->Attempts, 0);
    EXPECT_FALSE(stored->SentAt);

    // A verdict with a default Config reads back with ReadBack false and an empty clock offset.
    const int64_t unread = Store.AddVerdict(Verdict("83700006"));
    EXPECT_FALSE(Store.Verdict(unread)->Config.ReadBack);
    EXPECT_FALSE(Store.Verdict(unread)->Config.ClockOffsetSeconds);
}

TEST_F(JournalTest, SendStateTransitions) {
    const LocalDateTime attempt = At(12, 8, 31);
    const int64_t id = Store.AddVerdict(Verdict("1"));
    EXPECT_STREQ(SendStateText(Store.Verdict(id)->State), "в очереди");
    EXPECT_EQ(Store.UnsentCount(), 1);

    // The attempt is counted and marked in doubt before any answer exists. The next step then
    // shows MarkFailed clearing the doubt while keeping the entry queued.
    ASSERT_TRUE(Store.MarkAttempt(id, attempt));
    VerdictEntry e = *Store.Verdict(id);
    EXPECT_TRUE(e.InDoubt); // on record before the request leaves
    EXPECT_EQ(e.AttemptAt, attempt);
    EXPECT_EQ(e.Attempts, 1);

    ASSERT_TRUE(Store.MarkFailed(id, "Нет связи с сервером", false));
    e = *Store.Verdict(id);
    EXPECT_FALSE(e.InDoubt);
    EXPECT_EQ(e.LastError, "Нет связи с сервером");
    EXPECT_EQ(e.State, SendState::Queued);

    ASSERT_TRUE(Store.MarkAttempt(id, attempt));
    // A refusal takes the verdict out of the unsent count and out of NextQueued. Attempts stands
    // at 2, one for each MarkAttempt.
    ASSERT_TRUE(Store.MarkRefused(id, "Ошибка 401"));
    e = *Store.Verdict(id);
    EXPECT_STREQ(SendStateText(e.State), "отклонено");
    EXPECT_EQ(e.Attempts, 2);
    EXPECT_FALSE(e.InDoubt);
    EXPECT_EQ(Store.UnsentCount(), 0);
    EXPECT_FALSE(Store.MarkSent(id, attempt)); // only a queued entry goes out
    EXPECT_FALSE(Store.NextQueued(0));

    // Requeue works only from Refused. After MarkSent, LastError is cleared, and a further
    // MarkAttempt on the sent entry is refused.
    ASSERT_TRUE(Store.Requeue(id));
    EXPECT_FALSE(Store.Requeue(id)); // only a refused one comes back
    ASSERT_TRUE(Store.MarkAttempt(id, attempt));
    ASSERT_TRUE(Store.MarkSent(id, attempt));
    e = *Store.Verdict(id);
    EXPECT_STREQ(SendStateText(e.State), "отправлено");
    EXPECT_EQ(e.SentAt, attempt);
    EXPECT_FALSE(e.InDoubt);
    EXPECT_TRUE(e.LastError.empty());
    EXPECT_FALSE(Store.MarkAttempt(id, attempt));
}

TEST_F(JournalTest, QueueInOrderAndListsByPeriodAndSerial) {
    const int64_t a = Store.AddVerdict(Verdict("83700001"));
    VerdictEntry later = Verdict("83700012");
    later.At = {2024, 3, 12, 21, 0, 0};
    const int64_t b = Store.AddVerdict(later);
    const int64_t c = Store.AddVerdict(Verdict("83700002"));
    // NextQueued follows id order, not At. Entry b is dated 21:00, yet it still comes between a
    // and c.
    EXPECT_EQ(Store.NextQueued(0)->Id, a);
    EXPECT_EQ(Store.NextQueued(a)->Id, b);
    EXPECT_EQ(Store.NextQueued(b)->Id, c);
    EXPECT_FALSE(Store.NextQueued(c));

    EXPECT_EQ(Store.Verdicts().size(), 3u);
    // The from-moment 20:00 leaves only the 21:00 entry.
    EXPECT_EQ(Store.Verdicts(LocalDateTime{2024, 3, 12, 20, 0, 0}).size(), 1u);
    // The serial filter matches inside the serial. "00012" finds only 83700012, while "8370000"
    // finds 83700001 and 83700002 but not 83700012.
    EXPECT_EQ(Store.Verdicts({}, "00012").size(), 1u);
    EXPECT_EQ(Store.Verdicts({}, "8370000").size(), 2u);
    EXPECT_EQ(Store.VerdictsFor("83700001").size(), 1u);

    // Two prints of one label. The one with an empty error counts as printed, the other keeps its
    // error and template.
    ASSERT_TRUE(Store.AddLabel({0, Morning, "83700001", "Шильдик.fr3", "Label70x40", ""}));
    ASSERT_TRUE(
        Store.AddLabel({0, Morning, "83700001", "Шильдик.fr3", "Label70x40", "нет бумаги"}));
    const std::vector<LabelEntry> labels = Store.LabelsFor("83700001");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[0].Printed());
    EXPECT_EQ(labels[1].Error, "нет бумаги");
    EXPECT_EQ(labels[1].Template, "Шильдик.fr3");
    // Both labels are dated 12 March, so a period starting on 13 March finds none.
    EXPECT_TRUE(Store.Labels(LocalDateTime{2024, 3, 13, 0, 0, 0}).empty());
}

} // namespace
} // namespace velt
