// The worker over real ptys and loopback TCP, in real time: the few behaviours that the
// fake wire cannot show.
#include "answering_board.h"
#include "link/brn_thread.h"
#include "loopback_listener.h"
#include "recording_window.h"
#include "scripted_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velt {
namespace {

using test::InlinePost;
using test::RecordingWindow;
using test::ScriptedPeer;

using test::Announcement;
using test::AnsweringBoard;

TEST(WorkerIntegrationTest, DroppedTcpConnectionIsReopened) {
    auto peer = ScriptedPeer::OnTcp(AnsweringBoard);
    ASSERT_TRUE(peer);
    RecordingWindow window;
    TBrnThread worker(window, InlinePost(), peer->Port(), " 127.0.0.1 ", 500, "");
    worker.Start();
    ASSERT_TRUE(ScriptedPeer::WaitUntil(
        [&] { return peer->Connections() == 1 && worker.State() == StateWaitingBoard; }));
    peer->Send(Announcement);
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("answer ok") == 10; }));
    peer->Disconnect();
    ASSERT_TRUE(ScriptedPeer::WaitUntil(
        [&] { return peer->Connections() == 2 && worker.State() == StateWaitingBoard; }));
    EXPECT_EQ(window.Count("debug Порт закрыт..."), 1u);
    peer->Send(Announcement);
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("answer ok") == 20; }));
}

// The adapter's device path is a link to a pty: pulling the adapter closes the pty and
// removes the link, plugging it back in makes a new pty under the same path.
TEST(WorkerIntegrationTest, PulledUsbAdapterReconnectsWhenPluggedBackIn) {
    const std::string device = testing::TempDir() + "velt-ttyUSB-test";
    std::filesystem::remove(device);
    auto plugIn = [&] {
        auto peer = ScriptedPeer::OnPty(AnsweringBoard);
        if (peer)
            std::filesystem::create_symlink(peer->DevicePath(), device);
        return peer;
    };
    auto peer = plugIn();
    ASSERT_TRUE(peer);
    RecordingWindow window;
    TBrnThread worker(window, InlinePost(), 0, "", 500, device);
    worker.Start();
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return worker.State() == StateWaitingBoard; }));
    peer->Send(Announcement);
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("answer ok") == 10; }));

    peer.reset();
    std::filesystem::remove(device);
    const std::string missing = "Порт " + device + " не найден, ожидание подключения ...";
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("status " + missing) == 1; }));
    EXPECT_FALSE(worker.Ready());

    peer = plugIn();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(ScriptedPeer::WaitUntil([&] { return worker.State() == StateWaitingBoard; }));
    peer->Send(Announcement);
    EXPECT_TRUE(ScriptedPeer::WaitUntil([&] { return window.Count("answer ok") == 20; }));
    EXPECT_EQ(window.Count("debug " + missing), 1u);
    worker.Stop();
    std::filesystem::remove(device);
}

// A listener whose backlog is full: further connections stay pending.
struct StuckServer {
    StuckServer() {
        for (int i = 0; i < 4; ++i) {
            Fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(Fillers.back(), reinterpret_cast<const sockaddr*>(&Listener.Address),
                      sizeof Listener.Address);
            // Connected fillers take the backlog's places before the worker comes.
            pollfd p{Fillers.back(), POLLOUT, 0};
            ::poll(&p, 1, 5000);
        }
    }
    ~StuckServer() {
        for (int fd : Fillers)
            ::close(fd);
    }
    test::LoopbackListener Listener{0};
    std::vector<int> Fillers;
};

TEST(WorkerIntegrationTest, TerminateWhileConnectingEndsPromptly) {
    StuckServer server;
    RecordingWindow window;
    TBrnThread worker(window, InlinePost(), server.Listener.Port, "127.0.0.1", 200, "");
    worker.Start();
    ASSERT_TRUE(
        ScriptedPeer::WaitUntil([&] { return window.Count("debug Открытие порта...") == 1; }));
    const auto start = std::chrono::steady_clock::now();
    worker.Stop();
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, std::chrono::seconds(1)); // guards against a hang, not a speed goal
    EXPECT_EQ(worker.State(), StateOpening);
}

} // namespace
} // namespace velt
