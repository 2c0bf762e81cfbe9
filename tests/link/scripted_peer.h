#pragma once

#include "loopback_listener.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velt::test {

// A board stand-in on the far end of a pty or a loopback TCP connection: it collects
// the requests it receives (ESC-terminated), echoes them when asked to, and answers
// each with whatever bytes the script returns. Tests may also push raw bytes.
class ScriptedPeer {
public:
    using Script = std::function<std::string(const std::string& request)>;

    // A pty pair; the link opens DevicePath().
    static std::unique_ptr<ScriptedPeer> OnPty(Script script, bool echo = true);
    // A loopback server on an ephemeral port; the link connects to Port(). Every new
    // connection replaces the previous one.
    static std::unique_ptr<ScriptedPeer> OnTcp(Script script, bool echo = true);
    ~ScriptedPeer();

    const std::string& DevicePath() const { return Device; }
    uint16_t Port() const { return TcpPort; }

    void Send(const std::string& bytes);
    // Drops the current TCP connection (the link sees the peer close).
    void Disconnect();
    std::vector<std::string> Requests();
    int Connections() const { return Accepted; }
    // Polls (real time) until `done` holds or `ms` have passed. The default leaves room
    // for sanitizer builds on a busy machine; passing tests return long before.
    static bool WaitUntil(const std::function<bool()>& done, int ms = 20000);

private:
    ScriptedPeer(Script script, bool echo);
    void Run();
    void Serve(const std::string& bytes);

    Script Reply;
    bool Echo;
    std::string Device;
    uint16_t TcpPort = 0;
    std::unique_ptr<LoopbackListener> Listener;
    int SlaveFd = -1; // kept open so that the master never sees a hang-up
    std::atomic<int> ConnFd{-1};
    std::atomic<int> Accepted{0};
    std::atomic<bool> Stopping{false};
    std::mutex Mutex;
    std::vector<std::string> Received;
    std::string Pending;
    std::thread Thread;
};

} // namespace velt::test
