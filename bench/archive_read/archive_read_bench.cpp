// A whole daily archive read through the real worker and window logic (offscreen) from
// veltsim at 115200 baud, against the wire time of the bytes exchanged (10 bits a byte).
// A relay between the window and veltsim counts those bytes.
//
// Where the time goes (1,000 records, 2 shared cores under other builds): the ratio is
// 1.13 to 1.17 (it was 1.22 to 1.25 while the worker polled every 1 ms). What remains is
// veltsim's 1 ms time steps (it releases a request's answer at a millisecond boundary),
// the answer's synchronised call between an answer and the next request, and the
// hand-overs between the relay's, veltsim's and the program's threads on a busy machine.
//
// Usage: archive_read_bench [records]   (default 1000)

#include "link/brn_thread.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/archive_tab.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace velt;
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t Baud = 115200;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "archive-read: %s\n", what);
    std::exit(1);
}

int Loopback(uint16_t port, bool listen) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (listen) {
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0)
            Fail("relay cannot listen");
    } else if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        Fail("relay cannot reach veltsim");
    }
    return fd;
}

uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

// Passes one connection through to veltsim and counts the bytes of each direction.
class CountingRelay {
public:
    explicit CountingRelay(uint16_t boardPort) : Listener(Loopback(0, true)) {
        Port = PortOf(Listener);
        Thread = std::thread([this, boardPort] { Run(boardPort); });
    }
    ~CountingRelay() {
        Stop = true;
        ::shutdown(Listener, SHUT_RDWR);
        Thread.join();
        ::close(Listener);
    }
    uint16_t Port = 0;
    std::atomic<uint64_t> ToBoard{0};
    std::atomic<uint64_t> FromBoard{0};

private:
    void Run(uint16_t boardPort) {
        const int window = ::accept(Listener, nullptr, nullptr);
        if (window < 0)
            return;
        const int on = 1;
        ::setsockopt(window, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const int board = Loopback(boardPort, false);
        pollfd fds[2] = {{window, POLLIN, 0}, {board, POLLIN, 0}};
        char buffer[4096];
        while (!Stop) {
            if (::poll(fds, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    Stop = true;
                    break;
                }
                (i == 0 ? ToBoard : FromBoard) += static_cast<uint64_t>(n);
                // veltsim leaves Nagle on: its second small segment of an answer waits for
                // our ACK, which Linux delays by some 40 ms. A bench cable has no such gap.
                if (i == 1)
                    ::setsockopt(board, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
                ::send(fds[1 - i].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
            }
        }
        ::close(window);
        ::close(board);
    }
    int Listener;
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

double CpuSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the window's event loop, as the program does, until `done` holds; false after
// `ms`. The condition is looked at every 2 ms.
bool RunUntil(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer check;
    const QDeadlineTimer deadline(ms);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(2);
    if (!done())
        loop.exec();
    return done();
}

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QProcess sim;
    sim.start(VELTSIM_PATH, {"--tcp", "0", "--baud", QString::number(Baud), "--daily",
                             QString::number(records), "--idle-timeout", "0"});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        Fail("veltsim did not start");
    const QByteArray banner = sim.readLine().trimmed();
    const uint16_t boardPort =
        static_cast<uint16_t>(banner.mid(banner.lastIndexOf(':') + 1).toInt());
    CountingRelay relay(boardPort);

    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QDir(data.path()).mkpath("VeltMaster");
    QFile ini(data.path() + "/VeltMaster/VeltMaster.ini");
    if (!ini.open(QIODevice::WriteOnly))
        Fail("cannot write the settings");
    ini.write("[SETUP]\r\nUseTcp=1\r\nTcpAdr=127.0.0.1\r\nTcpPort=" +
              QByteArray::number(relay.Port) + "\r\n");
    ini.close();

    int failures = 0;
    {
        TFormBrnMain window;
        window.show();
        TArchiveTab* tab = window.ArchiveDA;
        if (!RunUntil([&] { return window.Worker() && window.Worker()->Ready; }, 10000))
            Fail("the board did not come online");
        window.PageControl1->setCurrentWidget(tab);
        if (!RunUntil([&] { return tab->LabelCount->text() == QString::number(records); }, 10000))
            Fail("the board did not report the count");
        // The start-up queries and the count are over once their answers are in.
        RunUntil([] { return false; }, 300);
        failures = window.Worker()->FailureCount;

        const uint64_t sentBefore = relay.ToBoard;
        const uint64_t receivedBefore = relay.FromBoard;
        const double uiCpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = SteadyClock::now();
        tab->ButtonRead->click();
        if (!RunUntil([&] { return !tab->Model().Progress().Active(); }, 600000))
            Fail("the read did not end");
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
        const double uiCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuStart;
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        const uint64_t sent = relay.ToBoard - sentBefore;
        const uint64_t received = relay.FromBoard - receivedBefore;
        const double wire = static_cast<double>(sent + received) * 10.0 / Baud;
        const int got = tab->Model().Progress().Received();

        std::printf("bytes: to board %llu, from board %llu (echo and answers)\n",
                    static_cast<unsigned long long>(sent),
                    static_cast<unsigned long long>(received));
        std::printf("per record: elapsed %.3f ms, wire %.3f ms\n", elapsed * 1000.0 / got,
                    wire * 1000.0 / got);
        std::printf("cpu: ui thread %.3f s, process %.3f s (relay included)\n", uiCpu, cpu);
        std::printf("failed exchanges before the read: %d\n", failures);
        std::printf("archive-read: records %d, elapsed %.3f s, wire %.3f s, ratio %.3f\n", got,
                    elapsed, wire, elapsed / wire);
    }
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
