#pragma once

#include <cstdint>
#include <string>

namespace velt {

// How prodserver misbehaves on purpose, to try the client's error handling.
enum class ServerFault {
    None,
    Stall,           // answer nothing until the client gives up
    Reset,           // drop the connection in the middle of the reply
    Garbage,         // 200 with a body of binary junk
    Empty,           // 200 with an empty body
    CommitThenReset, // do what was asked, then drop the connection before the reply
};

struct ServerOptions {
    int Port = 8443; // 0: any free port, printed at start
    std::string CertFile;
    std::string KeyFile;
    std::string DbFile;
    int64_t FirstSerial = 83700001;
    int64_t LastSerial = 83799999;
    int64_t FirstStand = 1;
    int64_t LastStand = 99;
    std::string User = "quarro";
    std::string Password = "Hb4tKs8eWq1u";
    std::string RedirectFrom; // a path answered with 302 to the script
    std::string TraceFile;    // every request's method, path and form appended here
    ServerFault Fault = ServerFault::None;
};

inline constexpr const char* ServerUsage =
    "usage: prodserver --port P --cert FILE --key FILE --db FILE\n"
    "                  [--serials FIRST-LAST] [--stands FIRST-LAST]\n"
    "                  [--user U --password W] [--redirect-from PATH]\n"
    "                  [--trace FILE]\n"
    "                  [--fault stall|reset|garbage|empty|commit-then-reset]\n"
    "\n"
    "The production server for the bench: HTTPS on 127.0.0.1, basic authentication,\n"
    "POST /production/numbers.php with cmd=get|addlog|getlog. Serial numbers and the\n"
    "boards' logs are kept in the SQLite file given by --db.\n"
    "\n"
    "  --port P               port on 127.0.0.1 (0: any free one); default 8443\n"
    "  --cert FILE, --key FILE  PEM certificate and private key of the server\n"
    "  --db FILE              SQLite database, created when missing\n"
    "  --serials FIRST-LAST   range of serial numbers to issue; default 83700001-83799999\n"
    "  --stands FIRST-LAST    bench numbers known to the server; default 1-99\n"
    "  --user U --password W  basic authentication; default the bench's account\n"
    "  --redirect-from PATH   answer PATH with 302 to /production/numbers.php\n"
    "  --trace FILE           append \"METHOD PATH BODY\" of every request to FILE\n"
    "  --fault MODE           misbehave: stall, reset, garbage, empty, or commit-then-reset\n"
    "                         (records the request, then drops the connection unanswered)\n"
    "\n"
    "Prints \"prodserver: https://127.0.0.1:PORT\" once it listens; stops on SIGINT or\n"
    "SIGTERM.\n";

enum class OptionsResult { Run, Help, Error };

// Reads the command line into `options`; on Error `error` says what is wrong.
OptionsResult ParseServerOptions(int argc, const char* const* argv, ServerOptions& options,
                                 std::string& error);

// A whole decimal integer, nothing before or after it.
bool ParseWholeInteger(const std::string& text, int64_t& value);

} // namespace velt
