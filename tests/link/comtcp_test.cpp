/*
 * Tests COMTCP, a link that sends a request ending in ESC and reads back ESC-ended answer lines,
 * over three wires. The first is a real pseudo-terminal or loopback TCP socket served by a
 * ScriptedPeer thread. The second is an in-memory FakeTransport whose waits run on a ManualClock,
 * so time-outs can be measured to the tick. ExchangeTest runs each case once per Transport value,
 * and OpenLink waits until the link reports open before a case talks. Other tests cover the
 * constructors, loss of the far end, ClosingFlag and StopRequest, and the exchange log's record
 * layout, which Records splits and checks.
 */
#include "fake_transport.h"
#include "link/comtcp.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "scripted_peer.h"
#include "transport/serial_log.h"
#include "transport/serial_transport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace velt {
namespace {

using test::ScriptedPeer;

enum class Transport { Pty, Tcp };

std::unique_ptr<COMTCP> OpenLink(Transport transport, ScriptedPeer& peer) {
    auto link = transport == Transport::Pty ? std::make_unique<COMTCP>(peer.DevicePath())
                                            : std::make_unique<COMTCP>("127.0.0.1", peer.Port());
    EXPECT_TRUE(link->Open());
    // Open can return before the link reports open, so this polls IsOpen until it holds or
    // WaitUntil gives up.
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return link->IsOpen(); }));
    return link;
}

// With echo on, the peer sends each request back with its ESC before the scripted reply, so
// Exchange has to skip it.
std::unique_ptr<ScriptedPeer> MakePeer(Transport transport, ScriptedPeer::Script script,
                                       bool echo = true) {
    return transport == Transport::Pty ? ScriptedPeer::OnPty(std::move(script), echo)
                                       : ScriptedPeer::OnTcp(std::move(script), echo);
}

// One row: the scripted bytes after the echo, then the expected return of Exchange, ResultCode and
// answer text.
struct ExchangeCase {
    const char* Name;
    std::string Reply; // bytes after the echo
    bool Ok;
    int32_t Code;
    std::string Answer;
};

class ExchangeTest : public testing::TestWithParam<Transport> {};

TEST_P(ExchangeTest, AnswersEchoesAndFailures) {
    // Traces: "unasked line first" answers "$EX=1" although "$VE=1" follows, so Exchange takes the
    // first non-empty line after the echo without matching it to the request. In "modem text kept
    // whole", CR LF does not end a line; only ESC does. "$VE=GT" with no closing ESC gives
    // ResultPartial and keeps the bytes that came.
    const ExchangeCase cases[] = {
        {"echo skipped", "$VE=GTRX-101\x1b", true, COMTCP::ResultAnswer, "$VE=GTRX-101"},
        {"unasked line first", "$EX=1\x1b$VE=1\x1b", true, COMTCP::ResultAnswer, "$EX=1"},
        {"empty line skipped", "\x1b$VE=2\x1b", true, COMTCP::ResultAnswer, "$VE=2"},
        {"modem text kept whole", "$MA=\r\nOK\r\n\x1b", true, COMTCP::ResultAnswer,
         "$MA=\r\nOK\r\n"},
        {"partial answer", "$VE=GT", false, COMTCP::ResultPartial, "$VE=GT"},
        {"silence", "", false, COMTCP::ResultNoAnswer, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh peer and link, so bytes left over from one case cannot reach the
        // next.
        auto peer = MakePeer(GetParam(), [&](const std::string&) { return c.Reply; });
        auto link = OpenLink(GetParam(), *peer);
        // These cases run on the real clock, so a 100 ms time-out keeps the partial and silent
        // cases short.
        link->TimeoutMs = 100;
        std::string answer;
        EXPECT_EQ(link->Exchange("@VE?", answer, true), c.Ok);
        EXPECT_EQ(link->ResultCode, c.Code);
        EXPECT_EQ(answer, c.Answer);
        // The peer records requests without their ESC, so this proves exactly one request was sent
        // per exchange.
        EXPECT_EQ(peer->Requests(), std::vector<std::string>{"@VE?"});
    }
}

TEST_P(ExchangeTest, RequestEndingInEscIsSentUnchanged) {
    auto peer = MakePeer(GetParam(), [](const std::string&) { return "$SN=7\x1b"; });
    auto link = OpenLink(GetParam(), *peer);
    std::string answer;
    EXPECT_TRUE(link->Exchange("@SN?\x1b", answer, false));
    EXPECT_EQ(answer, "$SN=7");
    // One recorded "@SN?" and no empty second request shows that no extra ESC was appended to a
    // request that already ends in one.
    EXPECT_EQ(peer->Requests(), std::vector<std::string>{"@SN?"});
}

TEST_P(ExchangeTest, SendFailsOnAClosedLink) {
    auto peer = MakePeer(GetParam(), nullptr);
    auto link = OpenLink(GetParam(), *peer);
    // Exchange on the closed link must fail at sending, with ResultSendFailed and not a time-out
    // code.
    link->Close();
    std::string answer;
    EXPECT_FALSE(link->Exchange("@VE?", answer, true));
    EXPECT_EQ(link->ResultCode, COMTCP::ResultSendFailed);
}

TEST_P(ExchangeTest, ClosingFlagEndsAReadAtOnce) {
    auto peer = MakePeer(GetParam(), nullptr);
    auto link = OpenLink(GetParam(), *peer);
    // ClosingFlag is process-wide, so it is cleared again below. The EXPECT is non-fatal, so the
    // reset runs even if it fails. The peer sends a byte so the read would succeed if the flag
    // were ignored, and the 10000 ms wait would be felt if the flag did not end it at once.
    ClosingFlag() = true;
    uint8_t byte = 0;
    peer->Send("x");
    EXPECT_FALSE(link->ReadByte(byte, 10000));
    ClosingFlag() = false;
}

INSTANTIATE_TEST_SUITE_P(Transports, ExchangeTest, testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) {
                             return info.param == Transport::Pty ? "Pty" : "Tcp";
                         });

// Waits measured in virtual time over the fake wire.
class VirtualTimeTest : public testing::Test {
protected:
    // The clock is installed before the link is built, so every tick and sleep goes through the
    // manual clock. Wire keeps a plain pointer because the link owns the transport after the move.
    void SetUp() override {
        InstallClock(&Clock);
        auto transport = std::make_unique<test::FakeTransport>();
        Wire = transport.get();
        Link = std::make_unique<COMTCP>(std::move(transport));
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(Link->Open());
    }
    void TearDown() override { InstallClock(nullptr); }
    ManualClock Clock;
    test::FakeTransport* Wire = nullptr;
    std::unique_ptr<COMTCP> Link;
};

TEST_F(VirtualTimeTest, SilenceEndsAfterTheClampedTimeout) {
    const struct {
        int32_t Setting;
        uint32_t Expected;
    } cases[] = {{20, 50}, {500, 500}, {9000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        Link->TimeoutMs = c.Setting;
        std::string answer;
        const uint32_t start = TickCount();
        EXPECT_FALSE(Link->Exchange("@VE?", answer, true));
        EXPECT_EQ(Link->ResultCode, COMTCP::ResultNoAnswer);
        EXPECT_EQ(TicksSince(start, TickCount()), c.Expected);
    }
}

TEST_F(VirtualTimeTest, ReadByteWaitIsClamped) {
    const struct {
        int32_t Wait;
        uint32_t Expected;
    } cases[] = {{0, 1}, {-5, 1}, {20000, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Wait);
        uint8_t byte = 0;
        const uint32_t start = TickCount();
        EXPECT_FALSE(Link->ReadByte(byte, c.Wait));
        EXPECT_EQ(TicksSince(start, TickCount()), c.Expected);
    }
}

// The stop request ends a read at once, without waiting out its time.
TEST_F(VirtualTimeTest, StopRequestEndsAStalledRead) {
    std::atomic<bool> stop{false};
    Link->StopRequest = &stop;
    // On a stalled wire a timed wait blocks instead of moving the clock on, so only the stop
    // request can end the reader's read.
    Wire->Stall(true);
    std::thread reader([&] {
        uint8_t byte = 0;
        EXPECT_FALSE(Link->ReadByte(byte, 10000));
    });
    // Stop is set only once the reader is inside its blocked wait, so the test exercises waking a
    // read that is already blocked.
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return Wire->Blocked(); }));
    stop = true;
    Link->Wake->Signal();
    reader.join();
    // The clock still reads 0, so the read ended without any virtual time passing.
    EXPECT_EQ(TickCount(), 0u);
}

TEST(ComtcpTest, ConstructorsPickTheTransport) {
    // The host text is trimmed, and port 0 falls back to 4001.
    COMTCP tcpDefaultPort("  example.invalid ", 0);
    EXPECT_TRUE(tcpDefaultPort.HasTcp());
    EXPECT_EQ(tcpDefaultPort.HostAddress, "example.invalid");
    EXPECT_EQ(tcpDefaultPort.HostPort, 4001);

    // A host that is blank after trimming gives no TCP transport, and each call below then fails.
    COMTCP blank("   ", 4001);
    EXPECT_FALSE(blank.HasTcp());
    EXPECT_FALSE(blank.Open());
    EXPECT_FALSE(blank.IsOpen());
    uint32_t count = 0;
    EXPECT_FALSE(blank.BytesAvailable(count));
    EXPECT_FALSE(blank.Flush());

    // The single-string constructor builds a serial transport over a COM port with these default
    // settings.
    COMTCP serial("/dev/ttyS3");
    ASSERT_FALSE(serial.HasTcp());
    const COM& port = static_cast<SerialTransport&>(*serial.Transport).Port;
    EXPECT_EQ(port.Device(), "/dev/ttyS3");
    EXPECT_EQ(port.BaudIndex, 11);
    EXPECT_EQ(port.StopBits, 0);

    // A 100-character host is cut to 79 characters.
    COMTCP longName(std::string(100, 'a'), 1);
    EXPECT_EQ(longName.HostAddress.size(), 79u);
}

TEST(ComtcpTest, PeerClosingTheConnectionMarksTheLinkLost) {
    auto peer = ScriptedPeer::OnTcp(nullptr);
    auto link = OpenLink(Transport::Tcp, *peer);
    // Waiting for the accept makes sure Disconnect has a connection to close.
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return peer->Connections() == 1; }));
    peer->Disconnect();
    uint32_t count = 0;
    // Once the link notices the closed connection, BytesAvailable returns false and LinkLost is
    // set; Close clears LinkLost again.
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return !link->BytesAvailable(count); }));
    EXPECT_TRUE(link->LinkLost);
    link->Close();
    EXPECT_FALSE(link->LinkLost);
}

TEST(ComtcpTest, VanishedSerialDeviceFailsTheQuery) {
    auto peer = ScriptedPeer::OnPty(nullptr);
    auto link = OpenLink(Transport::Pty, *peer);
    uint32_t count = 0;
    EXPECT_TRUE(link->BytesAvailable(count));
    peer.reset(); // the far end of the pty goes away; the hang-up comes a moment later
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return !link->BytesAvailable(count); }));
}

// Splits a log into records and drops their time stamps, which must all be well formed.
std::vector<std::string> Records(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    std::vector<std::string> records;
    const std::regex stamp(R"(^\d\d:\d\d:\d\d:\d{4}:  )");
    size_t from = 0;
    // Each search starts just past the 2-byte CR LF of the previous record.
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string record = text.substr(from, end - from);
        EXPECT_TRUE(std::regex_search(record, stamp)) << record;
        records.push_back(record.substr(16));
    }
    // After the loop, `from` sits just past the last CR LF, so any bytes left over form an
    // unterminated record.
    EXPECT_EQ(from, text.size()) << "every record ends with CR LF";
    return records;
}

TEST(ExchangeLogTest, RecordsEveryStepAndByte) {
    const std::string path = testing::TempDir() + "exchange_log_test.log";
    // The file is removed so records from an earlier run cannot come before this run's records.
    std::filesystem::remove(path);
    // Echo is off, so the received bytes are exactly 24 0D 1B. The layout puts sent bytes before
    // ">" and received bytes after "<", and the answer text drops the closing ESC.
    auto peer = ScriptedPeer::OnPty([](const std::string&) { return "$\r\x1b"; }, false);
    SERIAL_LOG log(path);
    log.OpenLog(true);
    ASSERT_TRUE(log.IsOpen());
    auto link = OpenLink(Transport::Pty, *peer);
    link->Log = &log;
    std::string answer;
    ASSERT_TRUE(link->Exchange("@VE?", answer, true));
    const std::vector<std::string> expected = {
        "Сброс буферов приема/передачи...",
        "Команда:@VE?\x1b",
        "Передача блока...",
        " 40   >  ",
        " 56   >  ",
        " 45   >  ",
        " 3F   >  ",
        " 1B   >  ",
        "Ожидание ответа",
        "      <  24",
        "      <  0D",
        "      <  1B",
        "Получен ответ:$\r",
    };
    EXPECT_EQ(Records(path), expected);

    // A second run appends.
    log.CloseLog();
    SERIAL_LOG again(path);
    again.OpenLog(true);
    again.WriteText("ещё");
    EXPECT_EQ(Records(path).size(), expected.size() + 1);
    EXPECT_EQ(Records(path).back(), "ещё");
}

TEST(ExchangeLogTest, TimeStampHasFourDigitMilliseconds) {
    LocalDateTime at;
    at.Hour = 9;
    at.Minute = 5;
    at.Second = 3;
    at.Millisecond = 7;
    // The manual clock supplies both the tick and the local time, so the stamp is fixed: 7 ms is
    // printed as 0007.
    ManualClock clock(0, at);
    InstallClock(&clock);
    const std::string path = testing::TempDir() + "exchange_log_stamp.log";
    std::filesystem::remove(path);
    {
        SERIAL_LOG log(path);
        log.OpenLog(true);
        log.WriteReceived(0x0D);
    }
    InstallClock(nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "09:05:03:0007:        <  0D\r\n");
}

TEST(ExchangeLogTest, UnopenableFileLogsNothing) {
    // OpenLog on a path in a folder that does not exist leaves the log closed without throwing.
    SERIAL_LOG log(testing::TempDir() + "no/such/folder/Velt.log");
    log.OpenLog(true);
    EXPECT_FALSE(log.IsOpen());
    log.WriteText("x"); // must be harmless
}

} // namespace
} // namespace velt
