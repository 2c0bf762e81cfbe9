#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <thread>

#include "journal/verdict_recorder.h"
#include "journal/verdict_sender.h"
#include "temp_folder.h"

namespace velt {
namespace {

// A server that answers from a script: each Send takes the next outcome (the last one
// repeats), and the log holds what the test puts there. Every call is recorded with the
// virtual tick it came at.
class ScriptedLink : public VerdictLink {
public:
    explicit ScriptedLink(Journal& journal) : Store(journal) {}

    AttemptResult Send(const VerdictEntry& entry) override {
        std::unique_lock lock(Mutex);
        // The attempt must be on record before the request leaves.
        AttemptsOnRecord.push_back(Store.Verdict(entry.Id)->InDoubt);
        Calls.push_back({TickCount(), "send " + entry.Serial});
        Changed.notify_all();
        Changed.wait(lock, [&] { return !Holding || Interrupted; });
        Interrupted = false;
        AttemptResult result = Script.front();
        if (Script.size() > 1)
            Script.pop_front();
        return result;
    }
    std::optional<bool> FindInLog(const VerdictEntry& entry, const LocalDateTime&) override {
        std::lock_guard lock(Mutex);
        Calls.push_back({TickCount(), "find " + entry.Serial});
        Changed.notify_all();
        return LogReadable ? std::optional(Log.count(entry.Serial) != 0) : std::nullopt;
    }
    void Interrupt(bool) override {
        std::lock_guard lock(Mutex);
        Interrupted = true;
        Changed.notify_all();
    }

    void WaitForCalls(size_t count) {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [&] { return Calls.size() >= count; });
    }
    std::vector<std::string> CallNames() {
        std::lock_guard lock(Mutex);
        std::vector<std::string> names;
        for (const auto& call : Calls)
            names.push_back(call.second);
        return names;
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<AttemptResult> Script{{VerdictOutcome::Taken, {}, {}}};
    std::set<std::string> Log;
    bool LogReadable = true;
    bool Holding = false; // Send waits for an interrupt
    bool Interrupted = false;
    std::vector<std::pair<uint32_t, std::string>> Calls;
    std::vector<bool> AttemptsOnRecord;

private:
    Journal& Store;
};

const AttemptResult NoConnection{VerdictOutcome::CanPass, "Нет связи с сервером", ""};
const AttemptResult NoReply{VerdictOutcome::Unknown, "Сервер не ответил вовремя", ""};
const AttemptResult WrongPassword{VerdictOutcome::Refused, "Ошибка 401",
                                  "Ошибка:\n\"HTTP/1.1 401 Unauthorized\""};
const AttemptResult Taken{VerdictOutcome::Taken, {}, {}};

class SenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetAutoAdvance(false);
        InstallClock(&clock);
        ASSERT_TRUE(Store.Open(Dir.File(JournalFileName)));
    }
    void TearDown() override {
        Sender.Stop();
        InstallClock(nullptr);
    }

    int64_t Add(const std::string& serial, int result = 0) {
        VerdictEntry entry;
        entry.Serial = serial;
        entry.Result = result;
        entry.Fio = "Иванова";
        entry.Text = result == 0 ? "Плата исправна" : "Модем";
        return Store.AddVerdict(entry);
    }
    SendState State(int64_t id) { return Store.Verdict(id)->State; }
    // Moves virtual time and lets the sender look at it.
    void Advance(uint32_t ms) {
        clock.Advance(ms);
        Sender.Wake();
    }

    ManualClock clock{1000};
    TempFolder Dir;
    Journal Store;
    ScriptedLink Link{Store};
    ProductionServer Unused{ServerConfig{}}; // the direct way, for a journal that works
    VerdictSender Sender{Store, Link};
};

// Two failed passes, then the queue goes out in order; the pause starts at 5 s and
// doubles.
TEST_F(SenderTest, SendsInOrderAfterAGrowingPause) {
    const int64_t first = Add("A");
    Add("B");
    Add("C");
    Link.Script = {NoConnection, NoConnection, Taken};
    Sender.Start();
    Sender.WaitForPasses(1);
    EXPECT_EQ(Sender.CurrentPauseMs(), 5000u);
    EXPECT_EQ(Store.Verdict(first)->LastError, "Нет связи с сервером");
    Advance(4999);
    Advance(1);
    Sender.WaitForPasses(2);
    EXPECT_EQ(Sender.CurrentPauseMs(), 10000u);
    Advance(10000);
    Sender.WaitForPasses(3);
    EXPECT_EQ(Sender.CurrentPauseMs(), 0u);
    EXPECT_EQ(Link.CallNames(),
              std::vector<std::string>({"send A", "send A", "send A", "send B", "send C"}));
    // Each pass came exactly when its pause ran out, not before.
    EXPECT_EQ(Link.Calls[1].first, 1000u + 5000);
    EXPECT_EQ(Link.Calls[2].first, 1000u + 15000);
    EXPECT_EQ(Store.UnsentCount(), 0);
    EXPECT_EQ(Link.AttemptsOnRecord, std::vector<bool>(5, true));
}

TEST_F(SenderTest, PauseGrowsToFiveMinutes) {
    Add("A");
    Link.Script = {NoConnection};
    Sender.Start();
    std::vector<uint32_t> pauses;
    for (uint64_t pass = 1; pass <= 8; ++pass) {
        Sender.WaitForPasses(pass);
        pauses.push_back(Sender.CurrentPauseMs());
        Advance(pauses.back());
    }
    EXPECT_EQ(pauses,
              std::vector<uint32_t>({5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000}));
}

// An entry whose last attempt may have reached the server: the log decides.
TEST_F(SenderTest, ReadsTheLogBackBeforeSendingAgain) {
    const int64_t there = Add("A");
    const int64_t absent = Add("B");
    Add("C");
    for (int64_t id : {there, absent}) {
        Store.MarkAttempt(id, LocalNow());
        Store.MarkFailed(id, "Сервер не ответил вовремя", true);
    }
    Link.Log = {"A"};
    Sender.Start();
    Sender.WaitForPasses(1);
    EXPECT_EQ(Link.CallNames(), std::vector<std::string>({"find A", "find B", "send B", "send C"}));
    EXPECT_EQ(State(there), SendState::Sent);
    EXPECT_EQ(Store.Verdict(there)->Attempts, 1); // no second request
    EXPECT_EQ(State(absent), SendState::Sent);
    EXPECT_EQ(Store.Verdict(absent)->Attempts, 2);

    // A log that cannot be read sends nothing: the entry waits in doubt.
    const int64_t unreadable = Add("D");
    Store.MarkAttempt(unreadable, LocalNow());
    Store.MarkFailed(unreadable, "Сервер не ответил вовремя", true);
    Link.LogReadable = false;
    EXPECT_EQ(Sender.SendNow(unreadable).Outcome, VerdictOutcome::Unknown);
    EXPECT_EQ(Link.CallNames().back(), "find D");
    EXPECT_EQ(Store.Verdict(unreadable)->Attempts, 1);
}

// A refusal stops only its own entry; the operator sends it again after fixing settings.
TEST_F(SenderTest, RefusedEntryWaitsForResend) {
    const int64_t refused = Add("A");
    const int64_t next = Add("B");
    Link.Script = {WrongPassword, Taken};
    Sender.Start();
    Sender.WaitForPasses(1);
    EXPECT_EQ(State(refused), SendState::Refused);
    EXPECT_EQ(Store.Verdict(refused)->LastError, "Ошибка 401");
    EXPECT_EQ(State(next), SendState::Sent);
    EXPECT_EQ(Sender.CurrentPauseMs(), 0u);

    ASSERT_TRUE(Sender.Resend(refused));
    Sender.WaitForPasses(2);
    EXPECT_EQ(State(refused), SendState::Sent);
}

// What the operator is told after "Записать", by how the attempt ended.
TEST_F(SenderTest, RecordingTellsTheOperator) {
    struct Case {
        const char* Name;
        AttemptResult Reply;
        int Result;
        bool IsError;
        std::string Text;
        const char* Caption;
        int DisplayMs;
        bool Safe;
        SendState State;
    } cases[] = {
        {"good board taken", Taken, 0, false, RecordedText, "Внимание", 2000, true,
         SendState::Sent},
        {"faulty board taken", Taken, 1, false, RecordedText, "Внимание", NoTimeLimit, true,
         SendState::Sent},
        {"server down", NoConnection, 0, false, SavedForLaterText, "Внимание", NoTimeLimit, true,
         SendState::Queued},
        {"no reply", NoReply, 1, false, SavedForLaterText, "Внимание", NoTimeLimit, true,
         SendState::Queued},
        {"wrong password", WrongPassword, 0, true, "Ошибка 401", "Ошибка", NoTimeLimit, false,
         SendState::Refused},
    };
    Sender.Start();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Nothing left over from the row before.
        for (const VerdictEntry& old : Store.Verdicts())
            Store.MarkSent(old.Id, LocalNow());
        Link.Script = {c.Reply};
        VerdictEntry entry;
        entry.Serial = std::to_string(++serial);
        entry.Result = c.Result;
        entry.Text = "x";
        const RecordMessage message = RecordVerdict(Store, Sender, Unused, entry);
        EXPECT_EQ(message.IsError, c.IsError);
        EXPECT_EQ(message.Text, c.Text);
        EXPECT_EQ(message.Caption, c.Caption);
        if (!c.IsError) {
            EXPECT_EQ(message.DisplayMs, c.DisplayMs);
        }
        EXPECT_EQ(message.ErrorBox, c.IsError ? WrongPassword.ErrorBox : "");
        EXPECT_EQ(message.Safe, c.Safe);
        EXPECT_EQ(State(message.EntryId), c.State);
    }
}

// Closing while a request hangs: the request is ended and the thread stops; a caller
// waiting for it returns with the entry still queued.
TEST_F(SenderTest, StopEndsAHangingRequest) {
    Link.Holding = true;
    Link.Script = {NoReply};
    Sender.Start();
    const int64_t id = Add("A");
    std::thread stopper([&] {
        Link.WaitForCalls(1);
        Sender.Stop();
    });
    EXPECT_EQ(Sender.SendNow(id).Outcome, VerdictOutcome::Unknown);
    stopper.join();
    EXPECT_EQ(State(id), SendState::Queued);
    EXPECT_TRUE(Store.Verdict(id)->InDoubt);
}

TEST_F(SenderTest, InterruptEndsTheWaitAndKeepsTheEntry) {
    Link.Holding = true;
    Link.Script = {NoConnection};
    Sender.Start();
    std::thread interrupter([&] {
        Link.WaitForCalls(1);
        Sender.Interrupt();
    });
    VerdictEntry entry;
    entry.Serial = "A";
    const RecordMessage message = RecordVerdict(Store, Sender, Unused, entry);
    interrupter.join();
    EXPECT_EQ(message.Text, SavedForLaterText);
    EXPECT_EQ(State(message.EntryId), SendState::Queued);
}

} // namespace
} // namespace velt
