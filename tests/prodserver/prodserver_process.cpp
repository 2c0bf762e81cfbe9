#include "prodserver_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace velt::test {
namespace {

// Starts prodserver with stdout to `outFd` (or /dev/null when -1) and stderr to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, int outFd) {
    std::vector<std::string> all = {PRODSERVER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A test that dies (a sanitizer's abort, a crash) takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_WRONLY);
        dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

bool MakeTestCert(const std::string& dir, const std::string& name, int days) {
    const std::string validity = days > 0 ? " --days " + std::to_string(days) : std::string();
    const std::string command = std::string(MAKE_TEST_CERT_PATH) + validity + " '" + dir + "' '" +
                                name + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

int RunProdServer(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args, -1);
    return pid > 0 ? ExitCode(pid) : -1;
}

ProdServerProcess::~ProdServerProcess() {
    Stop();
}

bool ProdServerProcess::Start(const std::vector<std::string>& args) {
    // One server per object: a second Start must not leave the first one running.
    Stop();
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<std::string> all = {"--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    Pid = Spawn(all, fds[1]);
    close(fds[1]);
    // The first line names the port: "prodserver: https://127.0.0.1:PORT".
    std::string line;
    pollfd wait = {fds[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
        char chunk[128];
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        line.append(chunk, static_cast<size_t>(got));
    }
    close(fds[0]);
    const size_t colon = line.rfind(':');
    ListenPort = colon != std::string::npos ? std::atoi(line.c_str() + colon + 1) : 0;
    if (ListenPort <= 0) {
        Stop();
        return false;
    }
    return true;
}

bool ProdServerProcess::Stop() {
    if (Pid <= 0)
        return false;
    kill(Pid, SIGTERM);
    const bool clean = ExitCode(Pid) == 0;
    Pid = -1;
    return clean;
}

int UnusedPort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(sock);
    return port;
}

} // namespace velt::test
