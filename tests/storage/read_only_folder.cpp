/*
 * Implements ReadOnlyFolder. The constructor remembers the folder's mode, sets it to 0555 and,
 * when running as root, switches the thread's file system user to Nobody. The destructor undoes
 * both steps in reverse order; if stat failed, it restores the default OldMode.
 */
#include "read_only_folder.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velt {

namespace {

constexpr uid_t Nobody = 65534;

} // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : Folder(std::move(folder)) {
    struct stat st {};
    if (::stat(Folder.c_str(), &st) == 0)
        OldMode = st.st_mode & 07777;
    ::chmod(Folder.c_str(), 0555);
    Root = ::geteuid() == 0;
    if (Root)
        ::setfsuid(Nobody);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (Root)
        ::setfsuid(0);
    ::chmod(Folder.c_str(), OldMode);
}

} // namespace velt
