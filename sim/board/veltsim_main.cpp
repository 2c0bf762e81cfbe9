// veltsim: a GTRX-10x board on the bench, over TCP or a pty, driven from standard input.

#include "board/board_simulator.h"

#include <csignal>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Interrupted = 0;

void OnSignal(int) {
    Interrupted = 1;
}

// Lines from standard input, read straight from the descriptor so that poll sees every
// byte that has not been taken yet.
class CommandReader {
public:
    enum class Result { Line, None, End };

    Result Next(std::string& line, int waitMs) {
        for (;;) {
            size_t eol = Pending.find('\n');
            if (eol != std::string::npos) {
                line = Pending.substr(0, eol);
                Pending.erase(0, eol + 1);
                return Result::Line;
            }
            if (AtEnd)
                return Result::End;
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            if (poll(&fd, 1, waitMs) <= 0)
                return Result::None;
            char buffer[512];
            ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                AtEnd = true;
                if (!Pending.empty())
                    Pending += '\n'; // a last line without its newline still counts
            } else {
                Pending.append(buffer, static_cast<size_t>(n));
            }
        }
    }

private:
    std::string Pending;
    bool AtEnd = false;
};

} // namespace

int main(int argc, char** argv) {
    velt::BoardOptions options;
    bool help = false;
    std::string error;
    if (!velt::ParseBoardOptions(argc, argv, options, help, error)) {
        std::cerr << "veltsim: " << error << "\n(veltsim --help lists the options)\n";
        return 2;
    }
    if (help) {
        std::cout << velt::BoardOptionsHelp();
        return 0;
    }
    velt::BoardSimulator board(options);
    if (!board.Start(&error)) {
        std::cerr << "veltsim: " << error << "\n";
        return 1;
    }
    if (options.Pty)
        std::cout << board.PtyPath() << std::endl;
    else
        std::cout << "listening on 127.0.0.1:" << board.Port() << std::endl;

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Standard input may be closed (a simulator started in the background): then the board
    // runs on until a signal.
    CommandReader commands;
    bool stdinOpen = true;
    while (!Interrupted && board.Running()) {
        std::string line;
        CommandReader::Result got =
            stdinOpen ? commands.Next(line, 200) : CommandReader::Result::None;
        if (got == CommandReader::Result::End)
            stdinOpen = false;
        if (!stdinOpen)
            usleep(200 * 1000);
        if (got != CommandReader::Result::Line)
            continue;
        if (line == "quit" || line == "exit")
            break;
        std::cout << board.Command(line) << std::flush;
    }
    board.Stop();
    return 0;
}
