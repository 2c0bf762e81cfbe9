#include "storage/folder_probe.h"

#include <cerrno>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velt {

FolderProbe ProbeFolder(const std::string& folder) {
    FolderProbe probe;
    std::string trial = folder;
    if (!trial.empty() && trial.back() != '/')
        trial += '/';
    trial += ".selfcheck.XXXXXX";
    const int fd = ::mkstemp(trial.data());
    if (fd >= 0) {
        // The trial needs a byte on the disk: a full disk still lets a file be made.
        probe.Writable = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
        probe.WriteError = probe.Writable ? 0 : errno;
        ::close(fd);
        ::unlink(trial.c_str());
    } else {
        probe.WriteError = errno;
    }
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0) {
        probe.FreeKnown = true;
        probe.FreeBytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    }
    return probe;
}

} // namespace velt
