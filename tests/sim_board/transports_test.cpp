// TCP and pty transports, and the veltsim program itself.

#include "board/board_simulator.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace velt {
namespace {

// Bytes from `fd` until `marker` has arrived or two seconds have passed.
std::string ReadUntil(int fd, const std::string& marker) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls in 50 ms slices until the marker is in what has arrived or two seconds pass; the
    // result can run past the marker, and is empty when nothing came.
    while (got.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[512];
        ssize_t n = read(fd, buffer, sizeof buffer);
        // End of file or a read error stops reading at once.
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Waits a few seconds for the child to exit with status 0; kills it when it does not.
bool ExitsCleanly(pid_t pid) {
    // 300 tries 10 ms apart give the child about three seconds.
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10 * 1000);
    }
    // The child is reaped after the kill so that no zombie process is left behind.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// The pty's slave side, opened as the bench program opens a serial port.
int OpenRaw(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return fd;
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode switches off the terminal's line handling, so ESC, CR and LF pass unchanged in both
    // directions.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

int ConnectTo(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    // A failed connect is recorded, but the descriptor is returned anyway.
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
}

TEST(Transports, TcpServesOneBenchAtATimeAndTheBoardRunsOnBetweenConnections) {
    BoardSimulator board;
    std::string error;
    // Port 0 lets the system choose a free port; Port() reports the one it got.
    ASSERT_TRUE(board.ListenTcp(0, &error)) << error;
    ASSERT_NE(board.Port(), 0);

    int first = ConnectTo(board.Port());
    // The start-up text that comes before "$VEL" contains "boot".
    EXPECT_NE(ReadUntil(first, "$VEL").find("boot"), std::string::npos);
    ASSERT_EQ(write(first, "@OK\x1b", 4), 4);
    EXPECT_NE(ReadUntil(first, "$TEST\x1b").find("$TEST\x1b"), std::string::npos);

    // Still in test mode: silent to the next bench until asked.
    int second = ConnectTo(board.Port());
    // A new connection replaces the first: the new bench hears nothing while the board stays in
    // test mode, and the first one reads end of file.
    EXPECT_EQ(ReadUntil(second, "$VEL"), "");
    EXPECT_EQ(ReadUntil(first, "never"), "") << "the first connection was closed";
    close(first);
    ASSERT_EQ(write(second, "@VE?\x1b", 5), 5);
    EXPECT_NE(ReadUntil(second, "$VE=").find("$VE="), std::string::npos);

    // The operator's disconnect closes the current bench's connection, seen as end of file.
    board.Command("disconnect");
    EXPECT_EQ(ReadUntil(second, "never"), "");
    close(second);
    // A disconnect asked for while no one is connected does not carry over to the next bench.
    board.Command("disconnect");
    int third = ConnectTo(board.Port());
    // "@EX=1" leaves test mode; its reply must arrive before the fresh "$VEL" announcement, since
    // reading stops there.
    ASSERT_EQ(write(third, "@EX=1\x1b", 6), 6);
    // Out of test mode, the board announces itself again.
    EXPECT_NE(ReadUntil(third, "$VEL").find("$EX=1\x1b"), std::string::npos);
    ASSERT_EQ(write(third, "@OK\x1b", 4), 4);
    EXPECT_NE(ReadUntil(third, "$TEST\x1b").find("$TEST\x1b"), std::string::npos);
    close(third);

    BoardSimulator other;
    // An occupied port makes ListenTcp fail with an error that names the loopback address.
    EXPECT_FALSE(other.ListenTcp(board.Port(), &error)) << "the port is taken";
    EXPECT_NE(error.find("127.0.0.1"), std::string::npos);
    EXPECT_FALSE(board.ListenTcp(0, &error)) << "already running";
}

TEST(Transports, PtyCarriesTheProtocolUntouched) {
    BoardSimulator board;
    std::string error;
    ASSERT_TRUE(board.OpenPty(&error)) << error;
    int fd = OpenRaw(board.PtyPath());
    ASSERT_GE(fd, 0) << board.PtyPath();
    ASSERT_EQ(write(fd, "@OK\x1b", 4), 4);
    std::string got = ReadUntil(fd, "$TEST\x1b");
    EXPECT_NE(got.find("\r\n"), std::string::npos) << "CR LF of the start-up text pass as they are";
    EXPECT_NE(got.find("@OK\x1b$TEST\x1b"), std::string::npos);
    // Three requests in one write: 6 + 8 + 5 bytes make 19.
    ASSERT_EQ(write(fd, "@MP=1\x1b@MC=AT\r\x1b@MA?\x1b", 19), 19);
    EXPECT_NE(ReadUntil(fd, "OK\r\n\x1b").find("$MA=AT\r\r\nOK\r\n\x1b"), std::string::npos);
    close(fd);
    board.Stop();
    EXPECT_FALSE(board.Running());
}

TEST(Transports, DropOnAPtyKillsTheLineForASecondThenTheBoardStartsOver) {
    BoardOptions options;
    // With DropAfter at 1 the "@OK" answer still gets through, but the "@VE?" that follows goes
    // unanswered; the board then starts over and prints its start-up text again within the
    // two-second read.
    options.DropAfter = 1;
    BoardSimulator board(options);
    std::string error;
    ASSERT_TRUE(board.OpenPty(&error)) << error;
    int fd = OpenRaw(board.PtyPath());
    ASSERT_GE(fd, 0) << board.PtyPath();
    ASSERT_EQ(write(fd, "@OK\x1b", 4), 4);
    EXPECT_NE(ReadUntil(fd, "$TEST\x1b").find("$TEST\x1b"), std::string::npos);
    ASSERT_EQ(write(fd, "@VE?\x1b", 5), 5);
    std::string after = ReadUntil(fd, "$VEL");
    EXPECT_EQ(after.find("@VE?"), std::string::npos) << "taken by the dead line";
    EXPECT_NE(after.find("boot"), std::string::npos);
    EXPECT_TRUE(board.Running());
    close(fd);
}

// The program: --pty prints the path first, commands on standard input get their replies.
TEST(Program, PtyPathFirstThenOperatorCommands) {
    int toSim[2], fromSim[2];
    ASSERT_EQ(pipe(toSim), 0);
    ASSERT_EQ(pipe(fromSim), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child's standard input and output become the pipes, so the test can type operator
        // commands and read the replies.
        dup2(toSim[0], STDIN_FILENO);
        dup2(fromSim[1], STDOUT_FILENO);
        close(toSim[1]);
        close(fromSim[0]);
        execl(VELTSIM_PATH, "veltsim", "--pty", "--idle-timeout", "0", nullptr);
        // Reached only when exec fails; _exit keeps the child from running the test framework's
        // code.
        _exit(127);
    }
    close(toSim[0]);
    close(fromSim[1]);
    // The pty path must be the first line the program writes.
    std::string out = ReadUntil(fromSim[0], "\n");
    ASSERT_EQ(out.rfind("/dev/pts/", 0), 0u) << out;
    std::string path = out.substr(0, out.find('\n'));
    int pty = OpenRaw(path);
    EXPECT_GE(pty, 0);
    EXPECT_NE(ReadUntil(pty, "$VEL").find("$VEL"), std::string::npos);

    const std::string commands = "magnet on\nstatus\nquit\n";
    ASSERT_EQ(write(toSim[1], commands.data(), commands.size()),
              static_cast<ssize_t>(commands.size()));
    // Reading stops at "modem off\n"; the expected "magnet on" and status lines must arrive before
    // it.
    std::string replies = ReadUntil(fromSim[0], "modem off\n");
    EXPECT_NE(replies.find("magnet on\n"), std::string::npos) << replies;
    EXPECT_NE(replies.find("status 10001000"), std::string::npos) << replies;
    // "quit" on standard input must end the program with status 0.
    EXPECT_TRUE(ExitsCleanly(pid));
    close(pty);
    close(toSim[1]);
    close(fromSim[0]);
}

TEST(Program, BadOptionExitsWithTheReason) {
    // 2>&1 brings the error text into the same pipe; 70000 is above the highest TCP port.
    FILE* p = popen(VELTSIM_PATH " --tcp 70000 2>&1", "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    // The reason comes prefixed with the program name and followed by a hint, and the exit status
    // is 2.
    EXPECT_EQ(out, "veltsim: bad value for --tcp: 70000\n(veltsim --help lists the options)\n");
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 2);
}

} // namespace
} // namespace velt
