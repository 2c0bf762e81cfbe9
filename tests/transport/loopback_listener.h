#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace velt::test {

// A listening socket on 127.0.0.1 and an ephemeral port; accepting is the user's part.
struct LoopbackListener {
    explicit LoopbackListener(int backlog = 4) {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof Address;
        // If bind, listen or getsockname fails, the socket is closed and Fd becomes -1, so Accept
        // fails as well.
        if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), size) != 0 ||
            ::listen(Fd, backlog) != 0 ||
            ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &size) != 0) {
            ::close(Fd);
            Fd = -1;
        }
        Port = ntohs(Address.sin_port);
    }
    ~LoopbackListener() {
        if (Fd >= 0)
            ::close(Fd);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Blocks until a client connects, then returns the new socket, or -1 on failure.
    int Accept() const { return ::accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC); }

    int Fd = -1;
    uint16_t Port = 0;
    sockaddr_in Address{};
};

} // namespace velt::test
