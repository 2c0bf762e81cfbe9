// Random bytes, random time steps and random operator actions must never bring the board down.
// VELT_FUZZ_SECONDS=60 runs the stream for a minute (for sanitizer builds); by default it is
// a short fixed number of rounds.

#include "raw_board.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>

namespace velt {
namespace {

using Fuzz = RawBoardTest;

// Mostly fragments of real requests, so that the stream reaches deep into the board.
std::string RandomChunk(std::mt19937& rng) {
    static const char* pieces[] = {"@",      "@OK",  "@EX=1", "@ST?", "@MP=1",     "@MP=0",
                                   "@MC=AT", "\r",   "@MA?",  "@DR",  "@MR",       "?",
                                   "@ID=",   "@CI=", "@UF=",  "@SP=", "+CREG=2\r", "\x1b",
                                   "@TM=",   "9999", "@SN=",  "@AC?", "@DA?"};
    std::string chunk;
    int parts = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < parts; ++i) {
        if (rng() % 3 == 0) {
            int n = 1 + static_cast<int>(rng() % 40);
            for (int j = 0; j < n; ++j)
                chunk += static_cast<char>(rng());
        } else {
            chunk += pieces[rng() % std::size(pieces)];
        }
    }
    return chunk;
}

TEST_F(Fuzz, RandomStreamNeverBringsTheBoardDown) {
    BoardOptions o;
    o.IdleTimeoutS = 3;
    o.RestartAfterS = 7;
    o.RegDelayS = 2;
    o.AutoOperator = true;
    o.LongLine = true;
    o.Break = true;
    o.Garbage = 0.01;
    StartBoard(o);
    const char* commands[] = {"magnet on", "sim out", "sim in",  "battery 3000", "lcd",
                              "status",    "restart", "timeout", "meter off",    "bogus 1 2"};
    std::mt19937 rng(12345);
    const char* seconds = std::getenv("VELT_FUZZ_SECONDS");
    auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    size_t sent = 0;
    int round = 0;
    for (; round < 3000 || std::chrono::steady_clock::now() < until; ++round) {
        std::string chunk = RandomChunk(rng);
        sent += chunk.size();
        Wire->SendRaw(chunk);
        if (rng() % 16 == 0)
            Clock.Advance(rng() % 3000);
        if (rng() % 64 == 0)
            Board->Command(commands[rng() % std::size(commands)]);
        Wire->Pull(0);
        Wire->Buffer.clear();
        ASSERT_TRUE(Board->Running());
    }
    if (seconds)
        std::cout << round << " chunks, " << sent << " bytes\n";
    // Still a working board afterwards. The line noise stays on and may corrupt any one
    // answer, so each step gets a few tries.
    Wire->Drain();
    auto answers = [&](auto ask, const std::string& text) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            ask();
            if (Wire->LineContaining(text))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(answers([&] { Board->Command("restart"); }, "$BRN"));
    ASSERT_TRUE(answers([&] { Clock.Advance(1000); }, "GTRX"));
    EXPECT_TRUE(answers([&] { Wire->Send("@OK"); }, "$TEST"));
}

} // namespace
} // namespace velt
