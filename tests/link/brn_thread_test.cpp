#include "link/brn_thread.h"
#include "link/process_state.h"
#include "loopback_listener.h"
#include "recording_window.h"
#include "scripted_peer.h"
#include "storage/app_folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace velt {
namespace {

using test::InlinePost;
using test::RecordingWindow;
using test::ScriptedPeer;

const std::string Announcement = "GTRX-101 $VEL 2.3\x1b";

// Answers the handshake and every query with its own key.
std::string AnsweringBoard(const std::string& request) {
    if (request == "@OK")
        return "$TEST\x1b";
    if (request.size() >= 3 && request[0] == '@')
        return "$" + request.substr(1, 2) + "=" + request.substr(1, 2) + "\x1b";
    return "";
}

class WorkerTest : public testing::Test {
protected:
    void TearDown() override {
        if (Worker)
            Worker->Stop();
    }

    void Start(ScriptedPeer::Script script, bool tcp = false, int32_t timeoutMs = 200) {
        Peer =
            tcp ? ScriptedPeer::OnTcp(std::move(script)) : ScriptedPeer::OnPty(std::move(script));
        ASSERT_TRUE(Peer);
        Worker = tcp ? std::make_unique<TBrnThread>(Window, InlinePost(), Peer->Port(),
                                                    " 127.0.0.1 ", timeoutMs, "")
                     : std::make_unique<TBrnThread>(Window, InlinePost(), 0, "", timeoutMs,
                                                    Peer->DevicePath());
        Worker->Start();
        ASSERT_TRUE(WaitState(StateWaitingBoard));
    }

    bool WaitState(int32_t state) {
        return ScriptedPeer::WaitUntil([&] { return Worker->State == state; });
    }

    // Announces the board and waits until the start-up queries have been answered.
    void BringUp() {
        Peer->Send(Announcement);
        ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Window.Count("answer") >= 10; }));
    }

    RecordingWindow Window;
    std::unique_ptr<ScriptedPeer> Peer;
    std::unique_ptr<TBrnThread> Worker;
};

TEST_F(WorkerTest, HandshakeQueuesTheStartUpQueriesOnceInOrder) {
    ASSERT_NO_FATAL_FAILURE(Start(AnsweringBoard));
    ASSERT_NO_FATAL_FAILURE(BringUp());
    EXPECT_TRUE(Worker->Ready);
    const std::vector<std::string> expected = {"@OK",  "@VE?", "@PO?", "@CV?", "@CS?", "@CW?",
                                               "@TM?", "@PD?", "@SN?", "@SV?", "@SP?"};
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Peer->Requests(), expected);
    EXPECT_EQ(Window.Events("led"), (std::vector<std::string>{"led 0", "led 2", "led 1"}));
    EXPECT_EQ(Window.Count("reset"), 2u);
    EXPECT_EQ(Window.Events("answer")[0], "answer ok @VE? $VE=VE");
    EXPECT_EQ(Window.Events("status"),
              (std::vector<std::string>{"status Открытие порта...", "status Порт: OK..."}));
    EXPECT_EQ(Window.Count("debug >GTRX-101 $VEL 2.3"), 1u);
}

TEST_F(WorkerTest, TestAnswerWithATrailingBlankIsRefused) {
    ASSERT_NO_FATAL_FAILURE(
        Start([](const std::string& r) { return r == "@OK" ? "$TEST \x1b" : ""; }));
    Peer->Send(Announcement);
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Peer->Requests().size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Worker->Ready);
    EXPECT_EQ(Worker->State, StateWaitingBoard);
    // Still listening for the next announcement.
    Peer->Send(Announcement);
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return Peer->Requests().size() == 2; }));
}

TEST_F(WorkerTest, OnlyAWholeLineAnnouncesTheBoard) {
    const struct {
        const char* Name;
        std::vector<std::string> Chunks; // sent with a pause between them
        std::vector<std::string> Lines;
        bool Announced;
    } cases[] = {
        {"cut by LF", {"$VEL\nboot\x1b"}, {"line- $VEL\n", "line- boot"}, false},
        {"cut at 255 bytes",
         {"$VEL" + std::string(251, 'x') + "\x1b"},
         {"line- $VEL" + std::string(251, 'x'), "line- "},
         false},
        {"cut by a pause", {"$VEL", "\x1b"}, {"line- $VEL", "line- "}, false},
        {"boot text then announcement", {"boot\r\nGTRX $VEL 1\x1b"}, {"line- boot\r\n"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Window.~RecordingWindow();
        new (&Window) RecordingWindow();
        ASSERT_NO_FATAL_FAILURE(Start(AnsweringBoard));
        for (const auto& chunk : c.Chunks) {
            const size_t before = Window.Events("line").size();
            Peer->Send(chunk);
            // The pause lasts until the worker has handed over what it had.
            if (&chunk != &c.Chunks.back()) {
                ASSERT_TRUE(ScriptedPeer::WaitUntil(
                    [&] { return Window.Events("line").size() > before; }));
            }
        }
        ASSERT_TRUE(ScriptedPeer::WaitUntil(
            [&] { return Window.Events("line").size() >= c.Lines.size(); }));
        if (c.Announced) {
            EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return Worker->Ready.load(); }));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_TRUE(Peer->Requests().empty());
        }
        EXPECT_EQ(Window.Events("line"), c.Lines);
        Worker->Stop();
        Worker.reset();
    }
}

TEST_F(WorkerTest, LongLineInTestModeArrivesInPieces) {
    ASSERT_NO_FATAL_FAILURE(Start(AnsweringBoard));
    ASSERT_NO_FATAL_FAILURE(BringUp());
    Peer->Send(std::string(300, 'A') + "\x1b");
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Window.Count("line") == 2; }));
    EXPECT_EQ(Window.Events("line"), (std::vector<std::string>{"line- " + std::string(255, 'A'),
                                                               "line+ " + std::string(45, 'A')}));
}

TEST_F(WorkerTest, FailuresAreCountedUntilASuccess) {
    std::atomic<bool> silent{true};
    ASSERT_NO_FATAL_FAILURE(
        Start([&](const std::string& r) { return silent && r != "@OK" ? "" : AnsweringBoard(r); }));
    Worker->AddExchange("@ST?");
    Peer->Send(Announcement);
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Window.Count("answer") == 11; }, 10000));
    EXPECT_EQ(Worker->FailureCount, 11);
    EXPECT_EQ(Window.Events("answer")[0], "answer failed @ST? ");
    silent = false;
    // On a loaded machine an answer can still miss the short time-out; the count starts
    // again at the first success all the same.
    size_t asked = 11;
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] {
        const std::vector<std::string> answers = Window.Events("answer");
        if (answers.size() < asked)
            return false;
        if (answers.size() > 11 && answers.back().rfind("answer ok", 0) == 0)
            return true;
        Worker->AddExchange("@ST?");
        ++asked;
        return false;
    }));
    EXPECT_EQ(Worker->FailureCount, 0);
}

TEST_F(WorkerTest, RehandshakeKeepsTheLinkOpen) {
    ASSERT_NO_FATAL_FAILURE(Start(AnsweringBoard, true));
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const size_t before = Window.Events().size();
    Worker->RehandshakeRequest = true;
    ASSERT_TRUE(WaitState(StateWaitingBoard));
    const auto events = Window.Events();
    const std::vector<std::string> after(events.begin() + static_cast<long>(before), events.end());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "led 2");
    EXPECT_EQ(std::count(after.begin(), after.end(), "reset"), 0);
    EXPECT_FALSE(Worker->Ready);
    EXPECT_EQ(Peer->Connections(), 1);
}

TEST_F(WorkerTest, DroppedConnectionIsReopened) {
    ASSERT_NO_FATAL_FAILURE(Start(AnsweringBoard, true));
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const size_t before = Window.Events().size();
    Peer->Disconnect();
    ASSERT_TRUE(ScriptedPeer::WaitUntil(
        [&] { return Peer->Connections() == 2 && Worker->State == StateWaitingBoard; }));
    const auto events = Window.Events();
    const std::vector<std::string> after(events.begin() + static_cast<long>(before), events.end());
    const std::vector<std::string> expected = {"debug Порт закрыт...", "led 0", "reset"};
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3), expected);
    EXPECT_EQ(after.back(), "debug Ожидание подключения платы ...");
    Peer->Send(Announcement);
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return Worker->Ready.load(); }));
}

TEST_F(WorkerTest, MissingSerialDeviceEndsAfterOneAttempt) {
    Worker =
        std::make_unique<TBrnThread>(Window, InlinePost(), 0, "", 200, "/dev/velt-no-such-port");
    Worker->Start();
    Worker->WaitFor(); // ends by itself
    EXPECT_EQ(Worker->State, StateOpenFailed);
    EXPECT_EQ(Window.Events(),
              (std::vector<std::string>{"led 0", "reset", "status Открытие порта...",
                                        "debug Открытие порта...",
                                        "debug Указанный порт отствует в системе"}));
}

// A listener whose backlog is full: further connections stay pending.
struct StuckServer {
    StuckServer() {
        for (int i = 0; i < 4; ++i) {
            Fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(Fillers.back(), reinterpret_cast<const sockaddr*>(&Listener.Address),
                      sizeof Listener.Address);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~StuckServer() {
        for (int fd : Fillers)
            ::close(fd);
    }
    test::LoopbackListener Listener{0};
    std::vector<int> Fillers;
};

TEST_F(WorkerTest, TerminateWhileConnectingEndsPromptly) {
    StuckServer server;
    Worker = std::make_unique<TBrnThread>(Window, InlinePost(), server.Listener.Port, "127.0.0.1",
                                          200, "");
    Worker->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(Worker->State, StateOpening);
    const auto start = std::chrono::steady_clock::now();
    Worker->Stop();
    const auto spent = std::chrono::steady_clock::now() - start;
    RecordProperty(
        "terminate_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()));
    EXPECT_LT(spent, std::chrono::seconds(1)); // guards against a hang, not a speed goal
    EXPECT_EQ(Worker->State, StateOpening);
}

// Garbage of every kind, before and after the handshake: the worker neither crashes nor
// stalls, and still answers afterwards.
TEST_F(WorkerTest, GarbageFromTheBoardIsSurvived) {
    std::mt19937 random(1234);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::vector<std::string> garbage = {noise, std::string(1000, '\0'),
                                              std::string(100000, '\x1b'),
                                              std::string(1024 * 1024, 'x'), "$SN=12"};
    for (bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "tcp" : "pty");
        Window.~RecordingWindow();
        new (&Window) RecordingWindow();
        ASSERT_NO_FATAL_FAILURE(Start(AnsweringBoard, tcp));
        for (const auto& g : garbage)
            Peer->Send(g);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Peer->Send(Announcement);
        ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Worker->Ready.load(); }, 60000));
        for (const auto& g : garbage)
            Peer->Send(g);
        Worker->AddExchange("@CI=1");
        ASSERT_TRUE(ScriptedPeer::WaitUntil(
            [&] { return Window.Count("answer ok @CI=1 $CI=CI") == 1; }, 60000));
        Worker->Stop();
        EXPECT_EQ(Worker->State, StateStopped);
        Worker.reset();
    }
}

TEST_F(WorkerTest, GsmCheckRunsAsATask) {
    ASSERT_NO_FATAL_FAILURE(
        Start([](const std::string& r) { return r == "@MP=1" ? "$MP=0\x1b" : AnsweringBoard(r); }));
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const int32_t failures = Worker->FailureCount;
    Worker->AddGsmCheck();
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Window.Count("gsm result") == 1; }));
    EXPECT_EQ(Window.Events("gsm"),
              (std::vector<std::string>{"gsm Включение GSM модема ...", "gsm result failed -1"}));
    const auto requests = Peer->Requests();
    EXPECT_EQ(std::vector<std::string>(requests.end() - 2, requests.end()),
              (std::vector<std::string>{"@MP=1", "@MP=0"}));
    EXPECT_EQ(Worker->FailureCount, failures);
    EXPECT_EQ(Window.Count("answer"), 10u);
}

// Both stop the script in its 4 s power-up wait: no "@MP=0", no result.
TEST_F(WorkerTest, GsmCheckStopsOnAbortAndOnTerminate) {
    ASSERT_NO_FATAL_FAILURE(
        Start([](const std::string& r) { return r == "@MP=1" ? "$MP=1\x1b" : AnsweringBoard(r); }));
    ASSERT_NO_FATAL_FAILURE(BringUp());
    Worker->AddGsmCheck();
    ASSERT_TRUE(WaitState(StateGsmCheck));
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Peer->Requests().back() == "@MP=1"; }));
    Worker->GsmAbortRequest = true;
    ASSERT_TRUE(WaitState(StateReady));

    Worker->AddGsmCheck();
    ASSERT_TRUE(WaitState(StateGsmCheck));
    Worker->Stop();
    EXPECT_EQ(Worker->State, StateStopped);
    EXPECT_EQ(Window.Count("gsm result"), 0u);
    EXPECT_EQ(Peer->Requests().back(), "@MP=1");
}

// The UI thread is busy waiting for the worker and runs none of its calls: Stop must
// still return, and calls that come up later must do nothing.
TEST_F(WorkerTest, StopWhileACallWaitsForTheWindowDoesNotDeadlock) {
    std::mutex mutex;
    std::deque<std::function<void()>> queued;
    UiPost post = [&](std::function<void()> job) {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(job));
    };
    Worker = std::make_unique<TBrnThread>(Window, post, 0, "", 200, "/dev/velt-no-such-port");
    Worker->Start();
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] {
        std::lock_guard lock(mutex);
        return !queued.empty();
    }));
    ClosingFlag() = true;
    Worker->Stop();
    ClosingFlag() = false;
    Worker.reset();
    for (auto& job : queued)
        job();
    EXPECT_TRUE(Window.Events().empty());
}

TEST_F(WorkerTest, ExchangeLogFollowsTheDebugFlag) {
    const std::string folder = testing::TempDir() + "velt_worker_log/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SetDataFolder(folder);
    for (bool debug : {false, true}) {
        DebugFlag() = debug;
        TBrnThread worker(Window, InlinePost(), 0, "", 200, "/dev/velt-no-such-port");
        worker.Start();
        worker.WaitFor();
        EXPECT_EQ(std::filesystem::exists(folder + "Velt.log"), debug);
    }
    DebugFlag() = false;
    EXPECT_GT(std::filesystem::file_size(folder + "Velt.log"), 0u);
}

TEST(TaskListTest, DeduplicationAndOrder) {
    TASK_LIST list;
    list.AddExchange("@ST?", true);
    list.AddExchange("@ST?", true);
    list.AddExchange("@ST?", false);
    list.AddGsmCheck();
    list.AddGsmCheck();
    list.AddExchange("@AC?", true);
    EXPECT_TRUE(list.Contains("@AC?"));
    std::vector<std::string> popped;
    TASK task;
    while (list.Pop(task))
        popped.push_back(std::to_string(task.Kind) + task.Cmd.Request);
    EXPECT_EQ(popped, (std::vector<std::string>{"1@ST?", "1@ST?", "2", "2", "1@AC?"}));
    EXPECT_FALSE(list.Contains("@AC?"));
}

} // namespace
} // namespace velt
