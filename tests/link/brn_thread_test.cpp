// The worker in virtual time over the fake transport: no test here sleeps.
#include "answering_board.h"
#include "fake_transport.h"
#include "link/board_answer.h"
#include "link/brn_thread.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "recording_window.h"
#include "scripted_peer.h"
#include "storage/app_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>

namespace velt {
namespace {

using test::FakeTransport;
using test::InlinePost;
using test::RecordingWindow;
using test::ScriptedPeer;

using test::Announcement;
using test::AnsweringBoard;

// Forwards to ScriptedPeer::WaitUntil, so these tests wait in the same way as the integration
// tests.
bool WaitUntil(const std::function<bool()>& done) {
    return ScriptedPeer::WaitUntil(done);
}

// Each test installs a ManualClock, so the worker's time-outs and pauses run in virtual time and
// elapsed ticks can be compared exactly.
class WorkerTest : public testing::Test {
protected:
    void SetUp() override { InstallClock(&Clock); }
    // The worker is stopped before the clock is removed, because its thread reads that clock.
    void TearDown() override {
        if (Worker)
            Worker->Stop();
        Worker.reset();
        InstallClock(nullptr);
    }

    // A worker over a fresh fake wire; `prepare` sets the wire up before the start.
    void Start(FakeTransport::Script script, bool tcp = false,
               const std::function<void(FakeTransport&)>& prepare = nullptr,
               UiPost post = InlinePost()) {
        if (Worker)
            Worker->Stop();
        Worker.reset();
        // The window is rebuilt in place, which gives every case of a looped test an empty event
        // record. The previous worker has already been stopped and destroyed at this point, so no
        // thread writes to the window while it is rebuilt.
        Window.~RecordingWindow();
        new (&Window) RecordingWindow();
        // The name chosen here appears in status texts such as "Порт /dev/ttyFAKE не найден".
        auto transport = std::make_unique<FakeTransport>(tcp, tcp ? "10.0.0.9" : "/dev/ttyFAKE");
        // The raw pointer stays valid until Worker is reset, because the worker owns the transport
        // from the next lines on.
        Wire = transport.get();
        Wire->SetScript(std::move(script));
        // prepare runs before Start, so conditions such as failing opens already hold for the
        // first open.
        if (prepare)
            prepare(*Wire);
        // 200 ms is the answer time-out that failed exchanges wait out below.
        Worker = std::make_unique<TBrnThread>(Window, std::move(post), std::move(transport), 200);
        Worker->Start();
    }

    bool WaitState(int32_t state) {
        return WaitUntil([&] { return Worker->State() == state; });
    }

    // Announces the board and waits until the start-up queries have been answered.
    void BringUp() {
        ASSERT_TRUE(WaitState(StateWaitingBoard));
        Wire->Feed(Announcement);
        // 10 answers, one for each start-up query that follows "@OK".
        ASSERT_TRUE(WaitUntil([&] { return Window.Count("answer") >= 10; }));
        ASSERT_TRUE(WaitState(StateReady));
    }

    std::vector<std::string> EventsSince(size_t from) {
        const auto events = Window.Events();
        // from is clamped, so an index past the end gives an empty list.
        return {events.begin() + static_cast<long>(std::min(from, events.size())), events.end()};
    }

    ManualClock Clock;
    RecordingWindow Window;
    FakeTransport* Wire = nullptr; // owned by the worker's link
    std::unique_ptr<TBrnThread> Worker;
};

TEST_F(WorkerTest, HandshakeQueuesTheStartUpQueriesOnceInOrder) {
    Start(AnsweringBoard);
    ASSERT_NO_FATAL_FAILURE(BringUp());
    EXPECT_TRUE(Worker->Ready());
    const std::vector<std::string> expected = {"@OK",  "@VE?", "@PO?", "@CV?", "@CS?", "@CW?",
                                               "@TM?", "@PD?", "@SN?", "@SV?", "@SP?"};
    EXPECT_EQ(Wire->Requests(), expected);
    // The LED goes to 0 on opening, to 2 while the board is awaited and to 1 once the board is
    // ready.
    EXPECT_EQ(Window.Events("led"), (std::vector<std::string>{"led 0", "led 2", "led 1"}));
    EXPECT_EQ(Window.Count("reset"), 2u);
    EXPECT_EQ(Window.Events("answer")[0], "answer ok @VE? $VE=VE");
    EXPECT_EQ(Window.Events("status"),
              (std::vector<std::string>{"status Открытие порта...", "status Порт: OK..."}));
    EXPECT_EQ(Window.Count("debug >GTRX-101 $VEL 2.3"), 1u);
}

// A refused handshake hands its answer over as a board line and the worker listens on.
TEST_F(WorkerTest, RefusedHandshakeAnswerIsABoardLine) {
    // "$TEST " with a trailing space does not match the expected reply, so the handshake is
    // refused.
    Start([](const std::string& r) { return r == "@OK" ? "$TEST \x1b" : ""; });
    ASSERT_TRUE(WaitState(StateWaitingBoard));
    Wire->Feed(Announcement);
    ASSERT_TRUE(WaitUntil([&] { return Window.Count("line") == 1; }));
    EXPECT_EQ(Window.Events("line"), std::vector<std::string>{"line- $TEST "});
    EXPECT_FALSE(Worker->Ready());
    EXPECT_EQ(Worker->State(), StateWaitingBoard);
    Wire->Feed(Announcement);
    // The second announcement starts another handshake, so a second "@OK" is sent.
    EXPECT_TRUE(WaitUntil([&] { return Wire->Requests().size() == 2; }));
}

TEST_F(WorkerTest, OnlyAWholeLineAnnouncesTheBoard) {
    const struct {
        const char* Name;
        std::vector<std::string> Chunks; // each fed once the worker has handed over the last
        std::vector<std::string> Lines;
        bool Announced;
    } cases[] = {
        {"cut by LF", {"$VEL\nboot\x1b"}, {"line- $VEL\n", "line- boot"}, false},
        {"cut at 255 bytes",
         {"$VEL" + std::string(251, 'x') + "\x1b"},
         {"line- $VEL" + std::string(251, 'x'), "line- "},
         false},
        {"cut by a 30 ms pause", {"$VEL", "\x1b"}, {"line- $VEL", "line- "}, false},
        {"boot text then announcement", {"boot\r\nGTRX $VEL 1\x1b"}, {"line- boot\r\n"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start(AnsweringBoard);
        ASSERT_TRUE(WaitState(StateWaitingBoard));
        for (const auto& chunk : c.Chunks) {
            const size_t before = Window.Count("line");
            const uint32_t fedAt = TickCount();
            Wire->Feed(chunk);
            // Only the chunks before the last wait for their flush, which must come exactly
            // IdleLineFlushMs after feeding in virtual time.
            if (&chunk != &c.Chunks.back()) {
                ASSERT_TRUE(WaitUntil([&] { return Window.Count("line") > before; }));
                EXPECT_EQ(TicksSince(fedAt, TickCount()), TBrnThread::IdleLineFlushMs);
            }
        }
        if (c.Announced) {
            EXPECT_TRUE(WaitUntil([&] { return Worker->Ready(); }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return Window.Count("line") >= c.Lines.size(); }));
            EXPECT_TRUE(Wire->Requests().empty());
        }
        EXPECT_EQ(Window.Events("line"), c.Lines);
    }
}

TEST_F(WorkerTest, LongLineInTestModeArrivesInPieces) {
    Start(AnsweringBoard);
    ASSERT_NO_FATAL_FAILURE(BringUp());
    // 300 bytes come up as one full line of 255 and a second line of the remaining 45, marked
    // "line+".
    Wire->Feed(std::string(300, 'A') + "\x1b");
    ASSERT_TRUE(WaitUntil([&] { return Window.Count("line") == 2; }));
    EXPECT_EQ(Window.Events("line"), (std::vector<std::string>{"line- " + std::string(255, 'A'),
                                                               "line+ " + std::string(45, 'A')}));
}

// The echo is skipped; a partial answer and silence fail after the time-out, counted
// until the next success.
TEST_F(WorkerTest, AnswersEchoesPartialsAndSilence) {
    // "@PO?" is answered without its ESC terminator, which is a partial answer; "@CV?" gets no
    // answer at all.
    Start([](const std::string& r) {
        if (r == "@PO?")
            return std::string("$PO=1");
        if (r == "@CV?")
            return std::string();
        return AnsweringBoard(r);
    });
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const auto answers = Window.Events("answer");
    EXPECT_EQ(answers[0], "answer ok @VE? $VE=VE");
    EXPECT_EQ(answers[1], "answer failed @PO? $PO=1");
    EXPECT_EQ(answers[2], "answer failed @CV? ");
    EXPECT_EQ(answers[3], "answer ok @CS? $CS=CS");
    // The later successes reset the two start-up failures to zero.
    EXPECT_EQ(Worker->FailureCount(), 0);

    const uint32_t start = TickCount();
    Worker->AddExchange("@PO?");
    Worker->AddExchange("@CV?");
    // 12 answers: the 10 from start-up plus the two new exchanges.
    ASSERT_TRUE(WaitUntil([&] { return Window.Count("answer") == 12; }));
    EXPECT_EQ(Worker->FailureCount(), 2);
    // Each failed exchange waited out its 200 ms time-out, in virtual time.
    EXPECT_EQ(TicksSince(start, TickCount()), 400u);
}

TEST_F(WorkerTest, RehandshakeKeepsTheLinkOpen) {
    Start(AnsweringBoard);
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const size_t before = Window.Events().size();
    Worker->RequestRehandshake();
    ASSERT_TRUE(WaitState(StateWaitingBoard));
    const auto after = EventsSince(before);
    ASSERT_FALSE(after.empty());
    // A rehandshake only moves the LED back to 2. It sends no reset and keeps the single open
    // link.
    EXPECT_EQ(after.front(), "led 2");
    EXPECT_EQ(std::count(after.begin(), after.end(), "reset"), 0);
    EXPECT_FALSE(Worker->Ready());
    EXPECT_EQ(Wire->Opens(), 1);
    Wire->Feed(Announcement);
    EXPECT_TRUE(WaitUntil([&] { return Worker->Ready(); }));
}

// A board out of test mode when the link comes back hears "@VE?" once and is awaited
// as before; one still in test mode (it never announces itself again) answers it and is
// ready at once, without a handshake, the start-up queries asked again.
TEST_F(WorkerTest, DroppedLinkIsReopenedAndTheBoardResumed) {
    for (const bool testMode : {false, true}) {
        SCOPED_TRACE(testMode ? "still in test mode" : "out of test mode");
        // The flag is shared through a pointer and is atomic, because the script is copied into
        // the transport and runs on the worker thread.
        auto dropped = std::make_shared<std::atomic<bool>>(false);
        Start(
            [dropped, testMode](const std::string& r) {
                // After the drop, a board out of test mode stays silent; a board in test mode
                // keeps answering.
                return *dropped && !testMode ? std::string() : AnsweringBoard(r);
            },
            true);
        ASSERT_NO_FATAL_FAILURE(BringUp());
        const size_t before = Window.Events().size();
        const size_t sent = Wire->Requests().size();
        *dropped = true;
        Wire->Drop();
        // Two opens: the first one plus the reopen after the drop.
        ASSERT_TRUE(WaitUntil([&] { return Wire->Opens() == 2; }));
        ASSERT_TRUE(WaitUntil([&] { return Wire->Requests().size() > sent; }));
        const auto after = EventsSince(before);
        const std::vector<std::string> expected = {"debug Порт закрыт...", "led 0", "reset"};
        ASSERT_GE(after.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3), expected);
        EXPECT_EQ(Wire->Requests()[sent], "@VE?");
        if (testMode) {
            // 11 requests: "@VE?" plus the 10 start-up queries, with no "@OK".
            ASSERT_TRUE(WaitUntil([&] { return Wire->Requests().size() == sent + 11; }));
            EXPECT_TRUE(Worker->Ready());
            const auto requests = Wire->Requests();
            EXPECT_EQ(std::count(requests.begin() + static_cast<long>(sent), requests.end(), "@OK"),
                      0);
            EXPECT_EQ(requests.back(), "@SP?");
            EXPECT_EQ(Window.Events("led").back(), "led 1");
        } else {
            ASSERT_TRUE(WaitState(StateWaitingBoard));
            // 10 s of virtual time pass and "@VE?" is still not repeated.
            Clock.Advance(10000);
            EXPECT_FALSE(Worker->Ready());
            EXPECT_EQ(Wire->Requests().size(), sent + 1) << "asked once";
            *dropped = false;
            Wire->Feed(Announcement);
            EXPECT_TRUE(WaitUntil([&] { return Worker->Ready(); }));
        }
    }
}

// Both are retried every second with the reason shown once, and connect when the device
// or the network is there, without a restart.
TEST_F(WorkerTest, UnavailableLinkIsRetriedEverySecond) {
    const struct {
        const char* Name;
        bool Tcp;
        int Error;
        std::string Reason;
    } cases[] = {
        {"serial device plugged in after 3 s", false, ENOENT,
         "Порт /dev/ttyFAKE не найден, ожидание подключения ..."},
        {"network unreachable for 3 s", true, ENETUNREACH, std::strerror(ENETUNREACH)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const uint32_t start = TickCount();
        // Opens at 0, 1000 and 2000 ms fail, and the one at 3000 ms succeeds after the 2500 ms
        // limit: 4 opens in 3000 ms.
        Start(AnsweringBoard, c.Tcp,
              [&](FakeTransport& wire) { wire.FailOpenUntil(start + 2500, c.Error); });
        ASSERT_TRUE(WaitState(StateWaitingBoard));
        EXPECT_EQ(TicksSince(start, TickCount()), 3000u);
        EXPECT_EQ(Wire->Opens(), 4);
        EXPECT_EQ(Window.Events("status"),
                  (std::vector<std::string>{"status Открытие порта...", "status " + c.Reason,
                                            "status Порт: OK..."}));
        // Three failed opens, yet the reason is logged only once.
        EXPECT_EQ(Window.Count("debug " + c.Reason), 1u);
        ASSERT_NO_FATAL_FAILURE(BringUp());
    }
}

TEST_F(WorkerTest, TerminateDuringAWaitEndsAtOnce) {
    const struct {
        const char* Name;
        bool BoardUp;
    } cases[] = {{"waiting for an answer", true}, {"retrying to open", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // "@ST?" is never answered, so its exchange can only end by time-out or by Stop.
        Start([](const std::string& r) { return r == "@ST?" ? "" : AnsweringBoard(r); }, false,
              [&](FakeTransport& wire) {
                  if (!c.BoardUp)
                      wire.FailOpenUntil(UINT32_MAX / 4, ENOENT);
              });
        if (c.BoardUp) {
            ASSERT_NO_FATAL_FAILURE(BringUp());
            // A stalled wire holds the worker inside its wait; Blocked reports when the worker has
            // reached it.
            Wire->Stall(true);
            Worker->AddExchange("@ST?");
            ASSERT_TRUE(
                WaitUntil([&] { return Worker->State() == StateExchange && Wire->Blocked(); }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return Window.Count("status Порт") == 1; }));
            Wire->Stall(true);
            ASSERT_TRUE(WaitUntil([&] { return Wire->Blocked(); }));
        }
        const uint32_t before = TickCount();
        Worker->Stop();
        EXPECT_EQ(TickCount(), before); // no time-out ran out: the wait ended at once
        EXPECT_EQ(Window.Count("answer failed @ST?"), 0u);
    }
}

// Garbage of every kind, before and after the handshake: the worker neither crashes nor
// stalls, and still answers afterwards.
TEST_F(WorkerTest, GarbageFromTheBoardIsSurvived) {
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(1234);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // The last entry, "$SN=12", looks like an answer but has no ESC terminator.
    const std::vector<std::string> garbage = {noise, std::string(1000, '\0'),
                                              std::string(5000, '\x1b'),
                                              std::string(256 * 1024, 'x'), "$SN=12"};
    Start(AnsweringBoard);
    ASSERT_TRUE(WaitState(StateWaitingBoard));
    for (const auto& g : garbage)
        Wire->Feed(g);
    Wire->Feed(Announcement);
    ASSERT_TRUE(WaitUntil([&] { return Worker->Ready(); }));
    for (const auto& g : garbage)
        Wire->Feed(g);
    Worker->AddExchange("@CI=1");
    // Looks at the requests, not at the window's thousands of lines.
    ASSERT_TRUE(
        WaitUntil([&] { return Wire->Requests().size() == 12 && Worker->State() == StateReady; }));
    EXPECT_EQ(Window.Count("answer ok @CI=1 $CI=CI"), 1u);
    Worker->Stop();
    EXPECT_EQ(Worker->State(), StateStopped);
}

TEST_F(WorkerTest, GsmCheckRunsAsATask) {
    // The board answers the modem power-up with "$MP=0", so the check fails with -1 and the script
    // switches the modem off with "@MP=0".
    Start([](const std::string& r) { return r == "@MP=1" ? "$MP=0\x1b" : AnsweringBoard(r); });
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const int32_t failures = Worker->FailureCount();
    Worker->AddGsmCheck();
    ASSERT_TRUE(WaitUntil([&] { return Window.Count("gsm result") == 1; }));
    EXPECT_EQ(Window.Events("gsm"),
              (std::vector<std::string>{"gsm Включение GSM модема ...", "gsm result failed -1"}));
    const auto requests = Wire->Requests();
    EXPECT_EQ(std::vector<std::string>(requests.end() - 2, requests.end()),
              (std::vector<std::string>{"@MP=1", "@MP=0"}));
    // The check's exchanges are neither reported as answers nor counted as failures.
    EXPECT_EQ(Worker->FailureCount(), failures);
    EXPECT_EQ(Window.Count("answer"), 10u);
}

// Both stop the script in its 4 s power-up wait at once: no "@MP=0", no result.
TEST_F(WorkerTest, GsmCheckStopsOnAbortAndOnTerminate) {
    Start([](const std::string& r) { return r == "@MP=1" ? "$MP=1\x1b" : AnsweringBoard(r); });
    ASSERT_NO_FATAL_FAILURE(BringUp());
    Wire->Stall(true);
    Worker->AddGsmCheck();
    // 12 requests: the 11 from bring-up plus the check's "@MP=1", stalled in the power-up wait.
    ASSERT_TRUE(WaitUntil([&] { return Wire->Requests().size() == 12 && Wire->Blocked(); }));
    const uint32_t before = TickCount();
    Worker->RequestGsmAbort();
    ASSERT_TRUE(WaitState(StateReady));

    Worker->AddGsmCheck();
    // 13: the second check's "@MP=1" is now the newest request.
    ASSERT_TRUE(WaitUntil([&] { return Wire->Requests().size() == 13 && Wire->Blocked(); }));
    Worker->Stop();
    // No ticks passed across the abort and the stop, so the 4 s wait never ran out.
    EXPECT_EQ(TickCount(), before);
    EXPECT_EQ(Worker->State(), StateStopped);
    EXPECT_EQ(Window.Count("gsm result"), 0u);
    EXPECT_EQ(Wire->Requests().back(), "@MP=1");
}

// The UI thread is busy waiting for the worker and runs none of its calls: Stop must
// still return, and calls that come up later must do nothing.
TEST_F(WorkerTest, StopWhileACallWaitsForTheWindowDoesNotDeadlock) {
    std::mutex mutex;
    std::deque<std::function<void()>> queued;
    // Jobs are only queued, like calls posted to a UI thread that is busy elsewhere.
    UiPost post = [&](std::function<void()> job) {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(job));
    };
    Worker = std::make_unique<TBrnThread>(Window, post, std::make_unique<FakeTransport>(), 200);
    Worker->Start();
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return !queued.empty();
    }));
    // Stop runs while ClosingFlag is set, and the flag is cleared again so that later tests do not
    // see it.
    ClosingFlag() = true;
    Worker->Stop();
    ClosingFlag() = false;
    Worker.reset();
    // Jobs posted by the destroyed worker run only now, and they must leave the window untouched.
    for (auto& job : queued)
        job();
    EXPECT_TRUE(Window.Events().empty());
}

// A bulk read's answers are handed over without the worker waiting for the window: its
// requests leave one after the other while the window runs none of its calls, and the
// answers, a lost one among them, come up in order.
TEST_F(WorkerTest, BulkAnswersDoNotWaitForTheWindow) {
    std::mutex mutex;
    bool hold = false;
    std::deque<std::function<void()>> held;
    // Jobs run at once unless hold is set; while it is set, they are kept in held in their order.
    UiPost post = [&](std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            if (hold) {
                held.push_back(std::move(job));
                return;
            }
        }
        job();
    };
    Start([](const std::string& r) { return r == "@DR1?" ? std::string() : AnsweringBoard(r); },
          false, nullptr, post);
    ASSERT_NO_FATAL_FAILURE(BringUp());
    const size_t answered = Window.Count("answer");
    {
        std::lock_guard lock(mutex);
        hold = true;
    }
    for (const char* request : {"@DR0?", "@DR1?", "@DR2?"})
        Worker->AddExchange(request, true, 0, true);
    ASSERT_TRUE(WaitUntil([&] { return Wire->Requests().back() == "@DR2?"; }));
    ASSERT_TRUE(WaitUntil([&] { return Worker->State() == StateReady; }));
    // All three requests went out while none of their answers reached the window.
    EXPECT_EQ(Window.Count("answer"), answered);
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard lock(mutex);
        hold = false;
        jobs.swap(held);
    }
    for (auto& job : jobs)
        job();
    const auto answers = Window.Events("answer");
    EXPECT_EQ(
        std::vector<std::string>(answers.begin() + static_cast<long>(answered), answers.end()),
        (std::vector<std::string>{"answer ok @DR0? $DR=DR", "answer failed @DR1? ",
                                  "answer ok @DR2? $DR=DR"}));
    // The held calls run in the order they were posted, so requests and answers appear in
    // sequence.
    EXPECT_EQ(Window.Events("debug <@DR"),
              (std::vector<std::string>{"debug <@DR0?", "debug <@DR1?", "debug <@DR2?"}));
}

TEST(WorkerLogTest, ExchangeLogFollowsTheDebugFlag) {
    const std::string folder = testing::TempDir() + "velt_worker_log/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SetDataFolder(folder);
    // The case without debug runs first, so the log file can only come from the later case with
    // debug set.
    for (bool debug : {false, true}) {
        RecordingWindow window;
        DebugFlag() = debug;
        // The port does not exist, so the worker only logs its failed opens, and with debug set
        // that is enough to write the log.
        TBrnThread worker(window, InlinePost(), 0, "", 200, "/dev/velt-no-such-port");
        worker.Start();
        ASSERT_TRUE(WaitUntil([&] { return window.Count("debug Порт") > 0; }));
        worker.Stop();
        EXPECT_EQ(std::filesystem::exists(folder + "Velt.log"), debug);
    }
    DebugFlag() = false;
    EXPECT_GT(std::filesystem::file_size(folder + "Velt.log"), 0u);
}

TEST(TaskListTest, DeduplicationAndOrder) {
    // Three "@ST?" adds give two tasks and two GSM checks give two, all in order of adding; Kind 1
    // is an exchange and 2 a GSM check. Contains finds a request only while it is still queued.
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
    EXPECT_TRUE(list.Empty());
}

// One request asked by two while it waits is sent once and answered to both.
TEST(TaskListTest, EqualRequestsJoinTheirAskers) {
    TASK_LIST list;
    // The askers of equal requests are joined: 8 | 512 = 520. "@AC?" added with false stays a task
    // of its own.
    list.AddExchange("@ST?", true, 1u << 3);
    list.AddExchange("@ST?", true, 1u << 9);
    list.AddExchange("@AC?", false, 1u << 3);
    TASK task;
    ASSERT_TRUE(list.Pop(task));
    EXPECT_EQ(task.Askers, (1u << 3) | (1u << 9));
    ASSERT_TRUE(list.Pop(task));
    EXPECT_EQ(task.Askers, 1u << 3);
    EXPECT_FALSE(list.Pop(task));
}

TEST(BoardAnswerTest, SplitAndReadOnce) {
    // The answer line is split after the key "AC=", and the value is read as an AC value with its
    // comma form.
    TASK task{TaskExchange, {"@AC?", "$AC=3600,B=4095,S=2000"}, 1u << 2};
    BoardAnswer a = ReadBoardAnswer(true, task);
    EXPECT_TRUE(a.Is("AC="));
    EXPECT_EQ(a.Value, "3600,B=4095,S=2000");
    EXPECT_EQ(a.Voltages.BatteryMv, 3600);
    EXPECT_EQ(a.Askers, 1u << 2);
    // A failed exchange, a line without "$" and an empty line each give an answer that is not
    // valid and has an empty key.
    for (const auto& [ok, line] :
         {std::pair{false, std::string("$AC=3600")}, std::pair{true, std::string("ERROR")},
          std::pair{true, std::string()}}) {
        a = ReadBoardAnswer(ok, TASK{TaskExchange, {"@AC?", line}, 0});
        EXPECT_FALSE(a.Valid()) << line;
        EXPECT_EQ(a.Key, "") << line;
    }
}

// An aborted read takes back only its own requests queued ahead, in order.
TEST(TaskListTest, DropBulkTakesOnlyTheReadsRequests) {
    TASK_LIST list;
    list.AddExchange("@DR0?", true, 0, true);
    list.AddExchange("@DR1?", true);
    list.AddExchange("@MR0?", true, 0, true);
    list.AddExchange("@DR2?", true, 0, true);
    list.AddGsmCheck();
    // Only bulk requests with the prefix are taken back, in queue order. "@DR1?" is not bulk and
    // "@MR0?" has another prefix, so both stay.
    EXPECT_EQ(list.DropBulk("@DR"), (std::vector<std::string>{"@DR0?", "@DR2?"}));
    EXPECT_TRUE(list.DropBulk("@DR").empty());
    std::vector<std::string> left;
    TASK task;
    while (list.Pop(task))
        left.push_back(std::to_string(task.Kind) + task.Cmd.Request);
    EXPECT_EQ(left, (std::vector<std::string>{"1@DR1?", "1@MR0?", "2"}));
}

} // namespace
} // namespace velt
