/*
 * Runs the self-check end to end against a real prodserver process and a private CUPS instance,
 * and also unit-checks the judging thresholds, the journal hand-off and the runner's stop. The
 * SelfCheck fixture shares one certificate folder and one CUPS across the whole suite, while each
 * test gets its own data folder, server process and input. A test that needs a live server must
 * call StartServer before Run, because StartServer writes the server URL and CA file into Input.
 * Run gathers each reported line into a map by item, keeping the reasons in Reasons, and
 * ExpectOnly then compares that map with the items a test expects not to be green.
 */
#include "selfcheck/self_check_journal.h"
#include "selfcheck/self_check_rules.h"
#include "selfcheck/self_check_runner.h"

#include "cups_queues.h"
#include "label_test_support.h"
#include "prodserver_process.h"
#include "read_only_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace velt {
namespace {

using Levels = std::map<std::string, CheckLevel>;

// Turns a level into a word so that EXPECT_EQ failures print a name instead of a number; any level
// other than Green or Amber prints as "red".
const char* LevelName(CheckLevel level) {
    return level == CheckLevel::Green ? "green" : level == CheckLevel::Amber ? "amber" : "red";
}

// One bench as a self-check row: a prodserver, the private CUPS, a data folder.
class SelfCheck : public ::testing::Test {
protected:
    // Runs once per suite, so every test shares these certificates and the CUPS queues, and no
    // test may leave a queue changed.
    static void SetUpTestSuite() {
        Certs = new TempFolder;
        // The client reads the CA file also while its files are another user's.
        ::chmod(Certs->Path().c_str(), 0755);
        ASSERT_TRUE(test::MakeTestCert(Certs->Path(), "server"));
        // The "short" certificate is the one CertificateExpiringInTenDays expects to be judged
        // amber with 10 days left.
        ASSERT_TRUE(test::MakeTestCert(Certs->Path(), "short", 10));
        Cups.Start("VeltCheck");
    }
    static void TearDownTestSuite() {
        Cups.Stop();
        delete Certs;
    }
    // A non-empty skip reason means CUPS cannot run here, so the test is skipped; otherwise a CUPS
    // that failed to start fails the test with its error.
    void SetUp() override {
        if (!Cups.SkipReason().isEmpty())
            GTEST_SKIP() << Cups.SkipReason().toStdString();
        ASSERT_TRUE(Cups.Started()) << Cups.StartError().toStdString();
    }

    // The database goes into this test's own Data folder, and any extra flags come after the fixed
    // ones. On success, Input trusts exactly the certificate the server serves, so a test that
    // wants a mismatch overrides CaFile afterwards, as CertificateNotTrusted does.
    bool StartServer(const std::string& cert, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--cert", Certs->File(cert + ".crt"),
                                         "--key",  Certs->File(cert + ".key"),
                                         "--db",   Data.File("prod.db")};
        args.insert(args.end(), extra.begin(), extra.end());
        // Set before Start as well, so Input still carries the server's URL when Start fails and
        // the function returns early.
        Input.Server.Url = Server.Url();
        if (!Server.Start(args))
            return false;
        Input.Server.Url = Server.Url();
        Input.Server.CaFile = Certs->File(cert + ".crt");
        return true;
    }

    // Every line of a run by item; each item once.
    Levels Run() {
        // The stop flag stays false, so the check always runs to its end. The callback fails on an
        // item reported twice and on any non-green line without a hint, and Reasons keeps each
        // item's reason for later failure messages.
        Levels levels;
        std::atomic<bool> stop{false};
        RunSelfCheck(
            Input,
            [&](const CheckLine& line) {
                EXPECT_EQ(levels.count(line.Item), 0u) << line.Item;
                levels[line.Item] = line.Level;
                if (line.Level != CheckLevel::Green) {
                    EXPECT_FALSE(line.Hint.empty()) << line.Item;
                }
                Reasons[line.Item] = line.Reason;
            },
            stop);
        return levels;
    }

    // All items green but those named.
    void ExpectOnly(const Levels& levels, const Levels& notGreen) {
        // Every reported item is checked, so an item that went amber or red but is absent from
        // notGreen fails. Both levels pass through LevelName so the message shows words.
        for (const auto& [item, level] : levels) {
            const auto wanted = notGreen.find(item);
            const CheckLevel expected =
                wanted == notGreen.end() ? CheckLevel::Green : wanted->second;
            EXPECT_EQ(LevelName(level), std::string(LevelName(expected)))
                << item << ": " << Reasons[item];
        }
        // The opposite case: an item expected to be non-green that produced no line at all.
        for (const auto& [item, level] : notGreen)
            EXPECT_EQ(levels.count(item), 1u) << "no line " << item;
    }

    // Gives a short 2 s connect and 5 s total timeout, so a down server fails quickly, and a
    // single printer, the first private queue. The server URL stays unset until StartServer.
    SelfCheckInput DefaultInput() {
        SelfCheckInput input;
        input.Link.Device = "/dev/null";
        input.Printers = {Cups.QueueA.toStdString()};
        input.Server.ConnectTimeoutMs = 2000;
        input.Server.TotalTimeoutMs = 5000;
        input.DataFolder = Data.Path();
        return input;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite, so it lives exactly as long as
    // the suite.
    static TempFolder* Certs;
    static test::CupsQueues Cups;
    TempFolder Data;
    test::ProdServerProcess Server;
    // Declared after Data, so DefaultInput reads Data.Path() from a folder that is already
    // constructed; moving this member above Data would break that.
    SelfCheckInput Input = DefaultInput();
    // The reason of each item from the latest Run, used only in failure messages and reason
    // checks.
    std::map<std::string, std::string> Reasons;
};
TempFolder* SelfCheck::Certs = nullptr;
test::CupsQueues SelfCheck::Cups;

TEST_F(SelfCheck, AllGreen) {
    ASSERT_TRUE(StartServer("server"));
    const Levels levels = Run();
    ExpectOnly(levels, {});
    // These fixed item names must each appear exactly once. The printer line carries the queue
    // name, so it is checked separately below.
    for (const char* item : {"Связь с платой", "Сервер: связь", "Сервер: сертификат",
                             "Сервер: пароль", "Часы ПК", "Папка данных"})
        EXPECT_EQ(levels.count(item), 1u) << item;
    EXPECT_EQ(levels.count("Принтер «" + Cups.QueueA.toStdString() + "»"), 1u);
}

// QueueB is made to reject jobs only for the run and is made to accept again before any
// expectation, so later tests in the shared CUPS find it accepting.
TEST_F(SelfCheck, PrinterMissingAndQueueNotAcceptingJobs) {
    ASSERT_TRUE(StartServer("server"));
    ASSERT_EQ(test::RunTool("cupsreject", {Cups.QueueB}), 0);
    // Two different failures side by side: a queue CUPS does not know and an existing queue that
    // rejects jobs. Both are red but carry different reasons.
    Input.Printers = {"NoSuchQueue", Cups.QueueB.toStdString()};
    const Levels levels = Run();
    ASSERT_EQ(test::RunTool("cupsaccept", {Cups.QueueB}), 0);
    ExpectOnly(levels, {{"Принтер «NoSuchQueue»", CheckLevel::Red},
                        {"Принтер «" + Cups.QueueB.toStdString() + "»", CheckLevel::Red}});
    EXPECT_EQ(Reasons["Принтер «NoSuchQueue»"], "принтер не установлен");
    EXPECT_EQ(Reasons["Принтер «" + Cups.QueueB.toStdString() + "»"], "не принимает задания");
}

TEST_F(SelfCheck, ServerDown) {
    // No server is started; the URL points at a port with nothing listening. The clock item is
    // expected amber, and the certificate and password items green.
    Input.Server.Url = "https://127.0.0.1:" + std::to_string(test::UnusedPort());
    ExpectOnly(Run(), {{"Сервер: связь", CheckLevel::Red}, {"Часы ПК", CheckLevel::Amber}});
}

TEST_F(SelfCheck, WrongPassword) {
    ASSERT_TRUE(StartServer("server"));
    // Only the password item may turn red; the connection, certificate and clock items are
    // expected to stay green.
    Input.Server.Password = "wrong";
    ExpectOnly(Run(), {{"Сервер: пароль", CheckLevel::Red}});
}

TEST_F(SelfCheck, CertificateExpiringInTenDays) {
    ASSERT_TRUE(StartServer("short"));
    // The certificate is validated against its own CA but is 10 days from expiry, which gives
    // amber; Thresholds shows that 30 days left is still green.
    ExpectOnly(Run(), {{"Сервер: сертификат", CheckLevel::Amber}});
    EXPECT_EQ(Reasons["Сервер: сертификат"], "проверен, действует ещё 10 дн.");
}

TEST_F(SelfCheck, CertificateNotTrusted) {
    ASSERT_TRUE(StartServer("short"));
    // The client now trusts server.crt while the server presents the "short" certificate, so
    // validation fails (red), and the clock item is amber as in ServerDown.
    Input.Server.CaFile = Certs->File("server.crt");
    ExpectOnly(Run(), {{"Сервер: сертификат", CheckLevel::Red}, {"Часы ПК", CheckLevel::Amber}});
}

TEST_F(SelfCheck, ServerClockOff) {
    struct Case {
        int skew;
        CheckLevel level;
    };
    // The skew sign does not matter, only its size, as in Thresholds: 200 s is over the 120 s red
    // limit, and 60 s is between 30 and 120, which gives amber.
    for (const Case c : {Case{200, CheckLevel::Red}, Case{-60, CheckLevel::Amber}}) {
        SCOPED_TRACE(c.skew);
        ASSERT_TRUE(StartServer("server", {"--clock-skew", std::to_string(c.skew)}));
        ExpectOnly(Run(), {{"Часы ПК", c.level}});
        // Stopped at the end of each round so that the next StartServer launches a fresh process
        // with the new skew.
        Server.Stop();
    }
}

TEST_F(SelfCheck, DataFolderReadOnly) {
    ASSERT_TRUE(StartServer("server"));
    Levels levels;
    {
        // The block keeps readOnly alive for the run only, so its effect on Data.Path() ends
        // before the expectations and before Data is torn down.
        const ReadOnlyFolder readOnly(Data.Path());
        levels = Run();
    }
    ExpectOnly(levels, {{"Папка данных", CheckLevel::Red}});
}

TEST(SelfCheckRules, Thresholds) {
    ServerProbe server;
    server.Reachable = true;
    server.CredentialsAccepted = true;
    server.LocalDate = 1'000'000'000;
    // 30 days ahead of the local time, that is 2,592,000 s, which lines[1] must judge green.
    server.CertificateExpiry = server.LocalDate + 30 * 86400;
    struct Case {
        const char* name;
        int64_t clockOffset;
        CheckLevel clock;
    };
    for (const Case c :
         {Case{"InStep", 0, CheckLevel::Green}, Case{"At30", 30, CheckLevel::Green},
          Case{"Over30", -31, CheckLevel::Amber}, Case{"At120", 120, CheckLevel::Amber},
          Case{"Over120", 121, CheckLevel::Red}}) {
        // ServerDate trails LocalDate by the offset: 121 gives 999,999,879. The cases show that 30
        // and 120 are still inside their bands, and that -31 falls into amber like +31 would, so
        // the limits apply to the size of the offset.
        server.ServerDate = server.LocalDate - c.clockOffset;
        const std::vector<CheckLine> lines = JudgeServer(server);
        // JudgeServer yields four lines; index 1 is the certificate line and index 3 is the clock
        // line.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1].Level, CheckLevel::Green) << "30 days left";
        EXPECT_EQ(lines[3].Level, c.clock) << c.name;
    }
    FolderProbe folder;
    folder.Writable = true;
    folder.FreeKnown = true;
    // FolderRedBytes is the smallest free size still judged green; one byte less is red.
    folder.FreeBytes = FolderRedBytes - 1;
    EXPECT_EQ(JudgeFolder("/data", folder).Level, CheckLevel::Red);
    folder.FreeBytes = FolderRedBytes;
    EXPECT_EQ(JudgeFolder("/data", folder).Level, CheckLevel::Green);
    LinkProbe link;
    link.Target.Open = true; // the window's own link: no second connection to the bridge
    // An open link that is not online is judged amber; online, it turns green.
    EXPECT_EQ(JudgeLink(link).Level, CheckLevel::Amber);
    link.Target.Online = true;
    EXPECT_EQ(JudgeLink(link).Level, CheckLevel::Green);
    // Zero waiting journal records is green, and three is amber.
    EXPECT_EQ(JudgeJournal(0).Level, CheckLevel::Green);
    EXPECT_EQ(JudgeJournal(3).Level, CheckLevel::Amber);
}

// The journal's waiting verdicts are one line of the check, and the finished check is
// journaled line by line: amber passes with its remark, red fails.
TEST(SelfCheckJournal, WaitingVerdictsAreCheckedAndTheResultIsJournaled) {
    TempFolder data;
    Journal journal;
    ASSERT_TRUE(journal.Open(data.File("Journal.sqlite"))) << journal.LastError();
    VerdictEntry verdict;
    verdict.Serial = "83700001";
    // A non-zero return means the entry was added. Adding the same entry twice leaves two unsent
    // records, which the "Журнал" line must report.
    ASSERT_NE(journal.AddVerdict(verdict), 0);
    ASSERT_NE(journal.AddVerdict(verdict), 0);

    SelfCheckInput input;
    input.Link.Device = "/dev/null";
    // Nothing listens on this port, and the short 500/1000 ms timeouts keep the failing server
    // probe brief.
    input.Server.Url = "https://127.0.0.1:" + std::to_string(test::UnusedPort());
    input.Server.ConnectTimeoutMs = 500;
    input.Server.TotalTimeoutMs = 1000;
    input.DataFolder = data.Path();
    // Read during RunSelfCheck through the captured reference, so the count comes from the journal
    // as it stands at that moment.
    input.JournalWaiting = [&journal] { return journal.UnsentCount(); };
    std::vector<CheckLine> lines;
    std::atomic<bool> stop{false};
    RunSelfCheck(
        input, [&](const CheckLine& line) { lines.push_back(line); }, stop);
    const auto waiting = std::find_if(lines.begin(), lines.end(),
                                      [](const CheckLine& l) { return l.Item == "Журнал"; });
    ASSERT_NE(waiting, lines.end());
    EXPECT_EQ(waiting->Level, CheckLevel::Amber);
    EXPECT_EQ(waiting->Reason, "2 записей ждут отправки");

    // A fixed local time is passed in, so the stored entries do not depend on the clock.
    const LocalDateTime at{2026, 12, 13, 8, 0, 0, 0, 0};
    ASSERT_TRUE(JournalSelfCheck(journal, lines, at));
    const std::vector<SelfCheckEntry> stored = journal.SelfChecks();
    // One stored entry per check line, in the same order. Passed is false only for red lines, so
    // amber lines pass, and Detail must begin with the line's reason (rfind at position 0).
    ASSERT_EQ(stored.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].Item);
        EXPECT_EQ(stored[i].Name, lines[i].Item);
        EXPECT_EQ(stored[i].Passed, lines[i].Level != CheckLevel::Red);
        EXPECT_EQ(stored[i].Detail.rfind(lines[i].Reason, 0), 0u) << stored[i].Detail;
    }
}

TEST(SelfCheckRunnerStop, AStalledServerDoesNotHoldTheRunnerUp) {
    TempFolder certs;
    ASSERT_TRUE(test::MakeTestCert(certs.Path(), "server"));
    test::ProdServerProcess server;
    // The "stall" fault leaves the server's request hanging, and the database is placed in the
    // certificate folder.
    ASSERT_TRUE(server.Start({"--cert", certs.File("server.crt"), "--key", certs.File("server.key"),
                              "--db", certs.File("prod.db"), "--fault", "stall"}));
    SelfCheckInput input;
    input.Link.Online = true;
    input.Server.Url = server.Url();
    input.Server.CaFile = certs.File("server.crt");
    // Ten minutes, so the request cannot time out during the test; only stopping the runner can
    // end it.
    input.Server.TotalTimeoutMs = 600000;
    input.DataFolder = certs.Path();

    std::mutex mutex;
    std::condition_variable changed;
    int lines = 0;
    bool done = false;
    {
        SelfCheckRunner runner;
        runner.Start(
            input,
            [&](const CheckLine&) {
                std::lock_guard lock(mutex);
                ++lines;
                changed.notify_all();
            },
            [&] { done = true; });
        std::unique_lock lock(mutex);
        // Waits under the mutex for the first line, so the runner is surely inside the stalled
        // server request when the block ends.
        changed.wait(lock, [&] { return lines >= 1; }); // the link line; the server stalls
    } // the runner's destructor stops it within the stalled request
    // The test returns only once the runner's destructor does. done staying false shows that the
    // finished callback did not run for the stopped check.
    EXPECT_FALSE(done);
}

} // namespace
} // namespace velt
