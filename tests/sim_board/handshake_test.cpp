// The board's life on the line: start-up, announcements, handshake, echo, leaving test mode.

#include "raw_board.h"

namespace velt {
namespace {

using BoardLife = RawBoardTest;

TEST_F(BoardLife, StartupTextThenAnnouncementsEverySecondUntilHandshake) {
    StartBoard();
    // The boot text and the first announcement arrive together as a single line.
    std::optional<std::string> first = Wire->Line();
    ASSERT_TRUE(first);
    // Free text ended by CR LF, then a line that holds "$VEL".
    size_t textEnd = first->rfind("\r\n");
    ASSERT_NE(textEnd, std::string::npos);
    EXPECT_NE(first->substr(textEnd + 2).find("$VEL"), std::string::npos) << *first;
    EXPECT_EQ(Wire->Drain(), "");

    // The announcement repeats 1000 ms later.
    Advance(1000);
    std::optional<std::string> again = Wire->Line();
    ASSERT_TRUE(again);
    EXPECT_NE(again->find("$VEL"), std::string::npos);

    // "@OK" enters test mode, which stops the announcements and lets requests be answered.
    EXPECT_EQ(Wire->Ask("@OK"), "$TEST");
    Advance(3000);
    EXPECT_EQ(Wire->Drain(), "") << "no announcements in test mode";
    EXPECT_EQ(Wire->Ask("@VE?"), "$VE=GTRX-101 rev.C");
}

TEST_F(BoardLife, RequestsBeforeHandshakeAreEchoedButNotAnswered) {
    StartBoard();
    ASSERT_TRUE(Wire->LineContaining("$VEL"));
    // Before the handshake a request is echoed but gets no answer.
    Wire->Send("@VE?");
    EXPECT_EQ(Wire->Line(), "@VE?");
    EXPECT_EQ(Wire->Drain(), "");
}

TEST_F(BoardLife, ExitRequestLeavesTestModeAndAnnouncementsResume) {
    StartInTestMode();
    // Leaving test mode gives the same echo-only behaviour as before the handshake, until another
    // "@OK".
    EXPECT_EQ(Wire->Ask("@EX=1"), "$EX=1");
    Wire->Send("@VE?");
    EXPECT_EQ(Wire->Line(), "@VE?");
    EXPECT_EQ(Wire->Drain(), "") << "out of test mode requests get no answer";
    Advance(1000);
    EXPECT_TRUE(Wire->LineContaining("$VEL"));
    EXPECT_EQ(Wire->Ask("@OK"), "$TEST");
}

TEST_F(BoardLife, AnnouncementCarriesTheSerialNumberInForce) {
    StartInTestMode();
    // The new serial number must appear in the announcements that resume after "@EX=1".
    Wire->Ask("@SN=10259999");
    Wire->Ask("@EX=1");
    Advance(1000);
    EXPECT_TRUE(Wire->LineContaining("$VELT GTRX-101 FW 1.07 SN 10259999"));
}

TEST_F(BoardLife, IdleTimeoutSendsExitAndEachRequestRestartsIt) {
    BoardOptions o;
    o.IdleTimeoutS = 60;
    StartInTestMode(o);
    Advance(59000);
    // A request at 59 s restarts the 60 s idle timer. Nothing comes during the next 59 s, "$EX=1"
    // arrives at 60 s after the request, and the announcements resume one second later.
    EXPECT_EQ(Wire->Ask("@SN?"), "$SN=10250001");
    Advance(59000);
    EXPECT_EQ(Wire->Drain(), "");
    Advance(1000);
    EXPECT_EQ(Wire->Line(), "$EX=1");
    Advance(1000);
    EXPECT_TRUE(Wire->LineContaining("$VEL"));
}

TEST_F(BoardLife, RestartAfterSendsBrnAndStartsOver) {
    BoardOptions o = Quiet();
    // After 5000 ms in test mode the board sends "$BRN", then a new boot line with text and an
    // announcement.
    o.RestartAfterS = 5;
    StartInTestMode(o);
    EXPECT_EQ(Wire->Ask("@MP=1"), "$MP=1");
    Advance(5000);
    EXPECT_EQ(Wire->Line(), "$BRN");
    std::optional<std::string> boot = Wire->Line();
    ASSERT_TRUE(boot);
    EXPECT_NE(boot->find("\r\n"), std::string::npos);
    EXPECT_NE(boot->find("$VEL"), std::string::npos);
    // A restart forgets what a power cycle forgets.
    EXPECT_EQ(Wire->Ask("@OK"), "$TEST");
    // The modem turned on before the restart is off again.
    EXPECT_EQ(Wire->Ask("@MP?"), "$MP=0");
}

TEST_F(BoardLife, OperatorRestartTimeoutAndDisconnect) {
    StartInTestMode();
    // A second "timeout" gets a different reply because the board is already out of test mode.
    EXPECT_EQ(Board->Command("timeout"), "left test mode\n");
    EXPECT_EQ(Wire->Line(), "$EX=1");
    EXPECT_EQ(Board->Command("timeout"), "not in test mode\n");

    EXPECT_EQ(Board->Command("restart"), "restarted\n");
    EXPECT_EQ(Wire->Line(), "$BRN");
    EXPECT_TRUE(Wire->LineContaining("GTRX"));

    Board->Command("disconnect");
    EXPECT_TRUE(Wire->AtEnd());
    EXPECT_FALSE(Board->Running()) << "a served descriptor that was dropped ends the service";
}

TEST_F(BoardLife, OperatorCommandsReplyAndRejectNonsense) {
    StartBoard();
    struct Case {
        const char* Line;
        const char* Reply;
    } cases[] = {
        {"magnet on", "magnet on\n"},
        {"sim out", "SIM card out\n"},
        {"battery 3400", "battery 3400 mV\n"},
        {"ionistor 1500", "ionistor 1500 mV\n"},
        {"meter off", "meter off\n"},
        {"battery -5", "bad voltage: -5 (millivolts, 0..10000)\n"},
        {"battery 12abc", "bad voltage: 12abc (millivolts, 0..10000)\n"},
        {"magnet sideways", "unknown command: magnet sideways (try help)\n"},
        {"fly", "unknown command: fly (try help)\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Board->Command(c.Line), c.Reply) << c.Line;
    // The status sums up the commands above; its 10000000 matches the status that
    // StatusFollowsSensorsAndMeterLink reads with the magnet on and the SIM out. The rejected
    // battery value did not replace 3400.
    EXPECT_EQ(Board->Command("status"),
              "mode announcing, status 10000000, magnet on, SIM out, meter off, battery 3400 "
              "mV, ionistor 1500 mV, modem off\n");
    EXPECT_NE(Board->Command("help").find("disconnect"), std::string::npos);
}

} // namespace
} // namespace velt
