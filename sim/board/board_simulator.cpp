#include "board/board_simulator.h"

#include "board/arrival_read.h"
#include "board/board_session.h"
#include "board/operator_commands.h"
#include "board/wire_pacer.h"
#include "link/board_protocol.h"
#include "platform/clock.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <random>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace velt {

namespace {

constexpr uint64_t MaxPollUs = 20'000; // how late a ManualClock's advance may be noticed
// A long answer leaves in pieces at most this far apart; its last byte leaves on time.
constexpr uint64_t BurstUs = 1000;
// Beyond this, output is lost as on an overrun line. A pty keeps less: bytes that no
// program reads are stale by the time one opens the port.
constexpr size_t MaxOutbox = 64 * 1024;
constexpr size_t MaxPtyOutbox = 4 * 1024;
constexpr uint64_t PtyDeadAfterDropMs = 1000;

// Microseconds on the clock seam since the simulator began. A clock installed later that
// reads behind the last one holds time still instead of throwing it far ahead.
class Microseconds {
public:
    Microseconds() : Last(MicroTicks()) {}
    uint64_t Now() {
        const uint64_t now = MicroTicks();
        if (now > Last)
            Elapsed += now - Last;
        Last = now;
        return Elapsed;
    }
    uint64_t NowMs() { return Now() / 1000; }

private:
    uint64_t Last;
    uint64_t Elapsed = 0;
};

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool IsSocket(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

struct BoardSimulator::Impl {
    enum class Transport { None, Descriptor, Tcp, Pty };

    explicit Impl(BoardOptions options)
        : Options(std::move(options)), Session(Options, Clock.NowMs()), Tx(Options.Baud),
          Rx(Options.Baud), Random(Options.Seed) {}

    ~Impl() {
        Stop();
        CloseFd(ListenFd);
        if (Kind != Transport::Descriptor)
            CloseFd(ConnFd);
        CloseFd(PtySlave);
        CloseFd(WakeRead);
        CloseFd(WakeWrite);
    }

    bool Begin(Transport kind, std::string* error);
    void Stop();
    void Wake() {
        char b = 1;
        [[maybe_unused]] ssize_t n = write(WakeWrite, &b, 1);
    }
    void Run();
    void Accept(uint64_t nowMs);
    void ReadInput(uint64_t nowUs);
    void Step(uint64_t nowUs);
    void WriteOutput(uint64_t nowUs);
    void Disconnect(uint64_t nowMs);
    void Connect(int fd, uint64_t nowMs);
    uint64_t PollTimeoutUs(uint64_t nowUs);
    void Fail(std::string* error, const std::string& text) {
        if (error)
            *error = text;
    }

    BoardOptions Options;
    std::mutex Mutex; // the session, the clock and the buffers below
    Microseconds Clock;
    BoardSession Session;
    WirePacer Tx;
    WirePacer Rx;
    std::mt19937 Random;
    std::string Outbox;
    std::deque<std::pair<uint64_t, std::string>> Inbox; // bytes and when their wire time ends
    std::optional<uint64_t> DeadUntilMs;                // a pty after a drop
    bool Closing = false;                               // close once the outbox is out
    bool Powered = false;                               // the board has been powered up
    uint64_t LookedUs = 0;                              // when the descriptors were last looked at

    Transport Kind = Transport::None;
    int ListenFd = -1;
    int ConnFd = -1;
    bool ConnIsSocket = false;
    int PtySlave = -1; // kept open so that the master never sees a hang-up
    uint16_t TcpPort = 0;
    std::string SlavePath;
    int WakeRead = -1;
    int WakeWrite = -1;

    std::thread Thread;
    std::atomic<bool> StopRequested{false};
    std::atomic<bool> IsRunning{false};
};

bool BoardSimulator::Impl::Begin(Transport kind, std::string* error) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        Fail(error, Errno("pipe"));
        return false;
    }
    WakeRead = pipeFds[0];
    WakeWrite = pipeFds[1];
    Kind = kind;
    IsRunning = true;
    Thread = std::thread([this] { Run(); });
    return true;
}

void BoardSimulator::Impl::Stop() {
    StopRequested = true;
    if (Thread.joinable()) {
        Wake();
        Thread.join();
    }
    IsRunning = false;
}

void BoardSimulator::Impl::Connect(int fd, uint64_t nowMs) {
    ConnFd = fd;
    ConnIsSocket = IsSocket(fd);
    if (ConnIsSocket)
        StampArrivals(fd);
    Outbox.clear();
    Inbox.clear();
    Tx.Reset();
    Rx.Reset();
    Closing = false;
    // What the operator caused while no one listened is gone.
    Session.TakeOutput();
    Session.TakeDropRequest();
    // Behind a bridge the board keeps running between connections: a board still in test
    // mode says nothing to the next one until asked.
    if (!Powered)
        Session.PowerUp(nowMs, false);
    Powered = true;
}

void BoardSimulator::Impl::Disconnect(uint64_t nowMs) {
    Outbox.clear();
    Inbox.clear();
    Closing = false;
    switch (Kind) {
    case Transport::Tcp:
        CloseFd(ConnFd);
        break;
    case Transport::Descriptor:
        // Not running any more by the time the peer can see the end.
        StopRequested = true;
        IsRunning = false;
        if (ConnIsSocket)
            shutdown(ConnFd, SHUT_RDWR);
        ConnFd = -1; // the caller's to close
        break;
    case Transport::Pty:
        // A pty cannot be unplugged: the line goes dead for a while and the board starts over.
        DeadUntilMs = nowMs + PtyDeadAfterDropMs;
        break;
    case Transport::None:
        break;
    }
}

void BoardSimulator::Impl::Accept(uint64_t nowMs) {
    int fd = accept4(ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // Bytes go out one at a time at the wire's pace; Nagle would hold each behind the
    // peer's delayed ACK.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A bridge serves one bench; a new connection replaces the old one.
    CloseFd(ConnFd);
    Connect(fd, nowMs);
}

void BoardSimulator::Impl::ReadInput(uint64_t nowUs) {
    char buffer[4096];
    for (;;) {
        const ArrivedBytes got = ReadArrived(ConnFd, buffer, sizeof buffer, ConnIsSocket);
        const ssize_t n = got.Count;
        if (n > 0) {
            if (DeadUntilMs)
                continue;
            // The bytes came in after the last look, however late this thread woke to them.
            Rx.Resume(nowUs - std::min(got.AgeUs, nowUs - LookedUs));
            uint64_t arrivedUs = Rx.Occupy(static_cast<size_t>(n));
            Inbox.emplace_back(arrivedUs, std::string(buffer, static_cast<size_t>(n)));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // End of stream or a broken connection.
        Disconnect(nowUs / 1000);
        return;
    }
}

void BoardSimulator::Impl::Step(uint64_t nowUs) {
    const uint64_t nowMs = nowUs / 1000;
    if (DeadUntilMs) {
        if (nowMs < *DeadUntilMs)
            return;
        DeadUntilMs.reset();
        Powered = false; // the board starts over
        Connect(ConnFd, nowMs);
    }
    // What fell due before this moment happens before the bytes that arrived by it are read.
    Session.Advance(nowMs);
    // The board answers the moment a request is in, however late this thread woke to it.
    uint64_t answerFromUs = nowUs;
    while (!Closing && !Inbox.empty() && Inbox.front().first <= nowUs) {
        Session.Receive(Inbox.front().second, nowMs);
        answerFromUs = Inbox.front().first;
        Inbox.pop_front();
    }
    std::string output = Session.TakeOutput();
    if (Outbox.empty() && !output.empty())
        Tx.Resume(answerFromUs);
    for (char c : output) {
        if (Options.Garbage > 0 && Random() < Options.Garbage * 4294967296.0) {
            char noise = static_cast<char>(Random());
            Outbox += noise == Esc ? '\0' : noise; // noise corrupts lines, it does not end them
        }
        Outbox += c;
    }
    size_t limit = Kind == Transport::Pty ? MaxPtyOutbox : MaxOutbox;
    if (Outbox.size() > limit)
        Outbox.resize(limit);
    if (Session.TakeDropRequest())
        Closing = true;
    WriteOutput(nowUs);
    if (Closing && Outbox.empty())
        Disconnect(nowMs);
}

void BoardSimulator::Impl::WriteOutput(uint64_t nowUs) {
    size_t allowed = Tx.Allowance(Outbox.size(), nowUs);
    if (allowed == 0)
        return;
    ssize_t n = ConnIsSocket ? send(ConnFd, Outbox.data(), allowed, MSG_NOSIGNAL)
                             : write(ConnFd, Outbox.data(), allowed);
    if (n > 0) {
        Tx.Occupy(static_cast<size_t>(n));
        Outbox.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        Disconnect(nowUs / 1000);
    }
}

uint64_t BoardSimulator::Impl::PollTimeoutUs(uint64_t nowUs) {
    std::optional<uint64_t> next;
    auto earliest = [&](uint64_t t) {
        if (!next || t < *next)
            next = t;
    };
    if (std::optional<uint64_t> eventMs = Session.NextEventMs())
        earliest(*eventMs * 1000);
    if (DeadUntilMs)
        earliest(*DeadUntilMs * 1000);
    if (!Inbox.empty())
        earliest(Inbox.front().first);
    // Bytes already due wait for the socket instead (POLLOUT).
    if (Tx.Allowance(Outbox.size(), nowUs) < Outbox.size())
        earliest(Tx.NextLookUs(Outbox.size(), nowUs, BurstUs));
    if (!next)
        return MaxPollUs;
    return *next <= nowUs ? 0 : std::min(*next - nowUs, MaxPollUs);
}

void BoardSimulator::Impl::Run() {
    // The kernel may otherwise let a wake-up slip by 50 us, a few per cent of an exchange.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // A wire does not wait for the CPU: on a busy machine a paced line's byte would
    // otherwise leave whenever the scheduler gets round to this thread, milliseconds late.
    // Where real-time scheduling is not allowed the thread keeps its place in the queue.
    if (Options.Baud > 0) {
        const sched_param priority{1};
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    }
    while (!StopRequested) {
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {WakeRead, POLLIN, 0};
        int listenIndex = -1;
        int connIndex = -1;
        timespec timeout{};
        {
            std::lock_guard lock(Mutex);
            uint64_t nowUs = Clock.Now();
            const uint64_t timeoutUs = PollTimeoutUs(nowUs);
            timeout.tv_sec = static_cast<time_t>(timeoutUs / 1'000'000);
            timeout.tv_nsec = static_cast<long>(timeoutUs % 1'000'000 * 1000);
            if (ListenFd >= 0) {
                listenIndex = static_cast<int>(count);
                fds[count++] = {ListenFd, POLLIN, 0};
            }
            if (ConnFd >= 0) {
                short events = POLLIN;
                if (!Outbox.empty() && Tx.Allowance(Outbox.size(), nowUs) > 0)
                    events |= POLLOUT;
                connIndex = static_cast<int>(count);
                fds[count++] = {ConnFd, events, 0};
            }
        }
        if (ppoll(fds, count, &timeout, nullptr) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(WakeRead, drain, sizeof drain) > 0) {
            }
        }
        std::lock_guard lock(Mutex);
        uint64_t nowUs = Clock.Now();
        if (listenIndex >= 0 && (fds[listenIndex].revents & POLLIN))
            Accept(nowUs / 1000);
        else if (connIndex >= 0 && ConnFd >= 0 &&
                 (fds[connIndex].revents & (POLLIN | POLLHUP | POLLERR)))
            ReadInput(nowUs);
        if (ConnFd >= 0)
            Step(nowUs);
        LookedUs = nowUs;
    }
    IsRunning = false;
}

BoardSimulator::BoardSimulator(BoardOptions options)
    : P(std::make_unique<Impl>(std::move(options))) {}

BoardSimulator::~BoardSimulator() = default;

bool BoardSimulator::ServeDescriptor(int fd, std::string* error) {
    if (P->Kind != Impl::Transport::None) {
        P->Fail(error, "the simulator has been started already");
        return false;
    }
    if (!SetNonBlocking(fd)) {
        P->Fail(error, Errno("descriptor"));
        return false;
    }
    {
        std::lock_guard lock(P->Mutex);
        P->Connect(fd, P->Clock.NowMs());
    }
    return P->Begin(Impl::Transport::Descriptor, error);
}

bool BoardSimulator::ListenTcp(uint16_t port, std::string* error) {
    if (P->Kind != Impl::Transport::None) {
        P->Fail(error, "the simulator has been started already");
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        P->Fail(error, Errno("socket"));
        return false;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        P->Fail(error, Errno("127.0.0.1:" + std::to_string(port)));
        close(fd);
        return false;
    }
    P->ListenFd = fd;
    P->TcpPort = ntohs(addr.sin_port);
    return P->Begin(Impl::Transport::Tcp, error);
}

bool BoardSimulator::OpenPty(std::string* error) {
    if (P->Kind != Impl::Transport::None) {
        P->Fail(error, "the simulator has been started already");
        return false;
    }
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        P->Fail(error, Errno("openpty"));
        return false;
    }
    // Raw both ways, so that ESC, CR, LF and NUL pass untouched and nothing is echoed.
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(slave, TCSANOW, &tio);
    const char* name = ptsname(master);
    if (!name || !SetNonBlocking(master)) {
        P->Fail(error, Errno("pty"));
        close(master);
        close(slave);
        return false;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    P->SlavePath = name;
    P->PtySlave = slave;
    {
        std::lock_guard lock(P->Mutex);
        P->Connect(master, P->Clock.NowMs());
    }
    return P->Begin(Impl::Transport::Pty, error);
}

bool BoardSimulator::Start(std::string* error) {
    if (P->Options.Pty)
        return OpenPty(error);
    if (P->Options.TcpPort >= 0)
        return ListenTcp(static_cast<uint16_t>(P->Options.TcpPort), error);
    P->Fail(error, "no transport: choose --tcp PORT or --pty");
    return false;
}

uint16_t BoardSimulator::Port() const {
    return P->TcpPort;
}

std::string BoardSimulator::PtyPath() const {
    return P->SlavePath;
}

std::string BoardSimulator::Command(const std::string& line) {
    std::string reply;
    {
        std::lock_guard lock(P->Mutex);
        reply = RunOperatorCommand(P->Session, line, P->Clock.NowMs());
    }
    if (P->WakeWrite >= 0)
        P->Wake();
    return reply;
}

bool BoardSimulator::Running() const {
    return P->IsRunning;
}

void BoardSimulator::Stop() {
    P->Stop();
}

} // namespace velt
