/*
 * ScriptedPeer plays a board at the far end of a real pseudo-terminal or a loopback TCP socket.
 * Its thread runs Run, which polls the connection and, for TCP, the listener every 5 ms, passing
 * incoming bytes to Serve. Serve splits the bytes into ESC-ended requests, records them under
 * Mutex, and sends the echo and the scripted reply. ConnFd is swapped atomically by Disconnect and
 * by accept, so the test and the thread never both close the same descriptor.
 */
#include "scripted_peer.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace velt::test {

ScriptedPeer::ScriptedPeer(Script script, bool echo) : Reply(std::move(script)), Echo(echo) {}

std::unique_ptr<ScriptedPeer> ScriptedPeer::OnPty(Script script, bool echo) {
    std::unique_ptr<ScriptedPeer> peer(new ScriptedPeer(std::move(script), echo));
    int master = -1;
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    // On failure the unique_ptr deletes the peer before any thread has started.
    if (::openpty(&master, &peer->SlaveFd, name, &raw, nullptr) != 0)
        return nullptr;
    peer->Device = name;
    peer->ConnFd = master;
    // The thread starts only after the descriptors are set, so Run never sees them half set up.
    peer->Thread = std::thread([p = peer.get()] { p->Run(); });
    return peer;
}

std::unique_ptr<ScriptedPeer> ScriptedPeer::OnTcp(Script script, bool echo) {
    std::unique_ptr<ScriptedPeer> peer(new ScriptedPeer(std::move(script), echo));
    peer->Listener = std::make_unique<LoopbackListener>();
    if (peer->Listener->Fd < 0)
        return nullptr;
    peer->TcpPort = peer->Listener->Port;
    peer->Thread = std::thread([p = peer.get()] { p->Run(); });
    return peer;
}

ScriptedPeer::~ScriptedPeer() {
    Stopping = true;
    if (Thread.joinable())
        Thread.join();
    // Descriptors are closed only after the join, so Run never polls a closed descriptor.
    for (int fd : {SlaveFd, ConnFd.load()}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void ScriptedPeer::Send(const std::string& bytes) {
    const int fd = ConnFd;
    size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed TCP connection into an error instead of a
        // SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // A pty master is not a socket, so send fails with ENOTSOCK and plain write is used
        // instead.
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(fd, bytes.data() + sent, bytes.size() - sent);
            if (w <= 0)
                return;
            sent += static_cast<size_t>(w);
        } else if (n < 0) {
            return;
        } else {
            sent += static_cast<size_t>(n);
        }
    }
}

void ScriptedPeer::Disconnect() {
    const int fd = ConnFd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

std::vector<std::string> ScriptedPeer::Requests() {
    std::lock_guard lock(Mutex);
    return Received;
}

bool ScriptedPeer::WaitUntil(const std::function<bool()>& done, int ms) {
    // The steady clock measures real time, so this works even while a ManualClock is installed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ScriptedPeer::Serve(const std::string& bytes) {
    for (const char c : bytes) {
        if (c != 27) {
            Pending += c;
            continue;
        }
        // Pending survives between reads, so a request that arrives in pieces is served once, when
        // its ESC comes.
        const std::string request = Pending;
        Pending.clear();
        {
            std::lock_guard lock(Mutex);
            Received.push_back(request);
        }
        if (Echo)
            Send(request + '\x1b');
        if (Reply)
            Send(Reply(request));
    }
}

void ScriptedPeer::Run() {
    while (!Stopping) {
        const int listenFd = Listener ? Listener->Fd : -1;
        pollfd fds[2] = {{ConnFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        // The 5 ms poll lets the loop see Stopping soon after the destructor sets it.
        if (::poll(fds, 2, 5) <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            const int fd = Listener->Accept();
            if (fd >= 0) {
                // A new connection replaces the old one, and Pending is cleared so a half request
                // from the old connection is dropped.
                const int old = ConnFd.exchange(fd);
                if (old >= 0)
                    ::close(old);
                Pending.clear();
                ++Accepted;
            }
            continue;
        }
        // A read of zero bytes or an error closes a TCP connection. On a pty, the loop sleeps 2 ms
        // instead, since the hang-up keeps poll returning at once.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = ::read(fds[0].fd, buffer, sizeof buffer);
            if (n > 0) {
                Serve(std::string(buffer, static_cast<size_t>(n)));
            } else if (Listener && fds[0].fd == ConnFd) {
                ::close(ConnFd.exchange(-1)); // the link closed its end
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
}

} // namespace velt::test
