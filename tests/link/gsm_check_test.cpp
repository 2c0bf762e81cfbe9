/*
 * Tests GsmModemCheck against FakeBoard, a GsmCheckHost that simulates a board and modem on the
 * manual clock. An "@MC=" request queues that command's scripted answers, each with the tick at
 * which it becomes due. "@ST?" reports in its last digit whether the first queued answer is due,
 * and "@MA?" hands that answer out. Progress texts, requests and results are recorded, so tests
 * compare them with expected lists. An abort is a tick threshold that WaitMs and AbortRequested
 * both look at.
 */
#include "link/gsm_check.h"
#include "platform/clock.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace velt {
namespace {

// A board with a GSM modem behind "@MC="/"@MA?", in virtual time: each exchange costs
// tens of virtual milliseconds, and each modem answer becomes ready a set time after the
// command that causes it (or after the previous answer).
class FakeBoard : public GsmCheckHost {
public:
    // One scripted modem answer and how many milliseconds after its command, or after the previous
    // answer, it becomes due.
    struct ModemAnswer {
        std::string Text;
        uint32_t AfterMs = 50;
    };

    std::string PowerOnAnswer = "$MP=1";
    std::map<std::string, std::vector<ModemAnswer>> Modem;
    // UINT32_MAX keeps the abort from ever firing unless a test lowers it.
    uint32_t AbortAtTick = UINT32_MAX;

    std::vector<std::string> Requests;
    std::vector<std::string> Progress;
    std::vector<std::string> Results;

    bool BoardExchange(const std::string& request, std::string& answer) override {
        Requests.push_back(request);
        SleepMs(30); // about the round trip of a short request at 9600 baud
        if (request == "@MP=1")
            answer = PowerOnAnswer;
        else if (request == "@MP=0")
            answer = "$MP=0";
        else if (request.rfind("@MC=", 0) == 0) {
            // operator[] gives an unknown command an empty list, so it is still accepted with
            // "$MC=1" but nothing ever becomes due.
            for (const auto& a : Modem[request.substr(4)]) {
                Due.push_back({a.Text, ReadyAt(a.AfterMs)});
            }
            answer = "$MC=1";
        } else if (request == "@ST?")
            answer = std::string("$ST=0000000") + (Ready() ? "1" : "0");
        else if (request == "@MA?" && Ready()) {
            answer = "$MA=" + Due.front().first;
            Due.pop_front();
        } else
            return false;
        return true;
    }
    bool WaitMs(uint32_t ms) override {
        SleepMs(ms);
        return !AbortRequested();
    }
    bool Terminated() override { return false; }
    bool AbortRequested() override { return TickCount() >= AbortAtTick; }
    void ClearAbortRequest() override {}
    void GsmProgress(const std::string& text) override { Progress.push_back(Cp1251ToUtf8(text)); }
    void GsmResult(bool ok, int32_t level) override {
        Results.push_back((ok ? "ok " : "failed ") + std::to_string(level));
    }

private:
    bool Ready() const { return !Due.empty() && TickCount() >= Due.front().second; }
    uint32_t ReadyAt(uint32_t afterMs) const {
        // Answers chain: each becomes due AfterMs after the later of now and the previous answer's
        // tick. The AT+CREG=2 script below, sent at tick T, gives OK at T+50, "+CREG: 2" at T+1050
        // and the final report at T+4050.
        return (Due.empty() ? TickCount() : std::max(TickCount(), Due.back().second)) + afterMs;
    }
    std::deque<std::pair<std::string, uint32_t>> Due;
};

class GsmCheckTest : public testing::Test {
protected:
    // Tests that replace Board with a fresh FakeBoard call this again to restore the default
    // script; the clock is not reset.
    void SetUp() override {
        InstallClock(&Clock);
        Board.Modem["ATE0I\r"] = {{"\r\nSIM800 R14.18\r\n\r\nOK\r\n"}};
        Board.Modem["AT+CPIN?\r"] = {{"\r\n+CPIN: READY\r\n\r\nOK\r\n"}};
        Board.Modem["AT+CREG=2\r"] = {{"\r\nOK\r\n"},
                                      {"\r\n+CREG: 2\r\n", 1000},
                                      {"\r\n+CREG: 1,\"1E2A\",\"5F31\"\r\n", 3000}};
        Board.Modem["AT+CREG=0\r"] = {{"\r\nOK\r\n"}};
        Board.Modem["AT+CSQ\r"] = {{"\r\n+CSQ: 17,99\r\n\r\nOK\r\n"}};
    }
    void TearDown() override { InstallClock(nullptr); }

    void Run() {
        GsmModemCheck check(Board);
        check.RunGsmCheck();
        Level = check.GsmLevel;
    }

    ManualClock Clock;
    FakeBoard Board;
    int32_t Level = 0;
};

TEST_F(GsmCheckTest, FullScriptFindsTheLevel) {
    const uint32_t start = TickCount();
    Run();
    // The registration chain alone needs 4050 ms of virtual time.
    EXPECT_GE(TicksSince(start, TickCount()), 4000u);
    // Progress is converted from CP1251 to UTF-8. Commands appear without their CR, and modem
    // answers show CR and LF as backslash escapes.
    const std::vector<std::string> expected = {
        "Включение GSM модема ...",
        "ATE0I",
        "\\r\\nSIM800 R14.18\\r\\n\\r\\nOK\\r\\n",
        "Проверка готовности SIM-карты ...",
        "AT+CPIN?",
        "\\r\\n+CPIN: READY\\r\\n\\r\\nOK\\r\\n",
        "Регистрация в сети ...",
        "AT+CREG=2",
        "\\r\\nOK\\r\\n",
        "\\r\\n+CREG: 2\\r\\n",
        "\\r\\n+CREG: 1,\"1E2A\",\"5F31\"\\r\\n",
        "Успешная регистрация в сети ...",
        "AT+CREG=0",
        "\\r\\nOK\\r\\n",
        "Получение уровня сигнала ...",
        "\\r\\n+CSQ: 17,99\\r\\n\\r\\nOK\\r\\n",
    };
    EXPECT_EQ(Board.Progress, expected);
    EXPECT_EQ(Board.Results, std::vector<std::string>{"ok 17"});
    EXPECT_EQ(Board.Requests.front(), "@MP=1");
    EXPECT_EQ(Board.Requests.back(), "@MP=0");
}

TEST_F(GsmCheckTest, PowerUpRefusedSendsNoAtCommand) {
    // When power-on is refused, only power-off follows and the level is -1.
    Board.PowerOnAnswer = "$MP=0";
    Run();
    EXPECT_EQ(Board.Requests, (std::vector<std::string>{"@MP=1", "@MP=0"}));
    EXPECT_EQ(Board.Results, std::vector<std::string>{"failed -1"});
}

TEST_F(GsmCheckTest, MissingSimCardFails) {
    Board.Modem["AT+CPIN?\r"] = {{"\r\n+CME ERROR: SIM NOT INSERTED\r\n"}};
    Run();
    EXPECT_EQ(Board.Progress.back(), "Нет SIM карты ...");
    EXPECT_EQ(Board.Requests.back(), "@MP=0");
    EXPECT_EQ(Board.Results, std::vector<std::string>{"failed -1"});
}

TEST_F(GsmCheckTest, SimStateArrivingLaterIsAwaited) {
    // A bare OK followed 3000 ms later by READY is still waited for and accepted; the second run
    // shows that a later NOT INSERTED is treated as a missing SIM card.
    Board.Modem["AT+CPIN?\r"] = {{"\r\nOK\r\n"}, {"\r\n+CPIN: READY\r\n", 3000}};
    Run();
    EXPECT_EQ(Board.Results, std::vector<std::string>{"ok 17"});

    Board = FakeBoard();
    SetUp();
    Board.Modem["AT+CPIN?\r"] = {{"\r\nOK\r\n"}, {"\r\n+CPIN: NOT INSERTED\r\n", 100}};
    Run();
    EXPECT_EQ(Board.Progress.back(), "Нет SIM карты ...");
    EXPECT_EQ(Board.Results, std::vector<std::string>{"failed -1"});
}

TEST_F(GsmCheckTest, EachRegistrationReportRestartsTheWait) {
    // Two reports 150 s apart: more than the 200 s of one wait in all, yet each in time.
    Board.Modem["AT+CREG=2\r"] = {{"\r\nOK\r\n"},
                                  {"\r\n+CREG: 2,2\r\n", 150000},
                                  {"\r\n+CREG: 2,0\r\n", 150000},
                                  {"\r\n+CREG: 5,\"1\",\"2\"\r\n", 150000}};
    Run();
    EXPECT_EQ(Board.Results, std::vector<std::string>{"ok 17"});

    Board = FakeBoard();
    SetUp();
    // A single report due 201 s after the OK comes too late for one wait.
    Board.Modem["AT+CREG=2\r"] = {{"\r\nOK\r\n"}, {"\r\n+CREG: 1,\"1\",\"2\"\r\n", 201000}};
    Run();
    EXPECT_EQ(Board.Results, std::vector<std::string>{"failed -1"});
}

// The level is the number after "+CSQ: ". A closing OK is not needed ("ok 5"), and when there is
// no number the check still succeeds with level -1.
TEST_F(GsmCheckTest, SignalQualityAnswers) {
    const struct {
        const char* Answer;
        const char* Result;
    } cases[] = {
        {"\r\n+CSQ: 17,99\r\n\r\nOK\r\n", "ok 17"},
        {"\r\n+CSQ: 5,0", "ok 5"},
        {"\r\nERROR\r\n", "ok -1"},
        {"+CSQ: ", "ok -1"},
        {"\r\n+CSQ: ,99\r\n", "ok -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        Board = FakeBoard();
        SetUp();
        Board.Modem["AT+CSQ\r"] = {{c.Answer}};
        Run();
        EXPECT_EQ(Board.Results, std::vector<std::string>{c.Result});
    }
}

TEST_F(GsmCheckTest, AbortDuringPowerUpStopsWithoutResult) {
    // The abort fires 1000 ms in, during power-up, so not even power-off is sent and no result is
    // reported.
    Board.AbortAtTick = TickCount() + 1000;
    Run();
    EXPECT_EQ(Board.Requests, std::vector<std::string>{"@MP=1"});
    EXPECT_TRUE(Board.Results.empty());
}

TEST_F(GsmCheckTest, AbortWhileWaitingForRegistrationStops) {
    Board.Modem["AT+CREG=2\r"] = {{"\r\nOK\r\n"}, {"\r\n+CREG: 1,\"1\",\"2\"\r\n", 100000}};
    // The abort at 30 s falls before the registration report due at 100 s; the check stops without
    // powering off or reporting.
    Board.AbortAtTick = TickCount() + 30000;
    Run();
    EXPECT_NE(Board.Requests.back(), "@MP=0");
    EXPECT_TRUE(Board.Results.empty());
}

TEST_F(GsmCheckTest, ModemThatNeverAnswersFails) {
    // An empty answer list is accepted with "$MC=1", but no answer ever becomes due, so the check
    // fails and powers the modem off.
    Board.Modem["ATE0I\r"] = {};
    Run();
    EXPECT_EQ(Board.Requests.back(), "@MP=0");
    EXPECT_EQ(Board.Results, std::vector<std::string>{"failed -1"});
}

} // namespace
} // namespace velt
