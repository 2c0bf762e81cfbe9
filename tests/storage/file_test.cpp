/*
 * Tests TFile, a file wrapper with open dispositions, share modes, byte-counted reads and writes,
 * seeking and line reading. After each call Failed, LastError (an errno value, or 0) and BytesDone
 * report its outcome. A closed file refuses every operation, and ReadLine is checked on how it
 * drops CR, splits long lines into pieces and stops.
 */
#include "storage/file.h"

#include "temp_folder.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace velt {
namespace {

class FileTest : public ::testing::Test {
protected:
    TempFolder Folder;
    std::string Path = Folder.File("data.bin");

    bool OpenForRead(TFile& file, FileShare share = FileShare::Read) {
        return file.Open(Path, FileAccess::Read, FileFlagNormal, FileDisposition::OpenExisting,
                         share);
    }
    bool OpenForWrite(TFile& file, FileDisposition disposition, FileShare share) {
        return file.Open(Path, FileAccess::Write, FileFlagNormal, disposition, share);
    }
};

// A second Open on an open TFile fails without closing the first: the handle is the same and
// reading still gives the first file's bytes.
TEST_F(FileTest, SecondOpenFailsAndKeepsTheFirstFile) {
    WriteWholeFile(Path, "first");
    WriteWholeFile(Folder.File("other"), "other");
    TFile file;
    ASSERT_TRUE(OpenForRead(file));
    const int handle = file.GetHandle();
    EXPECT_FALSE(file.Open(Folder.File("other"), FileAccess::Read, FileFlagNormal,
                           FileDisposition::OpenExisting, FileShare::Read));
    EXPECT_EQ(file.GetHandle(), handle);
    char text[5];
    ASSERT_TRUE(file.Read(text, 5));
    EXPECT_EQ(std::string(text, 5), "first");
}

// OpenExisting fails with ENOENT on a missing file, and CreateNew fails with EEXIST on an existing
// one. OpenAlways keeps the content and sets LastError back to 0, TruncateExisting empties the
// file, and OpenAlways creates a missing file even for read access.
TEST_F(FileTest, DispositionsFollowTheirRules) {
    TFile file;
    EXPECT_FALSE(OpenForRead(file));
    EXPECT_TRUE(file.Failed());
    EXPECT_EQ(file.LastError(), static_cast<uint32_t>(ENOENT));

    WriteWholeFile(Path, "old content");
    EXPECT_FALSE(OpenForWrite(file, FileDisposition::CreateNew, FileShare::None));
    EXPECT_EQ(file.LastError(), static_cast<uint32_t>(EEXIST));

    ASSERT_TRUE(OpenForWrite(file, FileDisposition::OpenAlways, FileShare::None));
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(file.LastError(), 0u);
    file.Close();
    EXPECT_EQ(ReadWholeFile(Path), "old content");

    ASSERT_TRUE(OpenForWrite(file, FileDisposition::TruncateExisting, FileShare::None));
    file.Close();
    EXPECT_EQ(ReadWholeFile(Path), "");

    const std::string created = Folder.File("new.txt");
    ASSERT_TRUE(file.Open(created, FileAccess::Read, FileFlagSequentialScan,
                          FileDisposition::OpenAlways, FileShare::Read));
    file.Close();
    EXPECT_TRUE(FileExists(created));
}

// Two readers that both share Read can be open at once, while a writer that shares only Read
// conflicts with them.
TEST_F(FileTest, ShareModeRefusesConflictingOpenersWithoutHarm) {
    WriteWholeFile(Path, "keep me");
    TFile reader;
    ASSERT_TRUE(OpenForRead(reader, FileShare::Read));

    TFile secondReader;
    EXPECT_TRUE(OpenForRead(secondReader, FileShare::Read));
    secondReader.Close();

    // A writer that would truncate is refused before it truncates.
    TFile writer;
    EXPECT_FALSE(OpenForWrite(writer, FileDisposition::CreateAlways, FileShare::Read));
    EXPECT_EQ(writer.LastError(), static_cast<uint32_t>(EWOULDBLOCK));
    EXPECT_EQ(ReadWholeFile(Path), "keep me");

    // Sharing writes takes no lock at all.
    EXPECT_TRUE(OpenForWrite(writer, FileDisposition::OpenExisting, FileShare::ReadWrite));
    writer.Close();

    reader.Close();
    // With the reader closed, a writer that shares nothing succeeds and then refuses a new reader.
    EXPECT_TRUE(OpenForWrite(writer, FileDisposition::CreateAlways, FileShare::None));
    EXPECT_FALSE(OpenForRead(reader, FileShare::Read));
}

TEST_F(FileTest, ReadAndWriteReportBytesDone) {
    TFile file;
    ASSERT_TRUE(file.Open(Path, FileAccess::ReadWrite, FileFlagNormal,
                          FileDisposition::CreateAlways, FileShare::None));
    // A zero-length write succeeds with BytesDone 0, and WriteLine appends CR LF.
    EXPECT_TRUE(file.Write("", 0));
    EXPECT_EQ(file.BytesDone(), 0u);
    ASSERT_TRUE(file.WriteLine("abcd"));
    EXPECT_EQ(ReadWholeFile(Path), "abcd\r\n");

    // Asking for 10 bytes at 6 before the end gives a short read: false and Failed, yet BytesDone
    // is 6, LastError is 0 and the six bytes are in the buffer. LastError therefore tells end of
    // file apart from an error.
    ASSERT_TRUE(file.Seek(-6, SeekMethod::End));
    char buffer[10];
    EXPECT_FALSE(file.Read(buffer, 10));
    EXPECT_TRUE(file.Failed());
    EXPECT_EQ(file.BytesDone(), 6u);
    EXPECT_EQ(file.LastError(), 0u);
    EXPECT_EQ(std::string(buffer, 6), "abcd\r\n");

    // A null buffer fails and sets BytesDone back to 0, and a seek before the start fails with
    // EINVAL.
    EXPECT_FALSE(file.Write(nullptr, 1));
    EXPECT_EQ(file.BytesDone(), 0u);
    EXPECT_FALSE(file.Seek(-100, SeekMethod::Begin));
    EXPECT_EQ(file.LastError(), static_cast<uint32_t>(EINVAL));
}

TEST_F(FileTest, ClosedFileRefusesEverything) {
    TFile file;
    char buffer[4];
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Read(buffer, 1));
    EXPECT_FALSE(file.Seek(0, SeekMethod::Begin));
    EXPECT_FALSE(file.ReadLine(buffer, sizeof buffer));
    EXPECT_FALSE(file.Flush());
    EXPECT_TRUE(file.Failed());
}

// /dev/full accepts the open even with CreateAlways, and then the write fails with ENOSPC.
TEST_F(FileTest, WriteToAFullDeviceFails) {
    TFile file;
    ASSERT_TRUE(file.Open("/dev/full", FileAccess::Write, FileFlagNormal,
                          FileDisposition::CreateAlways, FileShare::ReadWrite));
    EXPECT_FALSE(file.WriteLine("lost"));
    EXPECT_EQ(file.LastError(), static_cast<uint32_t>(ENOSPC));
}

// Reads every line with the given buffer size; each call's text, then "|", then "end"
// for the call that returned false.
std::string ReadAllLines(const std::string& path, size_t size) {
    TFile file;
    if (!file.Open(path, FileAccess::Read, FileFlagNormal, FileDisposition::OpenExisting,
                   FileShare::Read))
        return "cannot open";
    std::string calls;
    // The buffer starts filled with '#', and c_str stops at the first NUL that ReadLine writes, so
    // each call's text is cut exactly.
    std::string buffer(size, '#');
    while (file.ReadLine(buffer.data(), size))
        calls += std::string(buffer.c_str()) + "|";
    // The text after 'end:' is what the failing call left in the buffer; in every case here it is
    // empty.
    return calls + "end:" + buffer.c_str();
}

TEST_F(FileTest, ReadLineCases) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t size;
        std::string calls;
    };
    // A piece holds size - 1 characters and a NUL, so 'abcdefg' with size 4 gives abc, def, g.
    // When a piece ends right before the LF, the next call returns an empty piece for that LF. CR
    // is skipped without taking room, so 'ab\r\rc' fills one piece as 'abc'.
    const Case cases[] = {
        {"CarriageReturnsSkipped", "A\r\rB\n", 16, "AB|end:"},
        {"LastLineWithoutLineFeed", "A\nB", 16, "A|B|end:"},
        {"EmptyLinesAreLines", "\n\r\n", 16, "||end:"},
        {"OnlyCarriageReturnsCount", "\r", 16, "|end:"},
        {"EmptyFile", "", 16, "end:"},
        {"LongLineInPieces", "abcdefg\n", 4, "abc|def|g|end:"},
        {"PieceEndsRightBeforeLineFeed", "abc\nd", 4, "abc||d|end:"},
        {"CarriageReturnDoesNotFillThePiece", "ab\r\rc\n", 4, "abc||end:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(Path, c.bytes);
        EXPECT_EQ(ReadAllLines(Path, c.size), c.calls);
    }
}

// Size 1 leaves no room for any character: ReadLine still writes the terminator and fails with
// EINVAL.
TEST_F(FileTest, ReadLineRefusesABufferWithoutRoomForText) {
    WriteWholeFile(Path, "abc");
    TFile file;
    ASSERT_TRUE(OpenForRead(file));
    char buffer[1] = {'#'};
    EXPECT_FALSE(file.ReadLine(buffer, 1));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(file.LastError(), static_cast<uint32_t>(EINVAL));
}

} // namespace
} // namespace velt
