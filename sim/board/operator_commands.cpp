/*
 * Interprets operator command lines for a simulated board. The line is split on whitespace, and
 * each verb is matched together with the exact word count it takes. A match changes the session's
 * BoardState or the session itself. Every reply ends in a newline, except for an empty line, which
 * gets an empty string. Anything unmatched falls through to the unknown-command reply, including a
 * known verb with a wrong argument.
 */
#include "board/operator_commands.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace velt {

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Accepts only a whole decimal number with nothing after it, from 0 to 10000 inclusive: "3400"
// passes, while "3400mV", "-1" and "10001" fail.
bool ParseMillivolts(const std::string& text, int32_t& mv) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mv);
    return ec == std::errc() && end == text.data() + text.size() && mv >= 0 && mv <= 10000;
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

std::string OperatorCommandsHelp() {
    return "  magnet on|off     bring the magnet to the sensor or take it away\n"
           "  sim in|out        insert or remove the SIM card\n"
           "  meter on|off      connect or disconnect the meter link\n"
           "  battery MV        battery voltage in millivolts (0..10000)\n"
           "  ionistor MV       ionistor voltage in millivolts (0..10000)\n"
           "  serial TEXT       another board on the bench: its serial number\n"
           "  timeout           the board leaves test mode as on its idle time-out\n"
           "  restart           the board restarts (\"$BRN\")\n"
           "  disconnect        close the connection\n"
           "  lcd               print the LCD\n"
           "  status            print the board's state\n"
           "  help              this list\n";
}

std::string RunOperatorCommand(BoardSession& session, std::string_view line, uint64_t nowMs) {
    std::vector<std::string> w = Words(line);
    BoardState& board = session.State();
    if (w.empty())
        return {};
    const std::string& verb = w[0];
    // A missing argument becomes empty, so the checks below can compare it without indexing past
    // the end of the word list.
    std::string arg = w.size() > 1 ? w[1] : std::string();
    bool oneArg = w.size() == 2;
    if (verb == "magnet" && oneArg && (arg == "on" || arg == "off")) {
        board.Magnet = arg == "on";
        return "magnet " + arg + "\n";
    }
    if (verb == "sim" && oneArg && (arg == "in" || arg == "out")) {
        board.SetSimInserted(arg == "in", nowMs);
        return "SIM card " + arg + "\n";
    }
    if (verb == "meter" && oneArg && (arg == "on" || arg == "off")) {
        board.MeterPresent = arg == "on";
        return "meter " + arg + "\n";
    }
    if ((verb == "battery" || verb == "ionistor") && oneArg) {
        int32_t mv = 0;
        if (!ParseMillivolts(arg, mv))
            return "bad voltage: " + arg + " (millivolts, 0..10000)\n";
        (verb == "battery" ? board.BatteryMv : board.IonistorMv) = mv;
        return verb + " " + std::to_string(mv) + " mV\n";
    }
    if (verb == "serial" && oneArg) {
        // The typed number reaches the board as an "SN=" answer, and the reply reports
        // board.Serial() as it reads afterwards rather than echoing the input.
        board.Answer("SN=" + arg, nowMs);
        return "serial number " + board.Serial() + "\n";
    }
    // The verbs below take no argument, so a line such as "lcd now" skips them and gets the
    // unknown-command reply.
    if (w.size() == 1) {
        if (verb == "timeout") {
            if (!session.InTestMode())
                return "not in test mode\n";
            session.TimeOut(nowMs);
            return "left test mode\n";
        }
        if (verb == "restart") {
            session.Restart(nowMs);
            return "restarted\n";
        }
        if (verb == "disconnect") {
            session.RequestDrop();
            return "disconnecting\n";
        }
        if (verb == "lcd")
            return LcdText(board.Lcd);
        if (verb == "status")
            return std::string("mode ") +
                   (session.Silent()       ? "silent"
                    : session.InTestMode() ? "test"
                                           : "announcing") +
                   ", status " + board.StatusValue() + ", magnet " + OnOff(board.Magnet) +
                   ", SIM " + (board.SimInserted() ? "in" : "out") + ", meter " +
                   OnOff(board.MeterPresent) + ", battery " + std::to_string(board.BatteryMv) +
                   " mV, ionistor " + std::to_string(board.IonistorMv) + " mV, modem " +
                   OnOff(board.Modem.Powered()) + "\n";
        if (verb == "help")
            return OperatorCommandsHelp();
    }
    // The reply echoes the raw line rather than the split words, so the operator sees exactly what
    // was typed.
    return "unknown command: " + std::string(line) + " (try help)\n";
}

} // namespace velt
