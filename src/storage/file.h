#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

enum class FileAccess { Read, Write, ReadWrite };

// What Open does when the file exists or not, as the Windows creation dispositions.
enum class FileDisposition {
    CreateNew,       // create; fail when it exists
    CreateAlways,    // create or truncate
    OpenExisting,    // open; fail when missing
    OpenAlways,      // open, creating an empty file when missing
    TruncateExisting // open and truncate; fail when missing
};

// What other openers may do while this one holds the file. POSIX has no sharing modes,
// so it is kept as an advisory flock(2): an opener that forbids writes by others takes a
// lock (exclusive when it writes or shares nothing, shared when it only reads), and a
// conflicting holder makes Open fail with EWOULDBLOCK instead of waiting.
enum class FileShare { None, Read, Write, ReadWrite };

// Flags and attributes, or-ed together.
enum FileFlags : uint32_t {
    FileFlagNormal = 0,
    FileFlagSequentialScan = 1, // read-ahead hint for one pass from start to end
};

enum class SeekMethod { Begin, Current, End };

// A thin wrapper over one file descriptor. Every operation reports success as a bool and
// keeps the outcome in the object (Failed, LastError, BytesDone) instead of throwing.
class TFile {
public:
    TFile() = default;
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Fails at once, changing nothing, when a file is already open. New files get mode
    // 0666 less the umask.
    bool Open(const std::string& fileName, FileAccess access, uint32_t flags,
              FileDisposition disposition, FileShare share);
    // False when nothing is open; a failed close still forgets the descriptor.
    bool Close();
    bool IsOpen() const { return Handle >= 0; }

    // Success only when all `count` bytes were transferred; BytesDone tells how many were.
    // A read that meets the end of the file early fails with LastError 0.
    bool Write(const void* buffer, size_t count);
    bool Read(void* buffer, size_t count);
    bool Seek(int32_t distance, SeekMethod method);
    // Pushes written data to the disk (fsync), so that a rename after it is safe.
    bool Flush();

    // The text followed by CR LF.
    bool WriteLine(std::string_view text);
    // Reads one line byte by byte: CR is skipped wherever it stands, LF ends the line, and
    // at size - 1 stored bytes the line ends (the next call goes on with the rest). The
    // buffer is always zero-terminated. True when this call read at least one byte, so an
    // empty line gives true and the end of the file false. A size below 2 fails (EINVAL).
    bool ReadLine(char* buffer, size_t size);
    // The same without a length limit: `line` receives the whole line however long.
    bool ReadLine(std::string& line);

    int GetHandle() const { return Handle; }
    bool Failed() const { return FailedFlag; }
    // errno of the last failed operation, 0 after a successful one.
    uint32_t LastError() const { return ErrorCode; }
    uint32_t BytesDone() const { return Done; }

private:
    bool Transfer(char* bytes, size_t count, bool reading);
    // Stores at most `limit` bytes of the line in `line`; true when any byte was read.
    bool ReadLineBytes(std::string& line, size_t limit);
    bool Fail(int error);
    bool Succeed();

    int Handle = -1;
    bool FailedFlag = false;
    uint32_t ErrorCode = 0;
    uint32_t Done = 0;
};

} // namespace velt
