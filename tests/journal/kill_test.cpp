#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "journal/journal.h"
#include "journal/sqlite_statement.h"
#include "kill_test_verdicts.h"
#include "prodserver_process.h"

namespace velt {
namespace {

using Ms = std::chrono::milliseconds;
using Steady = std::chrono::steady_clock;

constexpr int Verdicts = 100;

// The bench program: started, killed with SIGKILL, started again.
class Child {
public:
    ~Child() { Kill(); }

    void Start(const std::string& folder, const std::string& url, const std::string& ca) {
        Pid = fork();
        if (Pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const std::string count = std::to_string(Verdicts);
            execl(KILL_CHILD_PATH, KILL_CHILD_PATH, folder.c_str(), url.c_str(), ca.c_str(),
                  count.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Readable once the child ends, so that the wait for it is a poll.
        Fd = static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
    }
    bool Running() const { return Pid > 0; }
    // Waits up to `limit` for the child to end by itself; its exit code, or -1 when it
    // still runs.
    int WaitFor(Ms limit) {
        pollfd ended = {Fd, POLLIN, 0};
        if (poll(&ended, 1, static_cast<int>(limit.count())) <= 0)
            return -1;
        return Reap();
    }
    void Kill() {
        if (Pid <= 0)
            return;
        kill(Pid, SIGKILL);
        Reap();
    }

private:
    int Reap() {
        int status = 0;
        waitpid(Pid, &status, 0);
        close(Fd);
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    pid_t Pid = -1;
    int Fd = -1;
};

struct LogRow {
    std::string Text, Fio;
    int64_t Result = 0;
    int Count = 0;
};

// The server's log by serial number, read from its database once it has stopped.
std::map<std::string, LogRow> ServerLog(const std::string& dbFile) {
    std::map<std::string, LogRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    {
        SqliteStatement select(db, "SELECT serial, text, result, fio FROM log ORDER BY id");
        while (select.Ok() && select.Step() == SQLITE_ROW) {
            LogRow& row = rows[select.Text(0)];
            row.Text = select.Text(1);
            row.Result = select.Int(2);
            row.Fio = select.Text(3);
            ++row.Count;
        }
    } // a statement left open would keep the connection from closing
    sqlite3_close(db);
    return rows;
}

// 100 verdicts recorded while the bench is killed at random moments and the server goes
// up, down, stalls and drops its replies after recording: the server ends up with each
// verdict exactly once and the journal marks each sent.
TEST(JournalKill, EveryVerdictReachesTheServerExactlyOnce) {
    TempFolder dir;
    ASSERT_TRUE(test::MakeTestCert(dir.Path(), "server"));
    const std::string dbFile = dir.File("production.db");
    const std::vector<std::string> serverArgs = {
        "--cert", dir.File("server.crt"), "--key", dir.File("server.key"), "--db", dbFile};
    test::ProdServerProcess server;
    ASSERT_TRUE(server.Start(serverArgs));
    const std::string port = std::to_string(server.Port());
    const std::string url = server.Url();
    const auto startServer = [&](const std::string& fault) {
        std::vector<std::string> args = serverArgs;
        args.insert(args.end(), {"--port", port});
        if (!fault.empty())
            args.insert(args.end(), {"--fault", fault});
        return server.Start(args);
    };

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) {
        return Ms(std::uniform_int_distribution<int>(low, high)(random));
    };
    const char* const modes[] = {"", "down", "stall", "commit-then-reset"};

    Child child;
    int kills = 0;
    int faults = 0;
    int exitCode = -1;
    // Chaos for a while, or until the bench is done with all verdicts.
    const auto chaosEnd = Steady::now() + std::chrono::seconds(20);
    auto nextSwitch = Steady::now() + between(300, 1500);
    auto nextKill = Steady::now() + between(200, 1200);
    while (Steady::now() < chaosEnd && exitCode != 0) {
        if (!child.Running())
            child.Start(dir.Path(), url, dir.File("server.crt"));
        const auto next = std::min(nextSwitch, nextKill);
        const auto wait = std::chrono::duration_cast<Ms>(next - Steady::now());
        exitCode = child.WaitFor(std::max(wait, Ms(0)));
        ASSERT_TRUE(exitCode == -1 || exitCode == 0) << "the bench failed: " << exitCode;
        if (exitCode == 0)
            break;
        if (Steady::now() >= nextKill) {
            child.Kill();
            ++kills;
            nextKill = Steady::now() + between(200, 1200);
        }
        if (Steady::now() >= nextSwitch) {
            const std::string mode = modes[std::uniform_int_distribution<int>(0, 3)(random)];
            server.Stop();
            if (mode != "down") {
                ASSERT_TRUE(startServer(mode));
            }
            if (!mode.empty())
                ++faults;
            nextSwitch = Steady::now() + between(300, 1500);
        }
    }
    // The server comes back for good; the bench finishes what is left.
    server.Stop();
    ASSERT_TRUE(startServer(""));
    if (exitCode != 0) {
        if (!child.Running())
            child.Start(dir.Path(), url, dir.File("server.crt"));
        exitCode = child.WaitFor(Ms(120000));
    }
    ASSERT_EQ(exitCode, 0) << "the bench did not get every verdict to the server";
    // Nothing is in flight any more; how the server ends does not matter here.
    server.Stop();

    const std::map<std::string, LogRow> log = ServerLog(dbFile);
    Journal journal;
    ASSERT_TRUE(journal.Open(dir.File(JournalFileName)));
    const std::vector<VerdictEntry> entries = journal.Verdicts();
    int lost = 0;
    int duplicated = 0;
    for (int i = 1; i <= Verdicts; ++i) {
        const VerdictEntry expected = test::KillTestVerdict(i);
        const auto row = log.find(expected.Serial);
        if (row == log.end()) {
            ++lost;
            continue;
        }
        duplicated += row->second.Count - 1;
        EXPECT_EQ(row->second.Text, expected.Text);
        EXPECT_EQ(row->second.Result, expected.Result);
        EXPECT_EQ(row->second.Fio, expected.Fio);
    }
    EXPECT_EQ(log.size(), static_cast<size_t>(Verdicts)); // nothing else arrived
    ASSERT_EQ(entries.size(), static_cast<size_t>(Verdicts));
    for (const VerdictEntry& entry : entries)
        EXPECT_EQ(entry.State, SendState::Sent) << entry.Serial;
    std::cout << "journal: verdicts " << Verdicts << ", kills " << kills << ", server faults "
              << faults << ", lost " << lost << ", duplicated " << duplicated << std::endl;
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
}

} // namespace
} // namespace velt
