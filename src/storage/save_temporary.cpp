#include "storage/save_temporary.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace velt {

namespace {

constexpr std::string_view Suffix = ".tmp";

// The process id of a temporary file name of `prefix`, or 0 when the name is not one.
pid_t OwnerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(Suffix))
        return 0;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - Suffix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

} // namespace

std::string SaveTemporaryName(const std::string& target) {
    return target + "." + std::to_string(::getpid()) + std::string(Suffix);
}

void RemoveStaleSaveTemporaries(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const std::string prefix = path.filename().string() + ".";
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t owner = OwnerOf(it->path().filename().string(), prefix);
        // A process of another user answers EPERM: it runs.
        if (owner != 0 && ::kill(owner, 0) != 0 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

} // namespace velt
