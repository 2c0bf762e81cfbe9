#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <thread>

class QTimer;

namespace velt {

// What the UI thread was last busy with, for the stall and deadlock reports. Set on the UI
// thread, read by the watchdog; always a string literal.
void SetActivity(const char* what);
const char* Activity();

// A 10 ms timer on the UI thread: the largest gap between two ticks beyond the interval is
// the longest stall. A watchdog thread aborts the process with the UI thread's stack when
// no tick has come for `deadlockMs`.
class UiProbe : public QObject {
public:
    explicit UiProbe(int64_t deadlockMs);
    ~UiProbe() override; // stops the watchdog

    double MaxStallMs() const { return MaxStall; }
    const char* MaxStallActivity() const { return MaxStallAt; }

private:
    void Tick();
    void Watch();

    static constexpr int IntervalMs = 10;
    QTimer* Timer;
    QElapsedTimer Clock;
    int64_t LastTickNs = -1;
    double MaxStall = 0;
    const char* MaxStallAt = "";

    int64_t DeadlockMs;
    pthread_t UiThread;
    std::atomic<int64_t> LastSeenNs{0};
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
    std::thread Watchdog;
};

// The process's resident memory (VmRSS) in MB, 0 when unreadable.
double ResidentMb();

} // namespace velt
