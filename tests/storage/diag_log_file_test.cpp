/*
 * Tests the diagnostic log in three parts: the text of one record, per-category thresholds that
 * decide what reaches an installed sink, and DiagLogFile as that sink. DiagLogFile writes queued
 * lines to a file, tightens folder and file modes, rotates by size and turns to a failed state
 * when the disk or folder refuses it. Each test builds the file in a TempFolder and installs it,
 * directly or through InstalledLog. It then calls Flush, Stop or the destructor before reading, so
 * the queued lines are on disk when the file is checked.
 */
#include "storage/diag_log_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velt {
namespace {

// The sink installed for one test, with every category at debug.
class InstalledLog {
public:
    // The sink is installed before the default threshold is raised. The destructor removes the
    // sink and resets the thresholds, so one test's debug setting does not carry into the next
    // test.
    explicit InstalledLog(DiagLogFile& file) : File(file) {
        InstallLogSink(&File);
        SetDefaultLogThreshold(LogLevel::Debug);
    }
    ~InstalledLog() {
        RemoveLogSink(&File);
        ResetLogThresholds();
    }

private:
    // Held by reference, so the DiagLogFile must outlive this object: the destructor passes its
    // address to RemoveLogSink.
    DiagLogFile& File;
};

// Returns the permission bits only, masked with 0777, so type bits play no part in the
// comparisons. A failed stat reports through EXPECT and returns 0 from the zeroed struct.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

off_t SizeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_size;
}

TEST(DiagLog, LineCarriesTimeLevelCategoryAndOneLineOfText) {
    // The CR LF pair in the text becomes two spaces, so the message stays on one line. The seventh
    // time field, 120, is printed as the fraction .120, and the eighth field does not appear in
    // the line.
    LogRecord record{{2026, 3, 1, 14, 5, 9, 120, 0},
                     LogLevel::Warning,
                     LogLink,
                     "Связь потеряна:\r\nпорт закрыт"};
    EXPECT_EQ(FormatLogLine(record),
              "2026-03-01 14:05:09.120 warning velt.link: Связь потеряна:  порт закрыт\n");
}

TEST(DiagLog, ThresholdsPerCategoryAndNothingWithoutASink) {
    TempFolder folder;
    DiagLogFile file(folder.Path() + "/logs", "veltmaster.log");
    EXPECT_FALSE(LogEnabled(LogLevel::Error, LogLink)); // no sink yet
    InstallLogSink(&file);
    SetLogThreshold(LogLink, LogLevel::Debug);
    LogDebug(LogLink, "link detail");
    LogDebug(LogRecords, "records detail"); // default threshold: info
    LogInfo(LogRecords, "records info");
    // Raising records to error filters out the warning that follows, which the later find confirms
    // is absent.
    SetLogThreshold(LogRecords, LogLevel::Error);
    LogWarning(LogRecords, "records warning");
    // Once the sink is removed and the thresholds are reset, the error logged to link is not
    // written.
    RemoveLogSink(&file);
    ResetLogThresholds();
    LogError(LogLink, "after removal");
    // Flush runs before reading so the queued lines are in the file when it is searched.
    file.Flush();
    const std::string text = ReadWholeFile(file.Path());
    EXPECT_NE(text.find("debug velt.link: link detail\n"), std::string::npos) << text;
    EXPECT_NE(text.find("info velt.records: records info\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("records detail"), std::string::npos) << text;
    EXPECT_EQ(text.find("records warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("after removal"), std::string::npos) << text;
}

TEST(DiagLogFile, PrivateFolderAndFileTightenedWhenOpen) {
    TempFolder folder;
    const std::string logs = folder.Path() + "/logs";
    // The folder and an older log are made first with open modes, 0755 and 0644. The checks then
    // show that opening tightens modes that already exist instead of only setting them on new
    // files.
    ASSERT_EQ(::mkdir(logs.c_str(), 0755), 0);
    WriteWholeFile(logs + "/veltmaster.log", "an older line\n");
    ASSERT_EQ(::chmod((logs + "/veltmaster.log").c_str(), 0644), 0);
    DiagLogFile file(logs, "veltmaster.log");
    InstalledLog installed(file);
    LogInfo(LogUi, "started");
    file.Flush();
    EXPECT_EQ(ModeOf(logs), 0700u);
    EXPECT_EQ(ModeOf(file.Path()), 0600u);
    // rfind at position 0 checks that the file still starts with the older line, so opening
    // appended rather than truncated.
    EXPECT_EQ(ReadWholeFile(file.Path()).rfind("an older line\n", 0), 0u) << "appended";
}

TEST(DiagLogFile, RotatesAtTheLimitKeepingFiveFiles) {
    TempFolder folder;
    DiagLogFile::Limits limits;
    limits.MaxBytes = 1000;
    DiagLogFile file(folder.Path(), "veltmaster.log", limits);
    InstalledLog installed(file);
    // 100-byte lines: ten to a file, sixty lines make six files' worth.
    const std::string text(100 - FormatLogLine({{}, LogLevel::Info, LogUi, ""}).size(), 'x');
    for (int i = 0; i < 60; ++i)
        LogInfo(LogUi, text);
    file.Flush();

    // With MaxBytes 1000 each file holds ten 100-byte lines, so sixty lines fill six files' worth.
    // That is one more than the five names kept (the live file, then .1 to .4), so no .5 may
    // exist.
    const std::vector<std::string> names = file.FileNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], folder.File("veltmaster.log"));
    EXPECT_EQ(names[4], folder.File("veltmaster.log.4"));
    EXPECT_FALSE(FileExists(folder.File("veltmaster.log.5")));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Every kept file is exactly 1000 bytes, which means each file holds whole 100-byte lines
        // up to the limit, and rotated files keep mode 0600 too.
        EXPECT_EQ(SizeOf(name), 1000);
        EXPECT_EQ(ModeOf(name), 0600u);
    }
}

TEST(DiagLogFile, StopWritesWhatIsQueued) {
    TempFolder folder;
    // Held in a unique_ptr so that reset runs the destructor while the path is still known. The
    // last logged line being in the file then shows that destruction writes what was still queued.
    auto file = std::make_unique<DiagLogFile>(folder.Path(), "veltmaster.log");
    const std::string path = file->Path();
    {
        // The scope removes the sink before the file object is destroyed, so no logging call can
        // reach a destroyed sink.
        InstalledLog installed(*file);
        for (int i = 0; i < 500; ++i)
            LogInfo(LogLink, "line " + std::to_string(i));
    }
    file.reset();
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("velt.link: line 0\n"), std::string::npos);
    EXPECT_NE(text.find("velt.link: line 499\n"), std::string::npos);
}

// A writer held up (here opening a FIFO nobody reads yet, as a stalled disk would hold
// it) keeps at most MaxQueued lines and says how many it dropped.
TEST(DiagLogFile, LinesBeyondTheQueueAreCountedNotKept) {
    TempFolder folder;
    // With a FIFO at the log path the writer's open waits for a reader, so the hundred lines pile
    // up against a MaxQueued of 10.
    ASSERT_EQ(::mkfifo(folder.File("veltmaster.log").c_str(), 0600), 0);
    DiagLogFile::Limits limits;
    limits.MaxQueued = 10;
    DiagLogFile file(folder.Path(), "veltmaster.log", limits);
    {
        InstalledLog installed(file);
        for (int i = 0; i < 100; ++i)
            LogInfo(LogUi, "line " + std::to_string(i));
    }
    std::string text;
    // The reader runs on its own thread while Stop runs on this one, so the writer's open on the
    // FIFO has a reader to meet. The reader's text is used only after join.
    std::thread reader([&] { text = ReadWholeFile(folder.File("veltmaster.log")); });
    file.Stop();
    reader.join();
    const auto lines = std::count(text.begin(), text.end(), '\n');
    // The bound of 2 * 10 + 1 allows up to two queues' worth of lines, plus the one line that
    // reports the dropped count.
    EXPECT_LE(lines, 2 * 10 + 1) << text;
    EXPECT_NE(text.find("diagnostic log: "), std::string::npos) << text;
    EXPECT_NE(text.find(" lines dropped, the disk did not keep up\n"), std::string::npos) << text;
    // The first logged line is kept, so lines are dropped from the later ones rather than from the
    // start.
    EXPECT_NE(text.find("velt.ui: line 0\n"), std::string::npos) << text;
}

// /dev/full fails every write with ENOSPC, as a full disk does.
TEST(DiagLogFile, FullDiskStopsTheLogNotTheCaller) {
    TempFolder folder;
    // The log path is a symlink to /dev/full, so the first write through it fails.
    ASSERT_EQ(::symlink("/dev/full", folder.File("veltmaster.log").c_str()), 0);
    DiagLogFile file(folder.Path(), "veltmaster.log");
    InstalledLog installed(file);
    LogInfo(LogJournal, "first");
    file.Flush();
    EXPECT_TRUE(file.Failed());
    // Twenty thousand lines after the failure must go through without blocking the caller, and
    // Failed stays set.
    for (int i = 0; i < 20000; ++i)
        LogInfo(LogJournal, "dropped at once");
    file.Flush();
    EXPECT_TRUE(file.Failed());
}

// A file where the folder should be: nothing can be created there, even by root.
TEST(DiagLogFile, FolderThatCannotBeMadeStopsTheLog) {
    TempFolder folder;
    // A plain file named logs takes the folder's place, so creating the folder fails.
    WriteWholeFile(folder.File("logs"), "not a folder");
    DiagLogFile file(folder.File("logs"), "veltmaster.log");
    InstalledLog installed(file);
    LogInfo(LogUi, "nowhere to go");
    file.Flush();
    EXPECT_TRUE(file.Failed());
}

} // namespace
} // namespace velt
