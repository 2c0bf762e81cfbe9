// veltsim's own pace on the wire, with nothing of the program in between: a client that
// reads the daily archive record by record and measures how much later than the wire
// allows each answer has come in.
//
// An exchange's wire time is its request, the echo and the answer at 10 bits a byte: veltsim
// takes the request in at the baud rate, then echoes and answers at the same rate. The
// exchange is timed from just before the request is sent to the kernel's receive stamp of
// the answer's last byte, so the client's own wake-up is not counted.
//
// Usage: wire_pace [exchanges [baud [veltsim]]]   (default 300, 115200, the veltsim built here)

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "wire-pace: %s\n", what.c_str());
    std::exit(1);
}

double NowUs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Simulator {
    pid_t Pid = -1;
    uint16_t Port = 0;
};

// veltsim on a free port; its first line names the port.
Simulator StartSimulator(const char* path, int records, int baud) {
    int out[2];
    if (pipe(out) != 0)
        Fail("pipe");
    const std::string daily = std::to_string(records);
    const std::string rate = std::to_string(baud);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(path, path, "--tcp", "0", "--baud", rate.c_str(), "--idle-timeout", "0", "--daily",
              daily.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char c;
    while (text.find('\n') == std::string::npos && read(out[0], &c, 1) == 1)
        text += c;
    close(out[0]);
    const size_t at = text.find("127.0.0.1:");
    if (at == std::string::npos)
        Fail("veltsim did not start: " + text);
    return Simulator{pid, static_cast<uint16_t>(std::atoi(text.c_str() + at + 10))};
}

class Wire {
public:
    explicit Wire(uint16_t port) {
        Fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (connect(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            Fail("connect");
        int on = 1;
        setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(Fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    }
    ~Wire() { close(Fd); }

    void Send(const std::string& request) {
        const std::string bytes = request + '\x1b';
        if (send(Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.size()))
            Fail("send");
    }
    // The next line ended by ESC, without it; `arrivedUs` is the kernel's stamp of the
    // read that brought the ESC.
    std::string Line(double& arrivedUs) {
        for (;;) {
            const size_t end = Buffer.find('\x1b');
            if (end != std::string::npos) {
                std::string line = Buffer.substr(0, end);
                Buffer.erase(0, end + 1);
                arrivedUs = StampUs;
                return line;
            }
            char data[512];
            char control[CMSG_SPACE(sizeof(timespec))];
            iovec io{data, sizeof data};
            msghdr msg{};
            msg.msg_iov = &io;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(Fd, &msg, 0);
            if (n <= 0)
                Fail("veltsim closed the connection");
            StampUs = NowUs();
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec t{};
                    std::memcpy(&t, CMSG_DATA(c), sizeof t);
                    StampUs =
                        static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
                }
            }
            Buffer.append(data, static_cast<size_t>(n));
        }
    }
    std::string Line() {
        double ignored = 0;
        return Line(ignored);
    }

private:
    int Fd = -1;
    std::string Buffer;
    double StampUs = 0;
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 115200;
    const char* path = argc > 3 ? argv[3] : VELTSIM_PATH;
    if (count <= 0 || baud <= 0)
        Fail("exchanges and baud must be positive");
    const double byteUs = 10e6 / baud;

    const Simulator sim = StartSimulator(path, count, baud);
    std::vector<double> excessMs;
    {
        Wire wire(sim.Port);
        while (wire.Line().rfind("$VELT", 0) != 0) {
        }
        wire.Send("@OK");
        while (wire.Line() != "$TEST") {
        }
        for (int i = 0; i < count; ++i) {
            const std::string request = "@DR" + std::to_string(i) + "?";
            const double sentUs = NowUs();
            wire.Send(request);
            if (wire.Line() != request)
                Fail("no echo of " + request);
            double arrivedUs = 0;
            const std::string answer = wire.Line(arrivedUs);
            if (answer.rfind("$DR", 0) != 0)
                Fail("answer to " + request + ": " + answer);
            const double wireUs =
                static_cast<double>(2 * (request.size() + 1) + answer.size() + 1) * byteUs;
            excessMs.push_back((arrivedUs - sentUs - wireUs) / 1000.0);
        }
    }
    kill(sim.Pid, SIGTERM);
    waitpid(sim.Pid, nullptr, 0);

    double sum = 0;
    for (double e : excessMs)
        sum += e;
    std::printf("wire-pace: %d exchanges at %d baud: excess median %.3f ms, 90th %.3f ms, "
                "99th %.3f ms, max %.3f ms\n",
                count, baud, Percentile(excessMs, 0.5), Percentile(excessMs, 0.9),
                Percentile(excessMs, 0.99), *std::max_element(excessMs.begin(), excessMs.end()));
    std::printf("wire-pace: mean excess %.3f ms over %d exchanges\n",
                sum / static_cast<double>(count), count);
    return 0;
}
