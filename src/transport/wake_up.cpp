/*
 * Wraps a non-blocking eventfd as a signal that another thread raises to end a poll on one link
 * descriptor.
 */
#include "transport/wake_up.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace velt {

WakeUp::WakeUp() : Fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeUp::~WakeUp() {
    if (Fd >= 0)
        ::close(Fd);
}

void WakeUp::Signal() {
    const uint64_t one = 1;
    // A full counter (never in practice) still leaves the descriptor readable.
    [[maybe_unused]] const ssize_t n = ::write(Fd, &one, sizeof one);
}

bool WakeUp::Consume() {
    uint64_t count = 0;
    // The read empties the eventfd counter, so several Signal calls before one wait are taken
    // together.
    return ::read(Fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

WaitResult PollWithWakeUp(int fd, short events, int32_t timeoutMs, WakeUp& wake) {
    pollfd fds[2] = {{wake.Descriptor(), POLLIN, 0}, {fd, events, 0}};
    int rc = 0;
    do {
        rc = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0)
        return WaitResult::TimedOut;
    // The wake-up is checked first, so it wins over link events from the same poll.
    if (fds[0].revents != 0 && wake.Consume())
        return WaitResult::Woken;
    return fds[1].revents != 0 ? WaitResult::Ready : WaitResult::TimedOut;
}

} // namespace velt
