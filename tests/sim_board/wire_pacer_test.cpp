// The wire's clock: bytes arrive one byte time apart, counted in microseconds.

#include "board/wire_pacer.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

TEST(WirePacer, BytesArriveAtTheEndOfTheirStopBit) {
    struct Case {
        uint32_t Baud;
        size_t Pending;
        uint64_t NowUs; // after the wire resumed at 1,000,000 us
        size_t Arrived;
    };
    // At 115200 baud a byte takes 86.8 us; at 1000 baud 10 ms.
    const Case cases[] = {
        {115200, 10, 0, 0},        {115200, 10, 86, 0},     {115200, 10, 87, 1},
        {115200, 10, 173, 1},      {115200, 10, 174, 2},    {115200, 10, 868, 9},
        {115200, 10, 869, 10},     {115200, 10, 100000, 10}, {1000, 3, 9999, 0},
        {1000, 3, 10000, 1},       {1000, 3, 29999, 2},     {1000, 3, 30000, 3},
        {0, 5, 0, 5}, // an instant wire
    };
    for (const Case& c : cases) {
        WirePacer pacer(c.Baud);
        pacer.Resume(1'000'000);
        EXPECT_EQ(pacer.Allowance(c.Pending, 1'000'000 + c.NowUs), c.Arrived)
            << c.Baud << " baud, " << c.NowUs << " us";
    }
}

TEST(WirePacer, QueuedBytesFollowWithoutAGapAndAnIdleWireStartsAfresh) {
    WirePacer pacer(1000);
    pacer.Resume(0);
    EXPECT_EQ(pacer.Occupy(2), 20'000u);
    // Looked at late, the next byte still starts when the last one ended.
    EXPECT_EQ(pacer.Allowance(5, 45'000), 2u);
    EXPECT_EQ(pacer.Occupy(2), 40'000u);
    // After a silence the wire starts when there is something to carry.
    pacer.Resume(100'000);
    EXPECT_EQ(pacer.Allowance(1, 109'999), 0u);
    EXPECT_EQ(pacer.Occupy(1), 110'000u);
}

TEST(WirePacer, LooksAgainWhenTheLastByteIsOverAndNoRarerThanABurstInBetween) {
    struct Case {
        uint32_t Baud;
        size_t Pending;
        uint64_t NowUs;
        uint64_t BurstUs;
        uint64_t NextUs;
    };
    const Case cases[] = {
        {115200, 3, 0, 1000, 261},     // the whole answer is over before a burst
        {115200, 100, 0, 1000, 1000},  // a long one flows a burst at a time
        {115200, 100, 8000, 1000, 8681}, // and its end is not overshot
        {1000, 3, 0, 1000, 10'000},     // never before the first byte is over
    };
    for (const Case& c : cases) {
        WirePacer pacer(c.Baud);
        pacer.Resume(0);
        EXPECT_EQ(pacer.NextLookUs(c.Pending, c.NowUs, c.BurstUs), c.NextUs)
            << c.Baud << " baud, " << c.Pending << " bytes at " << c.NowUs << " us";
    }
}

} // namespace
} // namespace velt
