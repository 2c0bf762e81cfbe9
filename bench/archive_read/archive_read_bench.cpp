// A whole daily archive read through the real worker and window logic (offscreen) from
// veltsim at 115200 baud, against the wire time of the bytes exchanged.
//
// The ratio is the read's elapsed time (from the click on "read" to the end of the
// progress) over its wire time: every byte the program sent to the board and received from
// it during the read (requests, echoes, answers), as the kernel counted them on the
// program's own TCP connection, at 10 bits a byte. That is the least a serial line needs:
// veltsim takes a request in at the baud rate and only then echoes and answers it at the
// same rate, handing each byte over when its stop bit is out, so a program that costs
// nothing scores 1.00. Nothing stands between the program and veltsim.
//
// Where the time goes: the worker no longer waits for the window on a record's answer (it
// hands the answer over and sends the next request queued ahead at once), so the window's
// repaints and the chart cost the read nothing while it keeps a few requests queued. What is
// left per record is veltsim's own lateness on the wire (bench/wire_pace: about 0.04 ms) and
// the worker's wake-up on the answer's last byte. On the development machine with its
// compilers paused (Release, 2 cores): 1.027 to 1.039, against 1.068 to 1.078 when the
// worker waited for the window on every answer.
//
// Usage: archive_read_bench [records [veltsim]]   (default 1000, the veltsim built here)

#include "bench_data_folder.h"
#include "link/brn_thread.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/archive_tab.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

using namespace velt;
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t Baud = 115200;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "archive-read: %s\n", what);
    std::exit(1);
}

uint16_t PeerPort(int fd) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0 || a.sin_family != AF_INET)
        return 0;
    return ntohs(a.sin_port);
}

// The program's connection to the board: the one socket of this process whose peer is
// veltsim's port.
int BoardConnection(uint16_t boardPort) {
    int found = -1;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        Fail("cannot list the descriptors");
    while (const dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        struct stat st {};
        if (entry->d_name[0] != '.' && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) &&
            PeerPort(fd) == boardPort)
            found = fd;
    }
    ::closedir(fds);
    if (found < 0)
        Fail("no connection to veltsim");
    return found;
}

// Bytes the kernel has carried on a connection: sent (and acknowledged) and received.
struct WireBytes {
    uint64_t Sent = 0;
    uint64_t Received = 0;
};

WireBytes Carried(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        Fail("the kernel does not count the connection's bytes");
    return {info.tcpi_bytes_acked, info.tcpi_bytes_received};
}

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
    const QString veltsim = argc > 2 ? QString::fromLocal8Bit(argv[2]) : VELTSIM_PATH;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QProcess sim;
    sim.start(veltsim, {"--tcp", "0", "--baud", QString::number(Baud), "--daily",
                        QString::number(records), "--idle-timeout", "0"});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        Fail("veltsim did not start");
    const QByteArray banner = sim.readLine().trimmed();
    const uint16_t boardPort =
        static_cast<uint16_t>(banner.mid(banner.lastIndexOf(':') + 1).toInt());

    const BenchDataFolder data("RunAuto=0\n" + TcpBoardSetup(boardPort));
    if (!data.Error().empty())
        Fail(data.Error().c_str());

    int failures = 0;
    {
        TFormBrnMain window;
        window.show();
        auto* tab = window.findChild<TArchiveTab*>("TabSheetDA");
        auto* count = tab->findChild<QLabel*>("LabelDACount");
        if (!RunUntil([&] { return window.Worker() && window.Worker()->Ready(); }, 10000))
            Fail("the board did not come online");
        window.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(tab);
        if (!RunUntil([&] { return count->text() == QString::number(records); }, 10000))
            Fail("the board did not report the count");
        // The start-up queries and the count are over once their answers are in.
        RunUntil([] { return false; }, 300);
        failures = window.Worker()->FailureCount();

        const int connection = BoardConnection(boardPort);
        const WireBytes before = Carried(connection);
        const double uiCpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = SteadyClock::now();
        tab->findChild<QPushButton*>("ButtonReadDA")->click();
        if (!RunUntil([&] { return !tab->Model().Progress().Active(); }, 600000))
            Fail("the read did not end");
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
        const double uiCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuStart;
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        // The last request's bytes are acknowledged by the answer that ended the read.
        const WireBytes after = Carried(connection);
        if (BoardConnection(boardPort) != connection)
            Fail("the connection changed during the read");
        const uint64_t sent = after.Sent - before.Sent;
        const uint64_t received = after.Received - before.Received;
        const double wire = static_cast<double>(sent + received) * 10.0 / Baud;
        const int got = tab->Model().Progress().Received();

        std::printf("bytes: to board %llu, from board %llu (echo and answers)\n",
                    static_cast<unsigned long long>(sent),
                    static_cast<unsigned long long>(received));
        std::printf("per record: elapsed %.3f ms, wire %.3f ms\n", elapsed * 1000.0 / got,
                    wire * 1000.0 / got);
        std::printf("cpu: ui thread %.3f s, process %.3f s (veltsim not included)\n", uiCpu, cpu);
        std::printf("failed exchanges before the read: %d\n", failures);
        std::printf("archive-read: records %d, elapsed %.3f s, wire %.3f s, ratio %.3f\n", got,
                    elapsed, wire, elapsed / wire);
    }
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
