/*
 * Measures UI-thread stalls with a precise 10 ms timer and runs a watchdog thread that aborts with
 * the UI thread's stack when ticks stop. Tick runs on the UI thread, keeps the largest stall with
 * its activity and updates the atomic LastSeenNs. Watch checks that value once a second on its own
 * thread. When it finds too long a silence, it sends SIGUSR1 so the UI thread prints its own
 * stack.
 */
#include "ui_probe.h"

#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace velt {

namespace {

// Atomic because it is set on the UI thread and read by the watchdog.
std::atomic<const char*> CurrentActivity{"start-up"};

// Runs on the UI thread when the watchdog signals it: its stack is where it hangs.
void PrintStack(int) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

} // namespace

void SetActivity(const char* what) {
    CurrentActivity = what;
}

const char* Activity() {
    return CurrentActivity;
}

UiProbe::UiProbe(int64_t deadlockMs)
    : Timer(new QTimer(this)), DeadlockMs(deadlockMs), UiThread(pthread_self()) {
    // backtrace() loads its unwinder on first use; a signal handler must not be the first.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction action = {};
    action.sa_handler = PrintStack;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    Clock.start();
    // Set before the watchdog starts, so its first check measures from construction.
    LastSeenNs = Clock.nsecsElapsed();
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(IntervalMs);
    connect(Timer, &QTimer::timeout, this, &UiProbe::Tick);
    Timer->start();
    // Started last, once every field it reads is set.
    Watchdog = std::thread([this] { Watch(); });
}

UiProbe::~UiProbe() {
    {
        std::lock_guard lock(Mutex);
        // Set under the mutex so the wait predicate cannot miss it between checks.
        Stopping = true;
    }
    Wake.notify_all();
    Watchdog.join();
}

void UiProbe::Tick() {
    const int64_t now = Clock.nsecsElapsed();
    // The first tick has no previous one and gives no stall.
    if (LastTickNs >= 0) {
        // For example, ticks 25 ms apart give a stall of 15 ms.
        const double stall = static_cast<double>(now - LastTickNs) / 1e6 - IntervalMs;
        if (stall > MaxStall) {
            MaxStall = stall;
            MaxStallAt = Activity();
        }
    }
    LastTickNs = now;
    LastSeenNs = now;
}

void UiProbe::Watch() {
    std::unique_lock lock(Mutex);
    // Wakes once a second, or at once when Stopping is set, which ends the loop.
    while (!Wake.wait_for(lock, std::chrono::seconds(1), [this] { return Stopping; })) {
        const int64_t silentMs = (Clock.nsecsElapsed() - LastSeenNs) / 1000000;
        if (silentMs < DeadlockMs) {
            continue;
        }
        std::fprintf(stderr,
                     "soak: DEADLOCK: the UI thread has not ticked for %lld ms; last activity: "
                     "%s; its stack:\n",
                     static_cast<long long>(silentMs), Activity());
        std::fflush(stderr);
        pthread_kill(UiThread, SIGUSR1);
        // Gives the signalled thread time to print its stack before the abort.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::abort();
    }
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // For a line "VmRSS:  123456 kB", strtod skips the blanks and stops at " kB", giving
            // about 120.6 MB.
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

} // namespace velt
