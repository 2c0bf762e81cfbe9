#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velt {

// A local calendar moment split into fields, as the PC's clock shows it.
struct LocalDateTime {
    int Year = 2000;  // full year, e.g. 2024
    int Month = 1;    // 1..12
    int Day = 1;      // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int DayOfWeek = 6;  // 0 = Sunday

    bool operator==(const LocalDateTime&) const = default;
};

// The one seam through which the program reads time and sleeps, so that tests can
// drive time instead of waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary origin; wraps at 2^32 like the Windows tick counter,
    // so differences must be taken in unsigned 32-bit arithmetic.
    virtual uint32_t TickCount() = 0;
    // Microseconds from an arbitrary origin, for timing finer than a tick; never wraps.
    virtual uint64_t MicroTicks() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    virtual LocalDateTime Now() = 0;
};

// The real clock: steady time for ticks, the system's local time zone for Now().
Clock& SystemClock();

// The clock in force; the system clock unless a test installed another one.
Clock& ActiveClock();
// Installs a clock for the whole process; nullptr restores the system clock.
void InstallClock(Clock* clock);

inline uint32_t TickCount() { return ActiveClock().TickCount(); }
inline uint64_t MicroTicks() { return ActiveClock().MicroTicks(); }
inline void SleepMs(uint32_t ms) { ActiveClock().Sleep(ms); }
inline LocalDateTime LocalNow() { return ActiveClock().Now(); }

// Milliseconds elapsed from `since` to `now`, correct across the 2^32 wrap.
inline uint32_t TicksSince(uint32_t since, uint32_t now) { return now - since; }

// A clock for tests. In auto-advance mode (the default) every Sleep moves virtual time
// forward by its length at once, so a wait of seconds costs microseconds. In manual mode
// Sleep blocks until Advance has moved virtual time past its end.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t startTick = 0, LocalDateTime start = {});

    uint32_t TickCount() override;
    uint64_t MicroTicks() override; // whole ticks, as virtual time moves in milliseconds
    void Sleep(uint32_t ms) override;
    LocalDateTime Now() override;

    void Advance(uint32_t ms);
    void SetAutoAdvance(bool on);
    // Manual mode: blocks until `count` threads are inside Sleep, so that a test can
    // advance time knowing where the other threads stand.
    void WaitForSleepers(int count);
    // Local time shown by Now() at the current tick; it moves on with the tick.
    void SetNow(const LocalDateTime& now);

private:
    std::mutex Mutex;
    std::condition_variable Moved;
    uint64_t Elapsed = 0;  // virtual ms since construction, never wraps
    uint32_t StartTick;
    LocalDateTime Base;
    uint64_t BaseElapsed = 0;
    bool AutoAdvance = true;
    int Sleepers = 0;
};

// Adds milliseconds to a calendar moment (proleptic Gregorian calendar, no time zone).
LocalDateTime AddMilliseconds(const LocalDateTime& t, int64_t ms);
// Milliseconds of a calendar moment since 1 January 1970 in the same calendar, so that
// two moments can be subtracted.
int64_t CalendarMilliseconds(const LocalDateTime& t);

}  // namespace velt
