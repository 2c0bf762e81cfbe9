/*
 * Tests TTCPClient against a loopback listener. The connection may complete only after Connect
 * returns, hence the polling of IsConnected. The tests cover sending, receiving, draining and the
 * state after the peer closes. Failures are reported through Status and WsaError, and a refused
 * connection must never read as connected.
 */
#include "transport/tcp_client.h"

#include "loopback_listener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace velt {
namespace {

using test::LoopbackListener;

// Polls IsConnected every millisecond for up to about a second.
bool WaitConnected(TTCPClient& client) {
    for (int i = 0; i < 1000; ++i) {
        if (client.IsConnected())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(TcpClientTest, ConnectsSendsReceivesAndDrains) {
    LoopbackListener server;
    TTCPClient client;
    ASSERT_TRUE(client.Connect("0.0.0.0", 0, "localhost", server.Port));
    EXPECT_EQ(client.Status, TTCPClient::StatusOk);
    EXPECT_NE(client.LocalAddress.sin_family, 0);
    ASSERT_TRUE(WaitConnected(client));
    const int peer = server.Accept();
    ASSERT_GE(peer, 0);

    const uint8_t request[] = {'@', 'O', 'K', 27};
    ASSERT_TRUE(client.Send(request, sizeof request));
    EXPECT_EQ(client.TotalSent, 4u);
    char seen[4] = {};
    ASSERT_EQ(::recv(peer, seen, 4, MSG_WAITALL), 4);

    // Nine bytes: a reply ending at ESC followed by three extra bytes, all of which the client
    // must count.
    ASSERT_EQ(::send(peer, "$TEST\x1bxyz", 9, 0), 9);
    ASSERT_TRUE(client.Wait(true, false, false, 1000));
    // Waits up to about 100 ms for all nine bytes to be pending.
    for (int i = 0; i < 100 && client.Pending() < 9; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(client.Pending(), 9u);
    uint8_t first = 0;
    ASSERT_TRUE(client.Receive(&first, 1));
    EXPECT_EQ(first, '$');
    // Drain discards the eight bytes still pending. TotalReceived counts them too, 1 + 8 = 9.
    client.Drain();
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_EQ(client.TotalReceived, 9u);
    // With nothing pending, a 1 ms wait for readability returns false.
    EXPECT_FALSE(client.Wait(true, false, false, 1));

    // The server closes: readable, nothing pending, and a receive comes up short.
    ::close(peer);
    // End of file makes the socket readable even though no data arrives.
    ASSERT_TRUE(client.Wait(true, false, false, 1000));
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_FALSE(client.Receive(&first, 1));
    EXPECT_EQ(client.Status, TTCPClient::StatusShort);
    EXPECT_TRUE(client.IsConnected()); // until Close

    // Sending to a closed peer fails without killing the process (no SIGPIPE).
    for (int i = 0; i < 50 && client.Send(request, sizeof request); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The first sends after the peer closes can still succeed, hence up to 50 tries. The loop
    // stops at the first failure, and its Status is checked here.
    EXPECT_NE(client.Status, TTCPClient::StatusOk);

    // Close on an already closed client still returns true.
    EXPECT_TRUE(client.Close());
    EXPECT_TRUE(client.Close());
    EXPECT_FALSE(client.IsConnected());
}

TEST(TcpClientTest, FailuresAreValues) {
    TTCPClient client;
    // A fresh client has no socket: nothing is pending, the status is failed, and socket calls
    // fail with ENOTSOCK.
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_EQ(client.Status, TTCPClient::StatusFailed);
    EXPECT_FALSE(client.SetBlocking(false));
    EXPECT_EQ(client.WsaError, ENOTSOCK);
    uint8_t byte = 0;
    EXPECT_FALSE(client.Send(&byte, 1));
    EXPECT_EQ(client.Status, TTCPClient::StatusFailed);

    // A host in the .invalid domain cannot resolve, and neither can an empty host; both give
    // StatusFailed.
    EXPECT_FALSE(client.Connect("0.0.0.0", 0, "velt-no-such-host.invalid", 4001));
    EXPECT_EQ(client.Status, TTCPClient::StatusFailed);
    EXPECT_FALSE(client.ErrorText().empty());
    EXPECT_FALSE(client.Connect("0.0.0.0", 0, "", 4001));
    EXPECT_EQ(client.Status, TTCPClient::StatusFailed);

    // A local address that is not ours cannot be bound.
    EXPECT_FALSE(client.Connect("203.0.113.7", 0, "127.0.0.1", 4001));
    // A failing system call gives StatusCallFailed rather than StatusFailed, with the errno kept
    // in WsaError.
    EXPECT_EQ(client.Status, TTCPClient::StatusCallFailed);
    EXPECT_EQ(client.WsaError, EADDRNOTAVAIL);
}

TEST(TcpClientTest, RefusedConnectionNeverCountsAsConnected) {
    int port = 0;
    {
        // The listener closes at the end of this block, leaving a port that nothing listens on.
        LoopbackListener closed;
        port = closed.Port;
    }
    TTCPClient client;
    // Connect may report success while the connection is still in progress. Either way,
    // IsConnected must stay false over about 50 ms of polling and after it.
    if (client.Connect("127.0.0.1", 0, "127.0.0.1", static_cast<uint16_t>(port))) {
        for (int i = 0; i < 50; ++i) {
            EXPECT_FALSE(client.IsConnected());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_FALSE(client.IsConnected());
}

} // namespace
} // namespace velt
