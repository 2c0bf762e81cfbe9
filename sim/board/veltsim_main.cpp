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

// A line from standard input within the wait, without blocking past a signal.
enum class Input { Line, None, End };
Input ReadCommand(std::string& line, int waitMs) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, waitMs) <= 0)
        return Input::None;
    return std::getline(std::cin, line) ? Input::Line : Input::End;
}

} // namespace

int main(int argc, char** argv) {
    velt::BoardOptions options;
    bool help = false;
    std::string error;
    if (!velt::ParseBoardOptions(argc, argv, options, help, error)) {
        std::cerr << "veltsim: " << error << "\n\n" << velt::BoardOptionsHelp();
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
    bool stdinOpen = true;
    while (!Interrupted && board.Running()) {
        std::string line;
        Input got = stdinOpen ? ReadCommand(line, 200) : Input::None;
        if (got == Input::End)
            stdinOpen = false;
        if (!stdinOpen)
            usleep(200 * 1000);
        if (got != Input::Line)
            continue;
        if (line == "quit" || line == "exit")
            break;
        std::cout << board.Command(line) << std::flush;
    }
    board.Stop();
    return 0;
}
