#include "board/board_simulator.h"
#include "link/brn_thread.h"
#include "recording_window.h"
#include "scripted_peer.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

using test::InlinePost;
using test::RecordingWindow;
using test::ScriptedPeer;

// The worker against the simulated board over each transport: start-up and a check
// request, and over TCP the whole GSM modem script against an independent modem.
class SimulatorTest : public testing::TestWithParam<bool> {};

TEST_P(SimulatorTest, BoardComesUpAndPassesTheGsmCheck) {
    const bool tcp = GetParam();
    BoardOptions options;
    options.IdleTimeoutS = 0;
    options.RegDelayS = 1;
    options.Csq = 21;
    BoardSimulator board(options);
    std::string error;
    ASSERT_TRUE(tcp ? board.ListenTcp(0, &error) : board.OpenPty(&error)) << error;

    RecordingWindow window;
    TBrnThread worker(window, InlinePost(), tcp ? board.Port() : 0, tcp ? "127.0.0.1" : "", 500,
                      tcp ? "" : board.PtyPath());
    worker.Start();
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("answer") >= 10; }, 15000));
    EXPECT_EQ(window.Count("answer ok"), 10u);
    EXPECT_EQ(window.Count("answer ok @SN? $SN=10250001"), 1u);

    worker.AddExchange("@ST?");
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("answer ok @ST? $ST=") == 1; }));

    if (!tcp) {
        worker.Stop();
        EXPECT_EQ(worker.State(), StateStopped);
        return; // the GSM script's real 4 s power-up wait is paid once, over TCP
    }
    worker.AddGsmCheck();
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("gsm result") == 1; }, 30000));
    EXPECT_EQ(window.Events("gsm result"), std::vector<std::string>{"gsm result ok 21"});
    EXPECT_EQ(worker.FailureCount(), 0);
    worker.Stop();
    EXPECT_EQ(worker.State(), StateStopped);
}

INSTANTIATE_TEST_SUITE_P(Transports, SimulatorTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Pty"; });

} // namespace
} // namespace velt
