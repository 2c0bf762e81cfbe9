#pragma once

#include "board/board_options.h"
#include "board/board_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velt {

// The board's side of the line protocol over one byte stream: start-up text, announcements,
// the handshake, echo, one answer per request in test mode, leaving test mode on a request,
// on its idle time-out or by a restart, and the faults asked for. Bytes in through Receive,
// bytes out through TakeOutput; time comes in as milliseconds with each call.
class BoardSession {
public:
    BoardSession(const BoardOptions& options, uint64_t nowMs);

    // Power-up: the start-up text and the first announcement. A board that restarts while
    // running says "$BRN" first.
    void PowerUp(uint64_t nowMs, bool restart);
    void Receive(std::string_view bytes, uint64_t nowMs);
    // Runs the timed events that have come due.
    void Advance(uint64_t nowMs);
    std::optional<uint64_t> NextEventMs() const;

    std::string TakeOutput();
    // True once after the board asked for its connection to be closed.
    bool TakeDropRequest();

    // Operator actions.
    void Restart(uint64_t nowMs) { PowerUp(nowMs, true); }
    void TimeOut(uint64_t nowMs); // leave test mode as the idle time-out does
    void RequestDrop() { DropRequested = true; }

    bool InTestMode() const { return CurrentMode == Mode::Test; }
    bool Silent() const { return CurrentMode == Mode::Silent; }
    BoardState& State() { return Board; }

private:
    enum class Mode { Announcing, Test, Silent };

    void HandleLine(const std::string& line, uint64_t nowMs);
    void EnterTestMode(uint64_t nowMs);
    void RestartIdleTimer(uint64_t nowMs);
    void LeaveTestMode(uint64_t nowMs);
    void StepAutoOperator(uint64_t nowMs);
    void Send(std::string_view line);
    std::string Announcement() const;

    BoardOptions Options;
    BoardState Board;
    Mode CurrentMode = Mode::Announcing;
    std::string Output;
    std::string Incoming;
    bool Overlong = false; // the line being received is too long and is dropped at its ESC
    int Requests = 0;      // since power-up
    bool DropRequested = false;

    std::optional<uint64_t> NextAnnouncementMs;
    std::optional<uint64_t> IdleDeadlineMs;
    std::optional<uint64_t> RestartAtMs;
    std::optional<uint64_t> BreakAtMs;
    std::optional<uint64_t> LongLineAtMs;
    std::optional<uint64_t> AutoOperatorAtMs;
    bool AutoOperatorHolding = false;
    bool AutoOperatorFlippedSim = false;
};

} // namespace velt
