#pragma once

#include <cstdint>
#include <string>

namespace velt {

// How the simulated board behaves; the same settings as veltsim's command line.
struct BoardOptions {
    // Transport of the program; in-process users pick one with BoardSimulator's calls.
    int TcpPort = -1; // --tcp PORT (0 = any free port), -1 = not chosen
    bool Pty = false; // --pty

    uint32_t Baud = 0; // --baud N: pace the wire at N baud; 0 = unpaced
    uint32_t IdleTimeoutS =
        60; // --idle-timeout S: leave test mode after S s without a request; 0 = never
    uint32_t RestartAfterS = 0; // --restart-after S: restart S s into test mode; 0 = never
    bool MeterAbsent = false;   // --meter-absent: fetches over the meter link fail
    bool NoSim = false;         // --no-sim: the board starts without a SIM card
    uint32_t RegDelayS = 10;    // --reg-delay S: modem searches the network S s after power-on
    int Csq = 17;               // --csq N: signal quality the modem reports
    uint32_t Daily = 30;        // --daily N: records in the daily archive
    uint32_t Monthly = 12;      // --monthly N: records in the monthly archive
    bool AutoOperator = false;  // --auto-operator: actuate magnet and SIM sensor by itself
    std::string SerialNumber = "10250001"; // --serial TEXT: the adapter's serial number
    uint32_t Seed = 1;                     // --seed N: random source of archive values and garbage

    // Faults on demand.
    int SilentAfter = -1;  // --silent-after N: stop answering after N requests; -1 = never
    double Garbage = 0.0;  // --garbage P: random byte before each sent byte with probability P
    int DropAfter = -1;    // --drop-after N: close the connection after N requests; -1 = never
    bool LongLine = false; // --long-line: a 300-byte unasked line in each test mode session
    bool Break = false;    // --break: a NUL byte (what a BREAK reads as) in each session
};

// Reads veltsim's arguments (argv[0] is skipped). False with a one-line reason on bad input;
// `help` is set when --help was asked for.
bool ParseBoardOptions(int argc, const char* const* argv, BoardOptions& options, bool& help,
                       std::string& error);

// The text of `veltsim --help`.
std::string BoardOptionsHelp();

} // namespace velt
