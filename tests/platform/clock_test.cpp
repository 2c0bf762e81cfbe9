#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace velt {
namespace {

TEST(ManualClock, TickWrapsLikeTheWindowsCounter) {
    ManualClock clock(0xFFFFFF00u);
    uint32_t start = clock.TickCount();
    clock.Advance(0x200);
    EXPECT_EQ(clock.TickCount(), 0x100u);
    EXPECT_EQ(TicksSince(start, clock.TickCount()), 0x200u);
}

TEST(ManualClock, SleepAdvancesVirtualTimeInAutoMode) {
    ManualClock clock(10);
    clock.Sleep(4000);
    EXPECT_EQ(clock.TickCount(), 4010u);
    EXPECT_EQ(clock.MicroTicks(), 4'010'000u);
}

TEST(SystemClock, MicroTicksReadTheSameTimeAsTheTick) {
    Clock& clock = SystemClock();
    const uint32_t before = clock.TickCount();
    const auto micro = static_cast<uint32_t>(clock.MicroTicks() / 1000);
    const uint32_t after = clock.TickCount();
    EXPECT_LE(TicksSince(before, micro), TicksSince(before, after));
}

TEST(ManualClock, SleepInManualModeWaitsForAdvance) {
    ManualClock clock;
    clock.SetAutoAdvance(false);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.Sleep(100);
        woke = true;
    });
    clock.WaitForSleepers(1);
    clock.Advance(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load());
    clock.Advance(50);
    sleeper.join();
    EXPECT_TRUE(woke.load());
}

TEST(ManualClock, NowMovesWithTheTick) {
    ManualClock clock(0, {2023, 12, 31, 23, 59, 59, 500, 0});
    clock.Advance(600);
    LocalDateTime t = clock.Now();
    EXPECT_EQ(t, (LocalDateTime{2024, 1, 1, 0, 0, 0, 100, 1}));
}

TEST(Clock, InstalledClockReplacesTheSystemClock) {
    ManualClock clock(1234);
    InstallClock(&clock);
    EXPECT_EQ(TickCount(), 1234u);
    SleepMs(10);
    EXPECT_EQ(TickCount(), 1244u);
    InstallClock(nullptr);
    EXPECT_EQ(&ActiveClock(), &SystemClock());
}

TEST(AddMilliseconds, CrossesLeapDayAndGoesBackwards) {
    LocalDateTime feb28{2024, 2, 28, 12, 0, 0, 0, 3};
    EXPECT_EQ(AddMilliseconds(feb28, 86400000).Day, 29);
    LocalDateTime back = AddMilliseconds({2024, 3, 1, 0, 0, 0, 0, 5}, -1);
    EXPECT_EQ(back, (LocalDateTime{2024, 2, 29, 23, 59, 59, 999, 4}));
}

}  // namespace
}  // namespace velt
