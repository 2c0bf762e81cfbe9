/*
 * Implements the test side of a raw byte wire to the board simulator and the fixture that starts
 * it. RawWire keeps whatever the socket delivers in Buffer through Pull, and Line, LineContaining,
 * Bytes, Drain and AtEnd take from that buffer against a steady-clock deadline. Ask pairs Send
 * with two Line reads: the echo first, then the answer. RawBoardTest installs its ManualClock
 * before the simulator exists, puts the simulator on one end of a socket pair, and removes the
 * clock only after simulator and wire are gone, so virtual time moves only through Advance.
 */
#include "raw_board.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace velt {

// The wire owns the test's end of the socket pair and closes it here.
RawWire::~RawWire() {
    close(Fd);
}

void RawWire::SendRaw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // test process; on error the rest of the bytes is dropped without notice.
        ssize_t n = send(Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void RawWire::Pull(int waitMs) {
    pollfd p{Fd, POLLIN, 0};
    // A timeout or poll error reads nothing and leaves Closed as it was.
    if (poll(&p, 1, waitMs) <= 0)
        return;
    char buffer[4096];
    // A read of 0 bytes (peer closed) or an error sets Closed, which ends every waiting loop
    // below.
    ssize_t n = read(Fd, buffer, sizeof buffer);
    if (n > 0)
        Buffer.append(buffer, static_cast<size_t>(n));
    else
        Closed = true;
}

namespace {

using Steady = std::chrono::steady_clock;

// Clamped at 0 so a passed deadline becomes a zero-wait poll rather than a negative, endless one.
int MsLeft(Steady::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    return std::max(0, static_cast<int>(left.count()));
}

} // namespace

std::optional<std::string> RawWire::Line(int waitMs) {
    auto deadline = Steady::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // ESC ends a line; erasing esc + 1 drops it too. Lines already buffered are still returned
        // after the peer has closed.
        size_t esc = Buffer.find('\x1b');
        if (esc != std::string::npos) {
            std::string line = Buffer.substr(0, esc);
            Buffer.erase(0, esc + 1);
            return line;
        }
        if (Closed || MsLeft(deadline) == 0)
            return std::nullopt;
        Pull(MsLeft(deadline));
    }
}

std::optional<std::string> RawWire::LineContaining(const std::string& text, int waitMs) {
    auto deadline = Steady::now() + std::chrono::milliseconds(waitMs);
    // One deadline covers all lines, so the whole search takes at most waitMs; lines that do not
    // match are consumed and lost.
    while (std::optional<std::string> line = Line(MsLeft(deadline)))
        if (line->find(text) != std::string::npos)
            return line;
    return std::nullopt;
}

std::string RawWire::Ask(const std::string& request) {
    Send(request);
    std::optional<std::string> echo = Line();
    // The echo is compared without its ESC, which Line has already stripped.
    EXPECT_EQ(echo, request) << "echo of " << request;
    std::optional<std::string> answer = Line();
    EXPECT_TRUE(answer.has_value()) << "no answer to " << request;
    // A missing answer is recorded as a failure and returned as an empty string.
    return answer.value_or("");
}

std::string RawWire::Bytes(size_t count, int waitMs) {
    auto deadline = Steady::now() + std::chrono::milliseconds(waitMs);
    while (Buffer.size() < count && !Closed && MsLeft(deadline) > 0)
        Pull(MsLeft(deadline));
    // May return fewer than count bytes; substr takes whatever is buffered when it is short.
    std::string out = Buffer.substr(0, count);
    Buffer.erase(0, out.size());
    return out;
}

std::string RawWire::Drain(int waitMs) {
    auto deadline = Steady::now() + std::chrono::milliseconds(waitMs);
    // Unless the peer closes, Drain always spends the whole wait, 80 ms by default.
    while (!Closed && MsLeft(deadline) > 0)
        Pull(MsLeft(deadline));
    std::string out;
    out.swap(Buffer);
    return out;
}

bool RawWire::AtEnd(int waitMs) {
    auto deadline = Steady::now() + std::chrono::milliseconds(waitMs);
    while (!Closed && MsLeft(deadline) > 0)
        Pull(MsLeft(deadline));
    return Closed;
}

BoardOptions RawBoardTest::Quiet() {
    BoardOptions o;
    o.IdleTimeoutS = 0;
    return o;
}

void RawBoardTest::StartBoard(const BoardOptions& options) {
    // Installed before the simulator is built so it reads the manual clock from its first moment.
    InstallClock(&Clock);
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Wire = std::make_unique<RawWire>(sv[0]);
    Board = std::make_unique<BoardSimulator>(options);
    std::string error;
    ASSERT_TRUE(Board->ServeDescriptor(sv[1], &error)) << error;
    // The simulator does not own the descriptor it serves; hand it back on tear-down.
    BoardFd = sv[1];
}

void RawBoardTest::StartInTestMode(const BoardOptions& options) {
    StartBoard(options);
    ASSERT_TRUE(Wire->LineContaining("$VELT"));
    EXPECT_EQ(Wire->Ask("@OK"), "$TEST");
}

void RawBoardTest::Advance(uint32_t ms) {
    Clock.Advance(ms);
    // The simulator's thread looks at the clock at least every 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

void RawBoardTest::TearDown() {
    // The simulator goes first, while its descriptor and the installed clock still exist; exchange
    // leaves -1 so a repeated TearDown closes nothing.
    Board.reset();
    Wire.reset();
    if (BoardFd >= 0)
        close(std::exchange(BoardFd, -1));
    InstallClock(nullptr);
}

} // namespace velt
