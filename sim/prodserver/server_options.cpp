/*
 * Parses the prodserver command line into ServerOptions, taking options as name-value pairs.
 * "--help" or "-h" anywhere ends parsing with Help. An unknown name, or a value that fails its
 * check, ends it with Error and a message. Options not given keep their defaults, but the cert,
 * key and db files must be set.
 */
#include "server_options.h"

#include <charconv>
#include <map>

namespace velt {
namespace {

bool ParseRange(const std::string& text, int64_t& first, int64_t& last) {
    // The search for '-' starts at index 1 so that a leading minus belongs to the first number.
    // "100-199" gives 100 and 199, while "-5-10" splits at index 2 and is then rejected by first
    // >= 0.
    const size_t dash = text.find('-', 1);
    return dash != std::string::npos && ParseWholeInteger(text.substr(0, dash), first) &&
           ParseWholeInteger(text.substr(dash + 1), last) && first >= 0 && first <= last;
}

} // namespace

bool ParseWholeInteger(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12" passes, while "12a", " 12" and "" fail.
    return ec == std::errc() && ptr == end && !text.empty();
}

OptionsResult ParseServerOptions(int argc, const char* const* argv, ServerOptions& options,
                                 std::string& error) {
    static const std::map<std::string, ServerFault> faults = {
        {"stall", ServerFault::Stall},
        {"reset", ServerFault::Reset},
        {"garbage", ServerFault::Garbage},
        {"empty", ServerFault::Empty},
        {"commit-then-reset", ServerFault::CommitThenReset}};
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h")
            return OptionsResult::Help;
        // A name with no value after it is reported as needing one if it starts with "--", and
        // otherwise as unknown.
        if (i + 1 >= argc) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown option " + name;
            return OptionsResult::Error;
        }
        const std::string value = argv[++i];
        int64_t port = 0;
        if (name == "--port" && ParseWholeInteger(value, port) && port >= 0 && port <= 65535)
            options.Port = static_cast<int>(port);
        else if (name == "--cert")
            options.CertFile = value;
        else if (name == "--key")
            options.KeyFile = value;
        else if (name == "--db")
            options.DbFile = value;
        else if (name == "--serials" && ParseRange(value, options.FirstSerial, options.LastSerial))
            continue;
        else if (name == "--stands" && ParseRange(value, options.FirstStand, options.LastStand))
            continue;
        else if (name == "--user")
            options.User = value;
        else if (name == "--password")
            options.Password = value;
        else if (name == "--redirect-from")
            options.RedirectFrom = value;
        else if (name == "--trace")
            options.TraceFile = value;
        else if (name == "--fault" && faults.count(value) != 0)
            options.Fault = faults.at(value);
        else {
            error = "unknown option or bad value: " + name + " " + value;
            return OptionsResult::Error;
        }
    }
    if (options.CertFile.empty() || options.KeyFile.empty() || options.DbFile.empty()) {
        error = "--cert, --key and --db are required";
        return OptionsResult::Error;
    }
    return OptionsResult::Run;
}

} // namespace velt
