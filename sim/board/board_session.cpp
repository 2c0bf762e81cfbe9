/*
 * Runs the simulated board's line protocol as a state machine over three modes: Announcing repeats
 * the identity line each second, Test echoes and answers '@' requests through BoardState, and
 * Silent sends nothing more. Receive splits incoming bytes into ESC-ended lines, and Send queues
 * ESC-ended replies in Output for TakeOutput. Timed events sit in optional deadlines that Advance
 * fires and NextEventMs reports, so the caller must call Advance at or after that time. Entering
 * test mode arms its deadlines and LeaveTestMode clears them all.
 */
#include "board/board_session.h"

#include "link/board_protocol.h"

#include <utility>

namespace velt {

namespace {

// A longer line is marked Overlong and dropped whole at its ESC rather than cut and handled.
constexpr size_t MaxLine = 255;
constexpr uint64_t AnnounceEveryMs = 1000;
constexpr uint64_t BreakAfterMs = 1000;
constexpr uint64_t LongLineAfterMs = 2000;
constexpr size_t LongLineLength = 300;
// The auto-operator acts a few seconds into test mode, holds for two status polls or more,
// and repeats, so that a check opened later still sees a change.
constexpr uint64_t AutoOperatorFirstMs = 3000;
constexpr uint64_t AutoOperatorHoldMs = 2000;
constexpr uint64_t AutoOperatorPauseMs = 8000;

constexpr const char* StartupText = "GTRX-101 boot 2.1\r\nFW 1.07 start, RAM OK\r\n";

void Earliest(std::optional<uint64_t>& best, const std::optional<uint64_t>& t) {
    if (t && (!best || *t < *best))
        best = t;
}

bool Due(const std::optional<uint64_t>& t, uint64_t nowMs) {
    return t && nowMs >= *t;
}

} // namespace

BoardSession::BoardSession(const BoardOptions& options, uint64_t nowMs)
    : Options(options), Board(options, nowMs) {}

// "$BRN" goes into Output before the reset and is kept. LeaveTestMode releases a held
// auto-operator and re-arms announcements, which the silent branch below cancels again.
void BoardSession::PowerUp(uint64_t nowMs, bool restart) {
    if (restart)
        Send("$BRN");
    Board.Reset();
    LeaveTestMode(nowMs);
    Incoming.clear();
    Overlong = false;
    Requests = 0;
    if (Options.SilentAfter == 0) {
        CurrentMode = Mode::Silent; // a dead board: not a byte
        NextAnnouncementMs.reset();
        return;
    }
    Output += StartupText;
    Send(Announcement());
    NextAnnouncementMs = nowMs + AnnounceEveryMs;
}

std::string BoardSession::Announcement() const {
    return "$VELT GTRX-101 FW 1.07 SN " + Board.Serial();
}

void BoardSession::Send(std::string_view line) {
    Output += line;
    Output += Esc;
}

std::string BoardSession::TakeOutput() {
    std::string out;
    out.swap(Output);
    return out;
}

bool BoardSession::TakeDropRequest() {
    return std::exchange(DropRequested, false);
}

// Bytes after a switch to Silent or a drop request in the same chunk are discarded, so nothing
// follows the last answer.
void BoardSession::Receive(std::string_view bytes, uint64_t nowMs) {
    for (char c : bytes) {
        if (CurrentMode == Mode::Silent || DropRequested)
            return;
        if (c != Esc) {
            if (Incoming.size() < MaxLine)
                Incoming += c;
            else
                Overlong = true;
            continue;
        }
        std::string line;
        line.swap(Incoming);
        // An overlong line's ESC clears the flag and is consumed unhandled, so the next line
        // starts clean.
        if (!std::exchange(Overlong, false))
            HandleLine(line, nowMs);
    }
}

void BoardSession::HandleLine(const std::string& line, uint64_t nowMs) {
    // Only requests are echoed and answered; anything else on the line is noise.
    if (line.empty() || line[0] != '@')
        return;
    // Every '@' line counts and is echoed, even outside test mode, so DropAfter and SilentAfter
    // count these too.
    ++Requests;
    Send(line);
    if (line == "@OK") {
        Send("$TEST");
        EnterTestMode(nowMs);
    } else if (CurrentMode == Mode::Test) {
        if (line == "@EX=1") {
            Send("$EX=1");
            LeaveTestMode(nowMs);
        } else {
            Send(Board.Answer(std::string_view(line).substr(1), nowMs));
        }
    }
    // Any request in test mode, @OK included, pushes the idle deadline back; after @EX=1 the mode
    // is no longer Test and no deadline is set.
    if (CurrentMode == Mode::Test)
        RestartIdleTimer(nowMs);
    // E.g. DropAfter 3: the third request is answered, then TakeDropRequest returns true once for
    // the caller to close.
    if (Options.DropAfter >= 0 && Requests >= Options.DropAfter)
        DropRequested = true;
    // The board hangs right after answering its last request.
    if (Options.SilentAfter >= 0 && Requests >= Options.SilentAfter) {
        LeaveTestMode(nowMs);
        NextAnnouncementMs.reset();
        CurrentMode = Mode::Silent;
    }
}

void BoardSession::RestartIdleTimer(uint64_t nowMs) {
    if (Options.IdleTimeoutS > 0)
        IdleDeadlineMs = nowMs + Options.IdleTimeoutS * 1000ull;
}

void BoardSession::EnterTestMode(uint64_t nowMs) {
    // A repeated @OK does not re-arm the one-shot faults, the restart or the auto-operator.
    if (CurrentMode == Mode::Test)
        return;
    CurrentMode = Mode::Test;
    NextAnnouncementMs.reset();
    RestartIdleTimer(nowMs);
    if (Options.RestartAfterS > 0)
        RestartAtMs = nowMs + Options.RestartAfterS * 1000ull;
    if (Options.Break)
        BreakAtMs = nowMs + BreakAfterMs;
    if (Options.LongLine)
        LongLineAtMs = nowMs + LongLineAfterMs;
    if (Options.AutoOperator)
        AutoOperatorAtMs = nowMs + AutoOperatorFirstMs;
}

void BoardSession::LeaveTestMode(uint64_t nowMs) {
    if (AutoOperatorHolding)
        StepAutoOperator(nowMs); // let go of the magnet and the SIM card
    CurrentMode = Mode::Announcing;
    NextAnnouncementMs = nowMs + AnnounceEveryMs;
    IdleDeadlineMs.reset();
    RestartAtMs.reset();
    BreakAtMs.reset();
    LongLineAtMs.reset();
    AutoOperatorAtMs.reset();
}

void BoardSession::TimeOut(uint64_t nowMs) {
    if (CurrentMode != Mode::Test)
        return;
    Send("$EX=1");
    LeaveTestMode(nowMs);
}

void BoardSession::StepAutoOperator(uint64_t nowMs) {
    // The SIM decision is made only at the start of a hold, so the release undoes exactly what the
    // hold did.
    AutoOperatorHolding = !AutoOperatorHolding;
    Board.Magnet = AutoOperatorHolding;
    // A SIM card pulled from a running modem would spoil its check, so leave it then.
    if (AutoOperatorHolding)
        AutoOperatorFlippedSim = !Board.Modem.Powered();
    if (AutoOperatorFlippedSim)
        Board.SetSimInserted(!Board.SimInserted(), nowMs);
    // E.g. the first step at 3 s holds until 5 s, releases until 13 s, then holds again.
    AutoOperatorAtMs = nowMs + (AutoOperatorHolding ? AutoOperatorHoldMs : AutoOperatorPauseMs);
}

void BoardSession::Advance(uint64_t nowMs) {
    // The modem's timers run in every mode, Silent included.
    Board.Modem.Advance(nowMs);
    if (CurrentMode == Mode::Announcing && Due(NextAnnouncementMs, nowMs)) {
        Send(Announcement());
        NextAnnouncementMs = nowMs + AnnounceEveryMs;
    }
    if (CurrentMode != Mode::Test)
        return;
    // Restart and time-out both clear the other test-mode deadlines through LeaveTestMode, so
    // returning skips nothing still due.
    if (Due(RestartAtMs, nowMs)) {
        Restart(nowMs);
        return;
    }
    if (Due(IdleDeadlineMs, nowMs)) {
        TimeOut(nowMs);
        return;
    }
    if (Due(BreakAtMs, nowMs)) {
        Output += '\0';
        BreakAtMs.reset();
    }
    if (Due(LongLineAtMs, nowMs)) {
        std::string line = "TRACE ";
        // Repeats the digits 0 to 9 after the prefix up to 300 characters; Send then adds ESC.
        for (size_t i = 0; line.size() < LongLineLength; ++i)
            line += static_cast<char>('0' + i % 10);
        Send(line);
        LongLineAtMs.reset();
    }
    if (Due(AutoOperatorAtMs, nowMs))
        StepAutoOperator(nowMs);
}

// Includes only the deadlines Advance acts on in the current mode, so a caller sleeping until this
// time wakes for real work.
std::optional<uint64_t> BoardSession::NextEventMs() const {
    std::optional<uint64_t> next = Board.Modem.NextEventMs();
    if (CurrentMode == Mode::Announcing)
        Earliest(next, NextAnnouncementMs);
    if (CurrentMode == Mode::Test) {
        for (const auto& t :
             {RestartAtMs, IdleDeadlineMs, BreakAtMs, LongLineAtMs, AutoOperatorAtMs})
            Earliest(next, t);
    }
    return next;
}

} // namespace velt
