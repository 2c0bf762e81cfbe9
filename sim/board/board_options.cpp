/*
 * Parses veltsim's command line into BoardOptions through one table of option specs, and builds
 * the help text from that same table. Each spec pairs a name and value placeholder with an Apply
 * callback that parses and stores its value. ParseBoardOptions matches each argument by name,
 * takes its value from after '=' or from the next argument, and stops at the first error or at
 * --help. Number and Switch build the callbacks from member pointers, so an option is one table
 * row.
 */
#include "board/board_options.h"

#include "board/operator_commands.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

namespace velt {

namespace {

// One command-line option: its name, the placeholder of its value (none for a switch), what
// it does, and how its value lands in the options.
struct OptionSpec {
    std::string_view Name;
    std::string_view Value;
    std::string_view Help;
    std::function<bool(BoardOptions&, std::string_view)> Apply;
};

// Accepts only when the whole text is a number of T within min..max inclusive: "12x" fails because
// parsing stops before 'x', and a number too big for T fails in from_chars. On failure out is left
// untouched.
template <typename T> bool ParseNumber(std::string_view text, T min, T max, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// strtod needs a terminated string, hence the copy. The range test is written negated so that NaN,
// which compares false both ways, is rejected too.
bool ParseProbability(std::string_view text, double& out) {
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || *end != '\0' || !(value >= 0.0 && value <= 1.0))
        return false;
    out = value;
    return true;
}

// Builds an Apply callback that parses into member `field` of whichever options it is handed; the
// lambda captures by value so table rows outlive this call.
template <typename T> auto Number(T BoardOptions::*field, T min, T max) {
    return [=](BoardOptions& o, std::string_view v) { return ParseNumber(v, min, max, o.*field); };
}

// The value is ignored and success always reported, because ParseBoardOptions rejects "--switch=x"
// before Apply runs.
auto Switch(bool BoardOptions::*field) {
    return [=](BoardOptions& o, std::string_view) { return o.*field = true; };
}

// Built once on first use; the row order is the order of the help text. The --help row has no
// Apply, which ParseBoardOptions takes as the request for help.
const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs = {
        {"--tcp", "PORT", "listen on 127.0.0.1:PORT, one connection at a time (0 = a free port)",
         Number(&BoardOptions::TcpPort, 0, 65535)},
        {"--pty", "", "open a pseudo-terminal and print its path on the first line",
         Switch(&BoardOptions::Pty)},
        {"--baud", "N", "pace the wire at N baud, 10 bits a byte, both ways (default unpaced)",
         Number<uint32_t>(&BoardOptions::Baud, 50, 4000000)},
        {"--idle-timeout", "S",
         "leave test mode (\"$EX=1\") after S s without a request; 0 = never (60)",
         Number<uint32_t>(&BoardOptions::IdleTimeoutS, 0, 86400)},
        {"--restart-after", "S", "restart (\"$BRN\") S s after test mode began; 0 = never (0)",
         Number<uint32_t>(&BoardOptions::RestartAfterS, 0, 86400)},
        {"--meter-absent", "", "no meter on the meter link: \"@UF=\" fetches fail",
         Switch(&BoardOptions::MeterAbsent)},
        {"--no-sim", "", "start without a SIM card: AT+CPIN? answers NOT INSERTED",
         Switch(&BoardOptions::NoSim)},
        {"--reg-delay", "S", "the modem searches the network for S s after power-on (10)",
         Number<uint32_t>(&BoardOptions::RegDelayS, 0, 3600)},
        {"--csq", "N", "signal quality in the modem's \"+CSQ: N,99\" (17)",
         Number(&BoardOptions::Csq, 0, 99)},
        {"--daily", "N", "records in the daily archive (30)",
         Number<uint32_t>(&BoardOptions::Daily, 0, 5000)},
        {"--monthly", "N", "records in the monthly archive (12)",
         Number<uint32_t>(&BoardOptions::Monthly, 0, 5000)},
        {"--auto-operator", "",
         "move the magnet and the SIM sensor 3 s into test mode, then every 10 s",
         Switch(&BoardOptions::AutoOperator)},
        {"--serial", "TEXT", "the adapter's serial number, up to 20 characters (10250001)",
         [](BoardOptions& o, std::string_view v) {
             // Stored even when rejected; the false return then fails the whole parse.
             o.SerialNumber = v;
             return !v.empty() && v.size() <= 20;
         }},
        {"--seed", "N", "random source of archive values and garbage (1)",
         Number<uint32_t>(&BoardOptions::Seed, 0, UINT32_MAX)},
        {"--silent-after", "N", "fault: answer N requests, then not a byte more",
         Number(&BoardOptions::SilentAfter, 0, INT32_MAX)},
        {"--garbage", "P", "fault: a random byte before each byte sent, with probability P (0..1)",
         [](BoardOptions& o, std::string_view v) { return ParseProbability(v, o.Garbage); }},
        {"--drop-after", "N", "fault: close the connection after answering N requests",
         Number(&BoardOptions::DropAfter, 0, INT32_MAX)},
        {"--long-line", "", "fault: an unasked 300-byte line 2 s into each test mode session",
         Switch(&BoardOptions::LongLine)},
        {"--break", "", "fault: a NUL byte, as a BREAK reads, 1 s into each test mode session",
         Switch(&BoardOptions::Break)},
        {"--help", "", "print this help and exit", nullptr},
    };
    return specs;
}

} // namespace

bool ParseBoardOptions(int argc, const char* const* argv, BoardOptions& options, bool& help,
                       std::string& error) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "--csq=20" gives name "--csq"; without '=', find returns npos and the whole argument is
        // the name.
        std::string_view name = arg.substr(0, arg.find('='));
        if (arg == "-h")
            name = "--help";
        const OptionSpec* entry = nullptr;
        // No two rows share a name, so at most one matches.
        for (const OptionSpec& s : Specs())
            if (s.Name == name)
                entry = &s;
        if (!entry) {
            error = "unknown option: " + std::string(arg);
            return false;
        }
        // Only --help has no Apply: parsing stops here, leaving later arguments unread and options
        // set only by the arguments before it.
        if (!entry->Apply) {
            help = true;
            return true;
        }
        std::string_view value;
        // A value after '=' wins; otherwise an option with a placeholder takes the next argument,
        // as in "--tcp 5000". "--tcp=" yields an empty value, which every value parser in the
        // table rejects.
        if (name.size() < arg.size()) {
            value = arg.substr(name.size() + 1);
        } else if (!entry->Value.empty()) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value " + std::string(entry->Value);
                return false;
            }
            value = argv[++i];
        }
        // Only the "--pty=x" form reaches this, since a switch never takes the next argument.
        if (entry->Value.empty() && name.size() < arg.size()) {
            error = std::string(name) + " takes no value";
            return false;
        }
        if (!entry->Apply(options, value)) {
            error = "bad value for " + std::string(name) + ": " + std::string(value);
            return false;
        }
    }
    // Checked after all arguments, so their order does not matter; TcpPort stays -1 unless --tcp
    // was given.
    if (options.Pty && options.TcpPort >= 0) {
        error = "choose one of --tcp and --pty";
        return false;
    }
    return true;
}

std::string BoardOptionsHelp() {
    std::string text = "Usage: veltsim (--tcp PORT | --pty) [options]\n"
                       "Plays a GTRX-10x GSM adapter board on the bench.\n\nOptions:\n";
    for (const OptionSpec& s : Specs()) {
        std::string left = "  " + std::string(s.Name);
        if (!s.Value.empty())
            left += " " + std::string(s.Value);
        // Pads the left column to 22 characters, or two spaces past it when longer; "
        // --idle-timeout S" is 18 characters and pads to 22.
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        text += left + std::string(s.Help) + "\n";
    }
    text += "\nOperator commands on standard input, one a line:\n" + OperatorCommandsHelp() +
            "  quit              stop the simulator\n";
    return text;
}

} // namespace velt
