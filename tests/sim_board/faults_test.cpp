// Faults on demand: each option does what it says and nothing else.

#include "raw_board.h"

#include <algorithm>

namespace velt {
namespace {

using Faults = RawBoardTest;

TEST_F(Faults, SilentAfterAnswersThatManyRequestsThenNotAByte) {
    BoardOptions o = Quiet();
    o.SilentAfter = 3; // "@OK" is the first
    StartInTestMode(o);
    EXPECT_EQ(Wire->Ask("@VE?"), "$VE=GTRX-101 rev.C");
    EXPECT_EQ(Wire->Ask("@PO?"), "$PO=1.07");
    Wire->Send("@SN?");
    Advance(5000);
    EXPECT_EQ(Wire->Drain(), "");
    // A restart brings the board back.
    Board->Command("restart");
    EXPECT_EQ(Wire->Line(), "$BRN");
}

TEST_F(Faults, SilentAfterZeroIsADeadBoard) {
    BoardOptions o = Quiet();
    o.SilentAfter = 0;
    StartBoard(o);
    Advance(3000);
    EXPECT_EQ(Wire->Drain(), "");
}

TEST_F(Faults, DropAfterClosesTheConnectionAfterTheLastAnswer) {
    BoardOptions o = Quiet();
    o.DropAfter = 2;
    StartInTestMode(o);
    Wire->Send("@VE?");
    Wire->Send("@PO?"); // arrives before the drop, yet gets no answer
    EXPECT_EQ(Wire->Line(), "@VE?");
    EXPECT_EQ(Wire->Line(), "$VE=GTRX-101 rev.C");
    EXPECT_TRUE(Wire->AtEnd());
    EXPECT_EQ(Wire->Buffer, "");
}

TEST_F(Faults, GarbageCorruptsBytesButNeverAddsLineEnds) {
    BoardOptions o = Quiet();
    o.Garbage = 1.0; // a noise byte before every byte
    StartBoard(o);
    std::optional<std::string> line = Wire->Line();
    ASSERT_TRUE(line);
    const std::string clean = "GTRX-101 boot 2.1\r\nFW 1.07 start, RAM OK\r\n"
                              "$VELT GTRX-101 FW 1.07 SN 10250001";
    ASSERT_EQ(line->size(), 2 * clean.size() + 1) << "noise before the ESC too";
    for (size_t i = 0; i < clean.size(); ++i)
        EXPECT_EQ((*line)[2 * i + 1], clean[i]) << i;
    EXPECT_EQ(Wire->Drain(), "");
}

TEST_F(Faults, LongLineIsThreeHundredBytesTwoSecondsIntoTestMode) {
    BoardOptions o = Quiet();
    o.LongLine = true;
    StartInTestMode(o);
    Advance(1900);
    EXPECT_EQ(Wire->Drain(), "");
    Advance(100);
    std::optional<std::string> line = Wire->Line();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), 300u);
    EXPECT_EQ(std::count(line->begin(), line->end(), '\0'), 0);
    Advance(10000);
    EXPECT_EQ(Wire->Drain(), "") << "once per session";
}

TEST_F(Faults, BreakIsOneNulByteOneSecondIntoTestMode) {
    BoardOptions o = Quiet();
    o.Break = true;
    StartInTestMode(o);
    Advance(1000);
    EXPECT_EQ(Wire->Drain(), std::string(1, '\0'));
    EXPECT_EQ(Wire->Ask("@PO?"), "$PO=1.07");
}

TEST_F(Faults, BaudPacesBothDirections) {
    BoardOptions o = Quiet();
    o.Baud = 1000; // 10 ms a byte
    StartBoard(o);
    Wire->Send("@OK");
    // A byte is handed over once its stop bit is out: the first after 10 ms, ten more by 110.
    EXPECT_EQ(Wire->Drain(), "");
    Advance(10);
    EXPECT_EQ(Wire->Bytes(1), "G");
    EXPECT_EQ(Wire->Drain(), "");
    Advance(100);
    EXPECT_EQ(Wire->Bytes(10), "TRX-101 bo");
    EXPECT_EQ(Wire->Drain(), "");
    Advance(2000);
    std::string rest = Wire->Bytes(87 - 11);
    EXPECT_EQ(rest.substr(rest.size() - 10), "@OK\x1b$TEST\x1b") << rest;

    // "@PO?" and its ESC take 50 ms to arrive; only then does the echo's first byte begin.
    Wire->Send("@PO?");
    EXPECT_EQ(Wire->Drain(300), "") << "and the board has taken in its first bytes";
    Advance(50);
    EXPECT_EQ(Wire->Drain(), "");
    Advance(10);
    EXPECT_EQ(Wire->Bytes(1), "@");
    EXPECT_EQ(Wire->Drain(), "");

    // The next request is in 50 ms after it was sent. The board first looks 100 ms after
    // it was sent, yet its echo began on time and is over by then.
    Advance(1000);
    Wire->LineContaining("$PO=1.07");
    Wire->Send("@SN?");
    EXPECT_EQ(Wire->Drain(300), "");
    Advance(100);
    EXPECT_EQ(Wire->Bytes(5), "@SN?\x1b");
    EXPECT_EQ(Wire->Drain(), "");
}

TEST_F(Faults, AutoOperatorActuatesMagnetAndSimThenLetsGo) {
    BoardOptions o = Quiet();
    o.AutoOperator = true;
    StartInTestMode(o);
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00001000");
    Advance(3000);
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=10000000");
    Advance(2000);
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00001000");
    Advance(8000);
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=10000000") << "and again, for a check opened later";
    // With the modem running the SIM card stays where it is.
    Advance(2000);
    Wire->Ask("@MP=1");
    Advance(8000);
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=10001000");
}

} // namespace
} // namespace velt
