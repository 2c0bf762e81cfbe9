/*
 * Runs the soak's board and its fault schedule on one single-shot timer: Start brings up a clean
 * board on a free port and arms the first step. Each Step either returns a faulty board to the
 * clean options or injects a new fault, then re-arms the timer with a random delay. Command faults
 * act on the running board; option faults replace it through Replace, which keeps the port and
 * reseeds the board from the injector's generator.
 */
#include "fault_injector.h"

#include "ui_probe.h"

#include <QTimer>
#include <cstdio>

namespace velt {

FaultInjector::FaultInjector(BoardOptions clean, uint32_t seed)
    : Clean(std::move(clean)), Random(seed), Timer(new QTimer(this)) {
    // Single-shot, so each next delay is chosen by Step itself.
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &FaultInjector::Step);
}

FaultInjector::~FaultInjector() {
    Stop();
}

bool FaultInjector::Start(std::string& error) {
    Board = std::make_unique<BoardSimulator>(Clean);
    if (!Board->ListenTcp(0, &error)) {
        return false;
    }
    ListenPort = Board->Port();
    Timer->start(Uniform(4000, 12000));
    return true;
}

void FaultInjector::Stop() {
    Timer->stop();
    Board.reset();
}

void FaultInjector::Step() {
    // A board that could not listen again is retried here too.
    if (Faulty || !Board) {
        SetActivity("fault: back to a clean board");
        Faulty = false;
        Replace(Clean);
        Timer->start(Uniform(3000, 10000));
        return;
    }
    Inject();
    // An option fault keeps the faulty board for 5000 to 20000 ms; a command fault leaves the
    // board clean, so another fault may follow after 4000 to 12000 ms.
    Timer->start(Faulty ? Uniform(5000, 20000) : Uniform(4000, 12000));
}

void FaultInjector::Inject() {
    BoardOptions o = Clean;
    switch (Uniform(0, 9)) {
    case 0:
        return RunCommand("drop", "disconnect", "disconnecting");
    case 1:
        return RunCommand("restart $BRN", "restart", "restarted");
    case 2:
        return RunCommand("test-mode time-out", "timeout", "left test mode");
    case 3:
        // Garbage is a fraction, e.g. Uniform giving 20 sets 0.02.
        o.Garbage = Uniform(2, 50) / 1000.0;
        return RestartWith("garbage bytes", o);
    case 4:
        o.LongLine = true;
        return RestartWith("long line", o);
    case 5:
        o.Break = true;
        return RestartWith("break", o);
    case 6:
        o.SilentAfter = Uniform(0, 30);
        return RestartWith("silence", o);
    case 7:
        o.DropAfter = Uniform(1, 40);
        return RestartWith("drop after requests", o);
    case 8:
        o.RestartAfterS = static_cast<uint32_t>(Uniform(2, 10));
        return RestartWith("restart after seconds", o);
    default:
        o.IdleTimeoutS = static_cast<uint32_t>(Uniform(1, 3));
        return RestartWith("short idle time-out", o);
    }
}

// Counted only when the board took it: a time-out needs the board in test mode.
void FaultInjector::RunCommand(const char* kind, const char* command, const char* effect) {
    SetActivity("fault: simulator command");
    // The board took the command when its reply starts with the expected effect text, e.g.
    // "disconnecting" for "disconnect".
    if (Board->Command(command).rfind(effect, 0) == 0) {
        ++Counts[kind];
    }
}

void FaultInjector::RestartWith(const char* kind, const BoardOptions& options) {
    SetActivity("fault: simulator restarted with a fault option");
    if (Replace(options)) {
        ++Counts[kind];
        Faulty = true;
    }
}

// The new board listens on the same port, so the window's settings stay right.
bool FaultInjector::Replace(const BoardOptions& options) {
    BoardOptions seeded = options;
    seeded.Seed = static_cast<uint32_t>(Random());
    // The old board goes first so that its port is free for the new one.
    Board.reset();
    Board = std::make_unique<BoardSimulator>(seeded);
    std::string error;
    if (!Board->ListenTcp(ListenPort, &error)) {
        std::fprintf(stderr, "soak: the board could not listen again: %s\n", error.c_str());
        ++FailedRestarts;
        // Board stays null, so the next Step sees it and tries a clean board again.
        Board.reset();
        return false;
    }
    ++Restarts;
    return true;
}

} // namespace velt
