/*
 * Wraps one non-blocking IPv4 TCP socket for the link to the board. Connect resolves both names,
 * binds the local end and starts a connection that may finish later. IsConnected checks for
 * completion, and Send, Receive, Pending, Wait and Drain then work on the same socket. Each call
 * leaves its outcome in Status, and the errno or name look-up code in WsaError, which ErrorText
 * reads.
 */
#include "transport/tcp_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock.h"

namespace velt {

namespace {
// How long Send waits for room when the socket's send buffer is full.
constexpr int SendRoomWaitMs = 1000;

// Only the port needs byte-order conversion; the address is already in network order from
// inet_pton or getaddrinfo.
sockaddr_in IPv4Address(in_addr address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr = address;
    return a;
}
} // namespace

TTCPClient::TTCPClient() {
    LocalAddress.sin_family = AF_INET;
    RemoteAddress.sin_family = AF_INET;
}

TTCPClient::~TTCPClient() {
    Close();
}

bool TTCPClient::Resolve(const std::string& name, in_addr& address) {
    Status = StatusOk;
    WsaError = 0;
    if (name.empty()) {
        Status = StatusFailed;
        return false;
    }
    if (::inet_pton(AF_INET, name.c_str(), &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        Status = StatusFailed;
        // EAI_SYSTEM means the cause is in errno; otherwise the look-up's own code is kept, and
        // ErrorText tells the two apart by sign.
        WsaError = rc == EAI_SYSTEM ? errno : rc;
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

bool TTCPClient::SetBlocking(bool blocking) {
    if (Socket < 0) {
        WsaError = ENOTSOCK;
        Status = StatusFailed;
        return false;
    }
    const int flags = ::fcntl(Socket, F_GETFL);
    if (flags < 0 ||
        ::fcntl(Socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) != 0) {
        WsaError = errno;
        Status = StatusCallFailed;
        return false;
    }
    WsaError = 0;
    return true;
}

bool TTCPClient::Connect(const std::string& localName, uint16_t localPort,
                         const std::string& remoteName, uint16_t remotePort) {
    in_addr local{};
    in_addr remote{};
    // Both names are resolved before Close, so a bad name leaves an existing connection as it is.
    if (!Resolve(localName, local) || !Resolve(remoteName, remote))
        return false;
    Close();
    TotalSent = TotalReceived = 0;
    Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0) {
        Status = StatusFailed;
        WsaError = errno;
        return false;
    }
    LocalAddress = IPv4Address(local, localPort);
    if (::bind(Socket, reinterpret_cast<const sockaddr*>(&LocalAddress), sizeof LocalAddress) !=
        0) {
        Status = StatusCallFailed;
        WsaError = errno;
        return false;
    }
    RemoteAddress = IPv4Address(remote, remotePort);
    // The socket is made non-blocking before connect, so connect returns at once and IsConnected
    // checks completion later.
    if (!SetBlocking(false))
        return false;
    if (::connect(Socket, reinterpret_cast<const sockaddr*>(&RemoteAddress),
                  sizeof RemoteAddress) == 0) {
        // Loopback may complete at once; that is a connection, not a failure.
        Connected = true;
        Status = StatusOk;
        return true;
    }
    // A connection still in progress counts as success: the owner polls IsConnected until it turns
    // true or gives up.
    if (errno == EINPROGRESS) {
        Status = StatusOk;
        WsaError = 0;
        return true;
    }
    Status = StatusFailed;
    WsaError = errno;
    return false;
}

bool TTCPClient::IsConnected() {
    if (Connected)
        return true;
    if (Socket < 0)
        return false;
    pollfd p{Socket, POLLOUT, 0};
    // This is a zero-time poll: with no writability, error or hang-up yet, the attempt is still
    // pending.
    if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(Socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    // SO_ERROR reports a failed attempt (refused, unreachable) only once; the peer's
    // address is the lasting proof that the connection stands. A failed attempt is
    // never taken for a connection: the owner gives up waiting and reconnects.
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    if (error != 0 || ::getpeername(Socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
        if (error != 0)
            WsaError = error;
        return false;
    }
    // Connected is cached, so later calls return true without checking the socket again until
    // Close.
    Connected = true;
    return true;
}

bool TTCPClient::Close() {
    WsaError = 0;
    if (Socket < 0)
        return true;
    ::shutdown(Socket, SHUT_WR);
    if (::close(Socket) != 0)
        WsaError = errno;
    Socket = -1;
    Connected = false;
    // Close clears Connected and Status and always returns true, even when close left an error in
    // WsaError.
    Status = StatusOk;
    return true;
}

bool TTCPClient::Send(const uint8_t* bytes, uint32_t count) {
    Status = StatusOk;
    WsaError = 0;
    LastCount = 0;
    if (Socket < 0) {
        Status = StatusFailed;
        return false;
    }
    uint32_t sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL: a peer that has gone must give an error, not kill the process.
        const ssize_t n = ::send(Socket, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<uint32_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        // With a full send buffer, it waits up to SendRoomWaitMs for room and then tries again;
        // when no room comes in time, the send ends short.
        if (errno == EAGAIN && Wait(false, true, false, SendRoomWaitMs))
            continue;
        if (errno != EAGAIN) {
            WsaError = errno;
            // If nothing was sent, this is a socket error; if some bytes went out, it is a short
            // send. Either way the count goes to LastCount.
            Status = sent == 0 ? StatusSocketError : StatusShort;
        } else {
            Status = StatusShort;
        }
        break;
    }
    LastCount = static_cast<int32_t>(sent);
    TotalSent += sent;
    if (Status == StatusOk && sent < count)
        Status = StatusShort;
    return Status == StatusOk;
}

bool TTCPClient::Receive(uint8_t* buffer, uint32_t count) {
    Status = StatusOk;
    WsaError = 0;
    if (Socket < 0) {
        Status = StatusFailed;
        return false;
    }
    // This is a single recv. On this non-blocking socket, no data yet gives an error (EAGAIN), and
    // a closed peer gives 0 bytes, which is short for any nonzero count.
    const ssize_t n = ::recv(Socket, buffer, count, 0);
    LastCount = static_cast<int32_t>(n);
    if (n < 0) {
        Status = StatusSocketError;
        WsaError = errno;
        return false;
    }
    TotalReceived += static_cast<uint32_t>(n);
    if (static_cast<uint32_t>(n) < count)
        Status = StatusShort;
    return Status == StatusOk;
}

uint32_t TTCPClient::Pending() {
    if (Socket < 0) {
        Status = StatusFailed;
        return 0;
    }
    int count = 0;
    if (::ioctl(Socket, FIONREAD, &count) != 0) {
        Status = StatusCallFailed;
        WsaError = errno;
        return 0;
    }
    return static_cast<uint32_t>(count);
}

bool TTCPClient::Wait(bool read, bool write, bool error, int32_t ms) {
    WsaError = 0;
    if (Socket < 0)
        return false;
    pollfd p{Socket, 0, 0};
    if (read)
        p.events |= POLLIN;
    if (write)
        p.events |= POLLOUT;
    // A negative wait is taken as zero, so the call only checks without blocking; a time-out
    // returns false.
    const int rc = ::poll(&p, 1, ms < 0 ? 0 : ms);
    if (rc < 0) {
        WsaError = errno;
        return false;
    }
    // Errors and hang-ups always come back; they count only when asked for, or as
    // readability (a closed peer reads as end of stream).
    const bool errorSeen = (p.revents & (POLLERR | POLLHUP)) != 0;
    return rc > 0 && ((p.revents & (POLLIN | POLLOUT)) != 0 || (errorSeen && (error || read)));
}

std::string TTCPClient::ErrorText() const {
    // Name look-ups report their own (negative) codes.
    return WsaError < 0 ? ::gai_strerror(WsaError) : std::strerror(WsaError);
}

// Discards waiting input in chunks of at most 4096 bytes: 10000 pending bytes go as 4096, 4096 and
// 1808. It stops when Pending reports none or fails, or when recv gives nothing.
void TTCPClient::Drain() {
    uint8_t buffer[4096];
    for (uint32_t pending = Pending(); pending > 0; pending = Pending()) {
        const ssize_t n = ::recv(Socket, buffer, std::min<size_t>(pending, sizeof buffer), 0);
        if (n <= 0)
            break;
        TotalReceived += static_cast<uint32_t>(n);
    }
}

} // namespace velt
