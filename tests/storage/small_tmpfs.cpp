/*
 * Implements SmallTmpfs. The constructor makes a unique folder under /tmp and mounts a tmpfs of
 * the requested size on it, recording strerror in Reason at the first step that fails. The
 * destructor detaches the mount and removes the folder. Fill and Free add and remove a single
 * filler file inside the mount.
 */
#include "small_tmpfs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace velt {

namespace {

constexpr const char* FillerName = ".filler";

} // namespace

SmallTmpfs::SmallTmpfs(size_t bytes) {
    char folder[] = "/tmp/velt-tmpfs-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        Reason = std::strerror(errno);
        return;
    }
    Folder = folder;
    // Example: 65536 bytes gives "size=65536,mode=0700".
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", Folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        Reason = std::strerror(errno);
        return;
    }
    IsMounted = true;
}

SmallTmpfs::~SmallTmpfs() {
    // MNT_DETACH lets the unmount go through even while a file in the mount is still open.
    if (IsMounted)
        ::umount2(Folder.c_str(), MNT_DETACH);
    if (!Folder.empty())
        ::rmdir(Folder.c_str());
}

void SmallTmpfs::Fill() {
    const int fd =
        ::open(File(FillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string block(4096, 'f');
    // Writes whole 4096-byte blocks until a write fails or writes nothing, then goes on byte by
    // byte to take what remains.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last few bytes of a block.
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

void SmallTmpfs::Free() {
    ::unlink(File(FillerName).c_str());
}

} // namespace velt
