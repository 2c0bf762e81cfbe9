#include "storage/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velt {

namespace {

int OpenFlags(FileAccess access, FileDisposition disposition) {
    int flags = O_CLOEXEC;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    // Truncation waits until the lock is held, so that a refused opener destroys nothing.
    switch (disposition) {
    case FileDisposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case FileDisposition::CreateAlways:
    case FileDisposition::OpenAlways:
        flags |= O_CREAT;
        break;
    case FileDisposition::OpenExisting:
    case FileDisposition::TruncateExisting:
        break;
    }
    return flags;
}

// 0 when no lock is needed.
int LockFor(FileAccess access, FileShare share) {
    const bool othersMayWrite = share == FileShare::Write || share == FileShare::ReadWrite;
    if (othersMayWrite)
        return 0;
    const bool othersMayRead = share == FileShare::Read;
    if (access == FileAccess::Read && othersMayRead)
        return LOCK_SH;
    return LOCK_EX;
}

} // namespace

TFile::~TFile() {
    Close();
}

bool TFile::Fail(int error) {
    FailedFlag = true;
    ErrorCode = static_cast<uint32_t>(error);
    return false;
}

bool TFile::Succeed() {
    FailedFlag = false;
    ErrorCode = 0;
    return true;
}

bool TFile::Open(const std::string& fileName, FileAccess access, uint32_t flags,
                 FileDisposition disposition, FileShare share) {
    if (IsOpen())
        return false;
    ErrorCode = 0;
    int fd;
    do {
        fd = ::open(fileName.c_str(), OpenFlags(access, disposition), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail(errno);
    const int lock = LockFor(access, share);
    if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(error);
    }
    const bool truncate = disposition == FileDisposition::CreateAlways ||
                          disposition == FileDisposition::TruncateExisting;
    // Like O_TRUNC, truncation applies to regular files only (devices such as /dev/null).
    struct stat st {};
    if (truncate && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(error);
    }
    if (flags & FileFlagSequentialScan)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Handle = fd;
    return Succeed();
}

bool TFile::Close() {
    if (!IsOpen())
        return false;
    const int fd = Handle;
    Handle = -1;
    // The descriptor is gone even when close reports an error; retrying could close a
    // descriptor another thread has just been given.
    if (::close(fd) != 0)
        return Fail(errno);
    return Succeed();
}

bool TFile::Transfer(char* bytes, size_t count, bool reading) {
    Done = 0;
    if (!IsOpen() || bytes == nullptr)
        return Fail(IsOpen() ? EINVAL : EBADF);
    // The kernel may move fewer bytes than asked: go on until all have moved, an error, or
    // the end of the file. Meeting the end early is a failure without a system error.
    size_t total = 0;
    int error = 0;
    while (total < count) {
        const ssize_t n = reading ? ::read(Handle, bytes + total, count - total)
                                  : ::write(Handle, bytes + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : reading ? 0 : EIO;
            break;
        }
        total += static_cast<size_t>(n);
    }
    Done = static_cast<uint32_t>(total);
    return total < count ? Fail(error) : Succeed();
}

bool TFile::Write(const void* buffer, size_t count) {
    // write(2) only reads from the buffer.
    return Transfer(static_cast<char*>(const_cast<void*>(buffer)), count, false);
}

bool TFile::Read(void* buffer, size_t count) {
    return Transfer(static_cast<char*>(buffer), count, true);
}

bool TFile::Seek(int32_t distance, SeekMethod method) {
    if (!IsOpen())
        return Fail(EBADF);
    const int whence = method == SeekMethod::Begin     ? SEEK_SET
                       : method == SeekMethod::Current ? SEEK_CUR
                                                       : SEEK_END;
    if (::lseek(Handle, distance, whence) < 0)
        return Fail(errno);
    return Succeed();
}

bool TFile::Flush() {
    if (!IsOpen())
        return Fail(EBADF);
    if (::fsync(Handle) != 0)
        return Fail(errno);
    return Succeed();
}

bool TFile::WriteLine(std::string_view text) {
    // An empty view may carry no buffer at all; zero bytes of a real one still succeed.
    const bool textWritten = Write(text.empty() ? "" : text.data(), text.size());
    const uint32_t error = ErrorCode;
    const bool endWritten = Write("\r\n", 2);
    if (!textWritten)
        return Fail(static_cast<int>(error));
    return endWritten;
}

bool TFile::ReadLine(char* buffer, size_t size) {
    if (!IsOpen())
        return false;
    if (buffer == nullptr || size < 2) {
        if (buffer != nullptr && size == 1)
            buffer[0] = '\0';
        return Fail(EINVAL);
    }
    std::string line;
    const bool anyRead = ReadLineBytes(line, size - 1);
    line.copy(buffer, line.size());
    buffer[line.size()] = '\0';
    return anyRead;
}

bool TFile::ReadLine(std::string& line) {
    line.clear();
    return IsOpen() && ReadLineBytes(line, std::string::npos);
}

bool TFile::ReadLineBytes(std::string& line, size_t limit) {
    bool anyRead = false;
    char c;
    while (line.size() < limit && Read(&c, 1)) {
        anyRead = true;
        if (c == '\r')
            continue;
        if (c == '\n')
            break;
        line += c;
    }
    return anyRead;
}

} // namespace velt
