// The GSM modem behind "@MP=", "@MC=" and "@MA?", driven the way the modem check drives it.

#include "raw_board.h"

#include "link/board_protocol.h"

namespace velt {
namespace {

// Command sends "@MC=" with the AT text and its CR, expects "$MC=1" as acceptance, then fetches
// the answer through the status polling below.
class Modem : public RawBoardTest {
protected:
    // Passes an AT command and fetches the modem's answer once the status says it is ready.
    std::string Command(const std::string& at) {
        EXPECT_EQ(Wire->Ask("@MC=" + at + "\r"), "$MC=1") << at;
        return NextAnswer();
    }
    // Polls "@ST?" up to five times without moving virtual time, so the answer must already be
    // due; after five misses it records a failure and returns an empty string.
    std::string NextAnswer() {
        for (int poll = 0; poll < 5; ++poll) {
            std::string status = Wire->Ask("@ST?");
            // substr(4) skips the "$ST=" prefix before the flag is tested.
            if (StatusFlag(status.substr(4), StatusModemAnswerReady)) {
                std::string answer = Wire->Ask("@MA?");
                // rfind with position 0 only matches at the start, so this checks that the answer
                // begins with "$MA=".
                EXPECT_EQ(answer.rfind("$MA=", 0), 0u) << answer;
                return answer.substr(4);
            }
        }
        ADD_FAILURE() << "no modem answer";
        return {};
    }
    bool AnswerWaiting() { return StatusFlag(Wire->Ask("@ST?").substr(4), StatusModemAnswerReady); }
};

TEST_F(Modem, HappyPathFromPowerUpToSignalLevel) {
    BoardOptions o = Quiet();
    // With RegDelayS at 30 the modem registers 30 s after power-on: 4000 + 5000 + 21000 ms below
    // add up to exactly that.
    o.RegDelayS = 30;
    o.Csq = 23;
    StartInTestMode(o);
    EXPECT_EQ(Wire->Ask("@MP=1"), "$MP=1");
    Advance(4000);

    std::string ident = Command("ATE0I");
    EXPECT_EQ(ident, "ATE0I\r\r\nSIMGT20 R2.05\r\n\r\nOK\r\n") << "echo, then echo off";
    EXPECT_EQ(Command("AT+CPIN?"), "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    EXPECT_EQ(Command("AT+CREG=2"), "\r\nOK\r\n");
    // The unsolicited +CREG report arrives as its own answer, after the OK of the command that
    // enabled it.
    EXPECT_EQ(NextAnswer(), "\r\n+CREG: 2,2\r\n") << "searching, reported at once";

    Advance(5000);
    EXPECT_EQ(NextAnswer(), "\r\n+CREG: 2,2\r\n") << "still searching";
    Advance(21000); // 30 s since power-on
    EXPECT_EQ(NextAnswer(), "\r\n+CREG: 2,1,\"1A2B\",\"3C4D\"\r\n");
    Advance(10000);
    // Ten more seconds pass without a new report once registration has been announced.
    EXPECT_FALSE(AnswerWaiting()) << "no reports once registered";

    EXPECT_EQ(Command("AT+CREG=0"), "\r\nOK\r\n");
    EXPECT_EQ(Command("AT+CSQ"), "\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
    EXPECT_EQ(Wire->Ask("@MP=0"), "$MP=0");
    // With the modem off, "@MA?" is answered with 12 instead of modem text.
    EXPECT_EQ(Wire->Ask("@MA?"), "$MA=12") << "no modem exchange: the monthly count";
}

TEST_F(Modem, RegisteredBeforeReportsAreSwitchedOnSaysSoAtOnce) {
    BoardOptions o = Quiet();
    // A 2 s delay is already over after the 4 s advance, so the first report shows the registered
    // state.
    o.RegDelayS = 2;
    StartInTestMode(o);
    Wire->Ask("@MP=1");
    Advance(4000);
    // ATE0 was never sent in this test, so the command comes back echoed.
    EXPECT_EQ(Command("AT+CREG=2"), "AT+CREG=2\r\r\nOK\r\n") << "echo is on from power-up";
    EXPECT_EQ(NextAnswer(), "\r\n+CREG: 2,1,\"1A2B\",\"3C4D\"\r\n");
}

TEST_F(Modem, NoSimAnswersNotInsertedAndNeverRegisters) {
    BoardOptions o = Quiet();
    o.NoSim = true;
    // Even a 1 s registration delay never leads to registration without a SIM, as the 60 s advance
    // below shows.
    o.RegDelayS = 1;
    StartInTestMode(o);
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00000000") << "the SIM sensor shows no card";
    Wire->Ask("@MP=1");
    Advance(4000);
    Command("ATE0I");
    std::string cpin = Command("AT+CPIN?");
    EXPECT_NE(cpin.find("NOT INSERTED"), std::string::npos) << cpin;
    EXPECT_EQ(cpin.find("READY"), std::string::npos);
    EXPECT_EQ(Command("AT+CREG=2"), "\r\nOK\r\n");
    EXPECT_EQ(NextAnswer(), "\r\n+CREG: 2,0\r\n");
    Advance(60000);
    EXPECT_FALSE(AnswerWaiting());
}

TEST_F(Modem, SimPulledOutByTheOperatorIsNotInserted) {
    StartInTestMode();
    Wire->Ask("@MP=1");
    // The operator command takes effect with no time advanced; the next AT+CPIN? already sees it.
    Board->Command("sim out");
    EXPECT_NE(Command("AT+CPIN?").find("NOT INSERTED"), std::string::npos);
    Board->Command("sim in");
    EXPECT_NE(Command("AT+CPIN?").find("+CPIN: READY"), std::string::npos);
}

TEST_F(Modem, CommandsNeedPowerAndTheirCarriageReturn) {
    StartInTestMode();
    EXPECT_EQ(Wire->Ask("@MC=AT\r"), "$MC=0") << "modem off";
    EXPECT_EQ(Wire->Ask("@MP=7"), "$MP=0") << "an unknown power state leaves it off";
    Wire->Ask("@MP=1");
    // Without its CR the modem is still waiting for the end of the command.
    EXPECT_EQ(Wire->Ask("@MC=AT+CS"), "$MC=1");
    EXPECT_FALSE(AnswerWaiting());
    EXPECT_EQ(Command("Q"), "AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
    EXPECT_EQ(Command("AT+BOGUS"), "AT+BOGUS\r\r\nERROR\r\n");
    // Powering off forgets answers that were never fetched.
    Wire->Ask("@MC=AT\r");
    Wire->Ask("@MP=0");
    EXPECT_FALSE(AnswerWaiting());
}

} // namespace
} // namespace velt
