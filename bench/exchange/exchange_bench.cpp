// Exchange cost over loopback TCP: the link's request/answer exchange against the raw
// socket round trip to the same peer, and the worker's CPU use while idle in test mode.
// The diagnostic log is on at info level, as in the program.
//
// Usage: exchange_bench [exchanges]   (default 2000)

#include "link/brn_thread.h"
#include "link/comtcp.h"
#include "storage/diag_log_file.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace velt;
using Clock = std::chrono::steady_clock;

// A board that announces itself on every connection, echoes every request and answers
// it: "$TEST" to "@OK", otherwise "$" + key + "=1".
class AnsweringPeer {
public:
    // Binds loopback port 0 so the kernel picks a free port, which getsockname reads back into
    // Port; the acceptor thread then starts one Serve thread per connection until accept fails.
    AnsweringPeer() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(Listener, reinterpret_cast<sockaddr*>(&a), size);
        ::listen(Listener, 8);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&a), &size);
        Port = ntohs(a.sin_port);
        Acceptor = std::thread([this] {
            for (int fd; (fd = ::accept(Listener, nullptr, nullptr)) >= 0;)
                Connections.emplace_back([fd] { Serve(fd); });
        });
    }
    // Shutting the listener down makes the blocked accept fail, which ends the acceptor; it is
    // joined before Connections is walked, since only that thread adds to the vector.
    ~AnsweringPeer() {
        ::shutdown(Listener, SHUT_RDWR);
        Acceptor.join();
        ::close(Listener);
        for (auto& t : Connections)
            t.join();
    }
    uint16_t Port = 0;

private:
    // Sends the announcement, then gathers bytes up to each ESC into line, which survives across
    // reads so that a request split between reads still joins; each request gets its echo and
    // answer in one send, e.g. "@VE?" yields "@VE?\x1b$VE=1\x1b", and "@OK" yields "$TEST".
    static void Serve(int fd) {
        ::send(fd, "$VEL\x1b", 5, MSG_NOSIGNAL);
        std::string line;
        char buffer[512];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != 27) {
                    line += buffer[i];
                    continue;
                }
                std::string reply = line + '\x1b';
                reply += line == "@OK" ? std::string("$TEST") : "$" + line.substr(1, 2) + "=1";
                reply += '\x1b';
                if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                    break;
                line.clear();
            }
        }
        ::close(fd);
    }
    int Listener = -1;
    std::thread Acceptor;
    std::vector<std::thread> Connections;
};

// Ignores every callback but counts answers; Answers is atomic because the main thread polls it
// while the worker's callbacks, run directly by the job runner that IdleCpuPercent passes, add to
// it.
class SilentWindow : public LinkWindow {
public:
    void SyncStatusText(const std::string&) override {}
    void SyncDebugLine(const std::string&) override {}
    void SyncAnswer(bool, const TASK&) override { ++Answers; }
    void SyncBoardLine(bool, const std::string&) override {}
    void SyncLedState(int32_t) override {}
    void SyncReset() override {}
    void SyncGsmProgress(const std::string&) override {}
    void SyncGsmResult(bool, int32_t) override {}
    std::atomic<int> Answers{0};
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Mean wall time of one exchange through the link, in ms: the first five exchanges are untimed,
// then any failure or answer other than "$VE=1" ends the process; e.g. 2000 exchanges in 300 ms
// give 0.150.
double MeanLinkExchangeMs(uint16_t port, int count) {
    COMTCP link("127.0.0.1", port);
    link.Open();
    while (!link.IsOpen())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string answer;
    for (int i = 0; i < 5; ++i)
        link.Exchange("@VE?", answer, true); // past the announcement
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (!link.Exchange("@VE?", answer, true) || answer != "$VE=1") {
            std::fprintf(stderr, "exchange %d failed with code %d\n", i, link.ResultCode);
            std::exit(1);
        }
    }
    return Ms(Clock::now() - start) / count;
}

// Reads until `count` ESC-terminated lines have come (replies never run past them).
void ReadLines(int fd, int count) {
    // Counts ESC bytes only; since the peer sends nothing unasked, no byte of a later reply is
    // consumed. End of stream or a read error exits.
    for (int lines = 0; lines < count;) {
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            std::exit(1);
        for (ssize_t k = 0; k < n; ++k)
            lines += buffer[k] == 27;
    }
}

// The same request and peer as the link measurement, with no framing code in between, so the
// difference is the link's own cost.
double MeanRawRoundTripMs(uint16_t port, int count) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const std::string request = "@VE?\x1b";
    ReadLines(fd, 1); // the announcement
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        ::send(fd, request.data(), request.size(), 0);
        ReadLines(fd, 2); // echo and answer
    }
    const double mean = Ms(Clock::now() - start) / count;
    ::close(fd);
    return mean;
}

// Covers every thread of the process, in ms.
double ProcessCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the process per wall second while the worker idles in test mode; the
// peer and the main thread sleep meanwhile, so it is the worker's polling.
double IdleCpuPercent(uint16_t port) {
    SilentWindow window;
    TBrnThread worker(
        window, [](std::function<void()> job) { job(); }, port, "127.0.0.1", 200, "");
    worker.Start();
    // Ten answers show the worker is online and polling before measuring; the extra 200 ms lets
    // start-up settle.
    while (window.Answers < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpuStart = ProcessCpuMs();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // E.g. 30 ms of CPU over 3000 ms of wall time gives 1.00 %.
    const double percent = (ProcessCpuMs() - cpuStart) / Ms(Clock::now() - start) * 100.0;
    worker.Stop();
    return percent;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    char folder[] = "/tmp/exchange_bench.XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    // The log sink goes in before any exchange, so every measured exchange pays for logging.
    DiagLogFile log(folder, "veltmaster.log");
    InstallLogSink(&log);
    AnsweringPeer peer;
    // Runs on its own connection and is thrown away.
    MeanLinkExchangeMs(peer.Port, 50); // warm up
    const double link = MeanLinkExchangeMs(peer.Port, count);
    const double raw = MeanRawRoundTripMs(peer.Port, count);
    const double idle = IdleCpuPercent(peer.Port);
    // The sink is removed before the log stops, then its files and the emptied folder are deleted.
    RemoveLogSink(&log);
    log.Stop();
    for (const std::string& file : log.FileNames())
        std::remove(file.c_str());
    ::rmdir(folder);
    std::printf("exchanges: %d over loopback TCP, diagnostic log at info\n", count);
    std::printf("exchange: mean %.3f ms, raw %.3f ms, idle-cpu %.2f %%\n", link, raw, idle);
    return 0;
}
