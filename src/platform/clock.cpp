/*
 * Supplies the process's time. RealClock reads steady_clock for ticks, and the realtime clock with
 * localtime_r for the calendar. ManualClock keeps virtual milliseconds under a mutex, and only
 * Sleep in auto mode or Advance moves them. ActiveClock returns the clock InstallClock last set,
 * else the real one. Calendar sums use timegm and gmtime_r, which treat the fields as UTC, so no
 * daylight-saving shift enters them.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace velt {

namespace {

class RealClock : public Clock {
public:
    uint32_t TickCount() override {
        using namespace std::chrono;
        auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        // The cast keeps the low 32 bits of the milliseconds, which gives the wrap at 2^32 that
        // the interface promises.
        return static_cast<uint32_t>(ms);
    }

    uint64_t MicroTicks() override {
        using namespace std::chrono;
        auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
        return static_cast<uint64_t>(us);
    }

    void Sleep(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    LocalDateTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm fields{};
        localtime_r(&ts.tv_sec, &fields);
        LocalDateTime t;
        t.Year = fields.tm_year + 1900;
        t.Month = fields.tm_mon + 1;
        t.Day = fields.tm_mday;
        t.Hour = fields.tm_hour;
        t.Minute = fields.tm_min;
        t.Second = fields.tm_sec;
        t.Millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        t.DayOfWeek = fields.tm_wday;
        return t;
    }
};

std::atomic<Clock*> Installed{nullptr};

}  // namespace

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

Clock& ActiveClock() {
    // The acquire pairs with the release in InstallClock, so a clock installed on another thread
    // is seen complete.
    Clock* c = Installed.load(std::memory_order_acquire);
    return c ? *c : SystemClock();
}

void InstallClock(Clock* clock) { Installed.store(clock, std::memory_order_release); }

int64_t CalendarMilliseconds(const LocalDateTime& t) {
    // timegm/gmtime_r do the calendar arithmetic without any time-zone shift.
    tm fields{};
    fields.tm_year = t.Year - 1900;
    fields.tm_mon = t.Month - 1;
    fields.tm_mday = t.Day;
    fields.tm_hour = t.Hour;
    fields.tm_min = t.Minute;
    fields.tm_sec = t.Second;
    // One and a half seconds after the epoch gives 1500.
    return static_cast<int64_t>(timegm(&fields)) * 1000 + t.Millisecond;
}

LocalDateTime AddMilliseconds(const LocalDateTime& t, int64_t ms) {
    int64_t total = CalendarMilliseconds(t) + ms;
    int64_t seconds = total / 1000;
    int64_t millis = total % 1000;
    // Division truncates toward zero, so a total of -1 gives seconds 0 and millis -1. This branch
    // turns that into one second earlier and 999 ms, the last millisecond before the epoch.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    time_t secs = static_cast<time_t>(seconds);
    tm out{};
    gmtime_r(&secs, &out);
    LocalDateTime r;
    r.Year = out.tm_year + 1900;
    r.Month = out.tm_mon + 1;
    r.Day = out.tm_mday;
    r.Hour = out.tm_hour;
    r.Minute = out.tm_min;
    r.Second = out.tm_sec;
    r.Millisecond = static_cast<int>(millis);
    r.DayOfWeek = out.tm_wday;
    return r;
}

ManualClock::ManualClock(uint32_t startTick, LocalDateTime start)
    : StartTick(startTick), Base(start) {}

uint32_t ManualClock::TickCount() {
    std::lock_guard lock(Mutex);
    // Elapsed is cut to 32 bits before StartTick is added, so virtual ticks wrap like real ones.
    return StartTick + static_cast<uint32_t>(Elapsed);
}

uint64_t ManualClock::MicroTicks() {
    std::lock_guard lock(Mutex);
    return (StartTick + Elapsed) * 1000;
}

void ManualClock::Sleep(uint32_t ms) {
    std::unique_lock lock(Mutex);
    if (AutoAdvance) {
        Elapsed += ms;
        lock.unlock();
        // Time has already moved, and the notify wakes any manual-mode sleeper whose end this step
        // has reached.
        Moved.notify_all();
        // Let other threads run, as a real sleep would.
        std::this_thread::yield();
        return;
    }
    uint64_t until = Elapsed + ms;
    // A sleeper counts itself and notifies before waiting, so WaitForSleepers sees it. It also
    // returns early, without moving time, if auto-advance is switched on.
    ++Sleepers;
    Moved.notify_all();
    Moved.wait(lock, [&] { return Elapsed >= until || AutoAdvance; });
    --Sleepers;
}

void ManualClock::WaitForSleepers(int count) {
    std::unique_lock lock(Mutex);
    Moved.wait(lock, [&] { return Sleepers >= count; });
}

LocalDateTime ManualClock::Now() {
    std::lock_guard lock(Mutex);
    // The result is Base plus the virtual time since SetNow or construction, so after SetNow the
    // shown time keeps running with Advance.
    return AddMilliseconds(Base, static_cast<int64_t>(Elapsed - BaseElapsed));
}

void ManualClock::Advance(uint32_t ms) {
    {
        std::lock_guard lock(Mutex);
        Elapsed += ms;
    }
    Moved.notify_all();
}

void ManualClock::SetAutoAdvance(bool on) {
    {
        std::lock_guard lock(Mutex);
        AutoAdvance = on;
    }
    Moved.notify_all();
}

void ManualClock::SetNow(const LocalDateTime& now) {
    std::lock_guard lock(Mutex);
    Base = now;
    BaseElapsed = Elapsed;
}

}  // namespace velt
