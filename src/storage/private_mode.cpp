/*
 * Narrows permissions to the owner: an open regular file to at most 0600, a folder this user owns
 * to at most 0700; modes that are already private are left untouched.
 */
#include "storage/private_mode.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velt {

void TightenFileMode(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0177) != 0)
        ::fchmod(fd, st.st_mode & 0600);
}

void TightenFolderMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
}

} // namespace velt
