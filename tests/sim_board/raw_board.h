#pragma once

#include "board/board_simulator.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace velt {

// The bench's end of a wire, in raw bytes: what a test sends and what it reads back.
class RawWire {
public:
    explicit RawWire(int fd) : Fd(fd) {}
    ~RawWire();
    RawWire(const RawWire&) = delete;
    RawWire& operator=(const RawWire&) = delete;

    void SendRaw(const std::string& bytes);
    // A request with its ESC.
    void Send(const std::string& request) { SendRaw(request + '\x1b'); }
    // The next line ended by ESC, without it; none when nothing complete arrives in time.
    std::optional<std::string> Line(int waitMs = 2000);
    // Lines until one that contains `text`, which is returned; none when it never comes.
    std::optional<std::string> LineContaining(const std::string& text, int waitMs = 2000);
    // Sends the request, expects its echo and returns the answer line.
    std::string Ask(const std::string& request);
    // At least `count` bytes (raw, ESC included), or what came in time.
    std::string Bytes(size_t count, int waitMs = 2000);
    // Everything that arrives within the wait.
    std::string Drain(int waitMs = 80);
    bool AtEnd(int waitMs = 2000); // the peer closed
    void Pull(int waitMs);         // reads what arrives within the wait into Buffer

    int Fd;
    std::string Buffer;
    bool Closed = false;
};

// A simulator on one end of a socket pair, with a ManualClock that only the test moves.
class RawBoardTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Starts the board; its start-up text and first announcement are left on the wire.
    void StartBoard(const BoardOptions& options);
    void StartBoard() { StartBoard(Quiet()); }
    // Starts the board and puts it into test mode.
    void StartInTestMode(const BoardOptions& options);
    void StartInTestMode() { StartInTestMode(Quiet()); }
    // Options without the idle time-out, so that only the test's own steps matter.
    static BoardOptions Quiet();
    // Moves virtual time on and gives the simulator's thread a moment to act on it.
    void Advance(uint32_t ms);

    ManualClock Clock{1000, LocalDateTime{2025, 1, 15, 10, 30, 0}};
    std::unique_ptr<BoardSimulator> Board;
    std::unique_ptr<RawWire> Wire;
    int BoardFd = -1;
};

} // namespace velt
