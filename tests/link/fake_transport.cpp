/*
 * Implements FakeTransport. Written bytes are split at ESC into requests, which are recorded and
 * answered by queueing the echo and the script's reply into Rx; Read then drains Rx. Every member
 * locks Mutex, so the test thread and the link's thread can share the object. Kick lets test-side
 * changes break a blocked Wait. Wait returns at once when there is something to read or the link
 * is woken, sleeps out the rest of a time-out (which the manual clock skips at once), or blocks on
 * the wake and Kick descriptors when the wait has no time-out or the wire is stalled.
 */
#include "fake_transport.h"

#include "platform/clock.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace velt::test {

FakeTransport::FakeTransport(bool tcp, std::string name) : Tcp(tcp), DeviceName(std::move(name)) {}

void FakeTransport::SetScript(Script script, bool echo) {
    std::lock_guard lock(Mutex);
    Reply = std::move(script);
    Echo = echo;
}

void FakeTransport::Feed(const std::string& bytes) {
    {
        std::lock_guard lock(Mutex);
        Rx.insert(Rx.end(), bytes.begin(), bytes.end());
    }
    // Signalling after the unlock makes a blocked Wait look at Rx again.
    Kick.Signal();
}

void FakeTransport::FailOpenUntil(uint32_t tick, int error) {
    std::lock_guard lock(Mutex);
    OpenFailTick = tick;
    OpenError = error;
}

void FakeTransport::Drop() {
    {
        std::lock_guard lock(Mutex);
        Dropped = true;
    }
    Kick.Signal();
}

void FakeTransport::FailWrites(bool on) {
    std::lock_guard lock(Mutex);
    WritesFail = on;
}

void FakeTransport::Stall(bool on) {
    {
        std::lock_guard lock(Mutex);
        Stalled = on;
    }
    Kick.Signal();
}

std::vector<std::string> FakeTransport::Requests() {
    std::lock_guard lock(Mutex);
    return Received;
}

int FakeTransport::Opens() {
    std::lock_guard lock(Mutex);
    return OpenCount;
}

bool FakeTransport::Open() {
    std::lock_guard lock(Mutex);
    ++OpenCount;
    // With wrap-around tick arithmetic, a difference above half the range means the clock has not
    // reached OpenFailTick yet. For example, tick 1000 at now 400 wraps to about 4.29e9 and the
    // open fails, while at now 1000 the difference is 0 and the open succeeds.
    if (TicksSince(OpenFailTick, TickCount()) > UINT32_MAX / 2) {
        LastError = OpenError;
        return false;
    }
    Opened = true;
    // Reopening ends a Drop.
    Dropped = false;
    return true;
}

void FakeTransport::Close() {
    std::lock_guard lock(Mutex);
    Opened = false;
    Rx.clear();
}

bool FakeTransport::IsOpen() {
    std::lock_guard lock(Mutex);
    return Opened;
}

bool FakeTransport::Available(uint32_t& count) {
    std::lock_guard lock(Mutex);
    // A dropped link reports no bytes and a failure but keeps Rx.
    count = Dropped ? 0 : static_cast<uint32_t>(Rx.size());
    return Opened && !Dropped;
}

uint32_t FakeTransport::Read(uint8_t* buffer, uint32_t max) {
    std::lock_guard lock(Mutex);
    uint32_t n = 0;
    for (; n < max && !Rx.empty(); ++n) {
        buffer[n] = Rx.front();
        Rx.pop_front();
    }
    return n;
}

bool FakeTransport::Write(const uint8_t* bytes, uint32_t count) {
    std::lock_guard lock(Mutex);
    // A rejected write records nothing and queues no answer.
    if (!Opened || Dropped || WritesFail)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Bytes before the ESC (27) build up in Pending across calls, so a request split over
        // several writes is served once.
        if (bytes[i] != 27) {
            Pending += static_cast<char>(bytes[i]);
            continue;
        }
        Received.push_back(Pending);
        // The echo is the request plus its ESC, and the script's reply follows it in Rx.
        std::string answer = Echo ? Pending + '\x1b' : std::string();
        if (Reply)
            answer += Reply(Pending);
        Rx.insert(Rx.end(), answer.begin(), answer.end());
        Pending.clear();
    }
    return true;
}

bool FakeTransport::Purge() {
    std::lock_guard lock(Mutex);
    Rx.clear();
    return Opened;
}

std::string FakeTransport::ErrorText() const {
    std::lock_guard lock(Mutex);
    return std::strerror(LastError);
}

bool FakeTransport::DeviceMissing() const {
    std::lock_guard lock(Mutex);
    // Only a serial wire whose last open error was ENOENT counts as a missing device.
    return !Tcp && LastError == ENOENT;
}

bool FakeTransport::Blocked() {
    std::lock_guard lock(Mutex);
    // Blocked only counts a wait with nothing to read, so the test knows the wait will stay until
    // it acts.
    return InBlockedWait && Rx.empty();
}

bool FakeTransport::Readable() {
    std::lock_guard lock(Mutex);
    return Opened && (Dropped || !Rx.empty());
}

WaitResult FakeTransport::Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) {
    const uint32_t start = TickCount();
    for (;;) {
        // With forLink false, only a wake or the time-out ends the wait.
        if (forLink && Readable())
            return WaitResult::Ready;
        if (wake.Consume())
            return WaitResult::Woken;
        const uint32_t spent = TicksSince(start, TickCount());
        if (timeoutMs >= 0 && spent >= static_cast<uint32_t>(timeoutMs))
            return WaitResult::TimedOut;
        bool stalled = false;
        {
            std::lock_guard lock(Mutex);
            stalled = Stalled;
            InBlockedWait = timeoutMs < 0 || stalled;
        }
        if (timeoutMs >= 0 && !stalled) {
            // Sleeps the rest of the time-out, then loops so the checks above decide the result.
            SleepMs(static_cast<uint32_t>(timeoutMs) - spent);
            continue;
        }
        // Only the test can end this wait: block until it acts.
        pollfd fds[2] = {{wake.Descriptor(), POLLIN, 0}, {Kick.Descriptor(), POLLIN, 0}};
        ::poll(fds, 2, -1);
        // Kick is consumed so the next poll blocks again; the loop then re-checks readability and
        // the wake.
        Kick.Consume();
        std::lock_guard lock(Mutex);
        InBlockedWait = false;
    }
}

} // namespace velt::test
