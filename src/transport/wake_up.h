#pragma once

#include <cstdint>

namespace velt {

// A descriptor that another thread makes readable to end a wait in poll(2): the board
// worker blocks on the link and this together.
class WakeUp {
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    // Any thread: ends the current or the next wait.
    void Signal();
    // Takes a pending signal; true when there was one. Never blocks.
    bool Consume();
    int Descriptor() const { return Fd; }

private:
    int Fd = -1;
};

enum class WaitResult {
    Ready, // the link has something: bytes, a hang-up, a connection completed or failed
    Woken, // the wake-up was signalled (and is consumed)
    TimedOut,
};

// Waits in poll(2) for `events` on `fd` (a negative fd is left out) and for `wake`;
// a negative time-out waits without limit.
WaitResult PollWithWakeUp(int fd, short events, int32_t timeoutMs, WakeUp& wake);

} // namespace velt
