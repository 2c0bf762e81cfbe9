#pragma once

#include "board/board_options.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velt {

// A simulated GTRX-10x board on the bench, with its GSM modem and archives, running on a
// thread of its own. It serves one transport at a time: a descriptor the caller owns (one
// end of a socket pair, a pty master), a TCP listener on 127.0.0.1 (one connection at a
// time, a new one replaces the old), or a pty of its own. Serving a descriptor and the first
// TCP connection power the board up; it then runs on between connections and openings of
// its pty, as a board behind a bridge or on a cable does: one still in test mode does not
// announce itself to a new connection. Its timers (announcements, idle time-out, restart, modem
// registration, auto-operator, pacing) run on the clock seam, so a test with a ManualClock drives
// them.
//
//   BoardOptions o;  o.IdleTimeoutS = 0;
//   BoardSimulator board(o);
//   int sv[2];  socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
//   board.ServeDescriptor(sv[1]);        // the test talks on sv[0]
//   board.Command("magnet on");
class BoardSimulator {
public:
    explicit BoardSimulator(BoardOptions options = {});
    ~BoardSimulator(); // stops the thread
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    // Each starts the thread and returns false, with the reason in `error`, when the transport
    // cannot be set up or the simulator has been started already.
    // The descriptor is switched to non-blocking and stays the caller's to close; its end, or
    // a drop, ends the service.
    bool ServeDescriptor(int fd, std::string* error = nullptr);
    bool ListenTcp(uint16_t port, std::string* error = nullptr); // 0 = a free port, see Port()
    bool OpenPty(std::string* error = nullptr);                  // see PtyPath()
    bool Start(std::string* error = nullptr); // the transport named in the options

    uint16_t Port() const;       // the TCP port listened on, 0 when none
    std::string PtyPath() const; // the pty's slave path, empty when none

    // One operator action on the bench, as typed on veltsim's standard input: "magnet on",
    // "sim out", "battery 3400", "restart", "disconnect", "lcd", "help"... Returns the reply
    // text (one or more lines, each ended by '\n'). Safe from any thread.
    std::string Command(const std::string& line);

    // False once stopped, and once a served descriptor has reached its end or been dropped.
    bool Running() const;
    // Ends the thread within a few milliseconds; safe to call more than once.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> P;
};

} // namespace velt
