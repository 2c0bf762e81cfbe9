/*
 * Tests TFastIniFile, a store of sections and key/value parameters that is loaded from a file and
 * saved back as CR LF lines. Loading keeps duplicates and stored order, and name lookup folds
 * ASCII case. Writes and erasures drive a modified flag that the destructor and Save act on. A
 * save replaces the file as a whole through a temporary file named after the process id, so a
 * failed or killed save leaves the old content, and it keeps the file mode and a symbolic link.
 * Dump flattens a store into one string so that order and duplicates can be compared exactly.
 */
#include "storage/fast_ini_file.h"

#include "kill_while_saving.h"
#include "temp_folder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velt {
namespace {

// The store's content as one line: "[name]key=value|key=value|[name]...".
std::string Dump(const TFastIniFile& ini) {
    // Walks sections and parameters by index in stored order, so duplicates keep their places.
    // Each parameter is followed by '|', and a section with no parameters shows as its bracketed
    // name alone.
    std::string text;
    for (int s = 0; s < ini.SectionCount(); ++s) {
        const TIniSection* section = ini.SectionByIndex(s);
        text += "[" + section->GetName() + "]";
        for (int p = 0; p < section->ParamCount(); ++p) {
            const TIniParam* param = section->ParamByIndex(p);
            text += param->Key() + "=" + param->Value() + "|";
        }
    }
    return text;
}

// Counts the entries in the folder, used to show that a save left no temporary file beside the
// settings file.
int FolderEntries(const std::string& folder) {
    const auto entries = std::filesystem::directory_iterator(folder);
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

class IniTest : public ::testing::Test {
protected:
    TempFolder Folder;
    std::string Path = Folder.File("VeltMaster.ini");

    // Writes the bytes as the file, loads them into a new store and returns its dump. The store is
    // unchanged, so it is destroyed without a save.
    std::string Load(std::string_view bytes) {
        WriteWholeFile(Path, bytes);
        TFastIniFile ini(Path);
        return Dump(ini);
    }
};

TEST_F(IniTest, LineRules) {
    struct Case {
        const char* name;
        std::string file;
        std::string loaded;
    };
    // Blanks are trimmed from both ends of the key and from the end of the value, but the first
    // character after '=' is always kept: 'Key=   ' loads as a single space. A line that starts
    // with '=' has no key and is dropped, as is any line without '=' that is not a bracketed name.
    // Lines before the first section are lost, and a tab is not treated as a blank.
    const Case cases[] = {
        {"TrailingBlanksOfKeyAndValueGo", "[S]\nKey = Text \n", "[S]Key= Text|"},
        {"LeadingBlanksOfValueStay", "[S]\n  Key  =  12  \n", "[S]Key=  12|"},
        {"EmptyValue", "[S]\nKey=\n", "[S]Key=|"},
        {"FirstCharacterOfValueNeverTrimmed", "[S]\nKey=   \n", "[S]Key= |"},
        {"EqualsFirstIgnored", "[S]\n=5\n", "[S]"},
        {"EmptyBracketsIgnored", "[S]\n[]\nA=1\n", "[S]A=1|"},
        {"UnclosedBracketIgnored", "[S]\n[abc\nA=1\n", "[S]A=1|"},
        {"TextAfterBracketIgnored", " [SETUP] x\nA=1\n", "[SETUP]A=1|"},
        {"BlanksInsideBracketsKept", "[ SETUP ]\nA=1\n", "[ SETUP ]A=1|"},
        {"CommentWithoutEqualsIgnored", "[S]\n; note\n", "[S]"},
        {"CommentWithEqualsIsAParameter", "[S]\n; a = b\n", "[S]; a= b|"},
        {"LinesBeforeFirstSectionLost", "Key=1\n[S]\n", "[S]"},
        {"BlankLinesSkipped", "\n   \n[S]\n\nA=1\n", "[S]A=1|"},
        {"TabIsNotABlank", "[S]\n\tA=1\n", "[S]\tA=1|"},
        {"FirstEqualsSplits", "[S]\nA=b=c\n", "[S]A=b=c|"},
        {"CarriageReturnsAnywhereDropped", "[S]\r\nA=1\r2\r\n", "[S]A=12|"},
        {"LastLineNeedsNoLineFeed", "[S]\nA=1", "[S]A=1|"},
        {"DuplicatesKept", "[S]\nA=1\nA=2\n[s]\nA=3\n", "[S]A=1|A=2|[s]A=3|"},
        {"NulEndsTheLineText", std::string("[S]\nA=1\0junk\nB=2", 17), "[S]A=1|B=2|"},
        {"LongLineReadWhole", "[S]\nA=" + std::string(1022, 'x') + "B=" + std::string(974, 'y'),
         "[S]A=" + std::string(1022, 'x') + "B=" + std::string(974, 'y') + "|"},
    };
    // The NUL case is built with length 17, so the bytes after the NUL reach the file and only the
    // text before it counts. The long-line case is one 2000-byte line, 2 + 1022 + 2 + 974
    // characters, whose 'B=' stays inside A's value because the first '=' splits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.file), c.loaded);
    }
}

TEST_F(IniTest, TypedReads) {
    WriteWholeFile(Path, "[S]\n"
                         "  Num  =  12  \n"
                         "Empty=\n"
                         "Word=true\n"
                         "Two=2\n"
                         "Hex=0x10\n"
                         "Real=12.7\n"
                         "Neg=-7\n");
    const TFastIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("S", "Num", "d"), "  12");
    EXPECT_EQ(ini.ReadInteger("S", "Num", 5), 12);
    EXPECT_EQ(ini.ReadString("S", "Empty", "d"), "");
    // An empty value that exists reads as 0, not the default 5, so the default applies only to a
    // missing key or section.
    EXPECT_EQ(ini.ReadInteger("S", "Empty", 5), 0);
    // These results match reading the value as an integer with nonzero true: 'true' gives false
    // and '2' gives true.
    EXPECT_FALSE(ini.ReadBool("S", "Word", true));
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    // Hex is not recognised and 12.7 stops at the dot, so they read as 0 and 12.
    EXPECT_EQ(ini.ReadInteger("S", "Hex", 5), 0);
    EXPECT_EQ(ini.ReadInteger("S", "Real", 5), 12);
    EXPECT_EQ(ini.ReadInteger("S", "Neg", 5), -7);
    EXPECT_EQ(ini.ReadString("S", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("Missing", "Num", 5), 5);
    EXPECT_TRUE(ini.ReadBool("Missing", "Two", true));
    // Lookup ignores the case of both section and key, and an empty key never matches.
    EXPECT_TRUE(ini.ValueExists("s", "NUM"));
    EXPECT_FALSE(ini.ValueExists("S", ""));
}

// Only ASCII letters fold: the Cyrillic section matches itself but not its capital, and a leading
// blank makes a different name.
TEST_F(IniTest, NamesFoldOnlyAsciiLetters) {
    WriteWholeFile(Path, "[abc]\nKey=1\n[а]\nKey=2\n");
    const TFastIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("ABC", "KEY", 0), 1);
    EXPECT_EQ(ini.ReadInteger("а", "key", 0), 2);
    EXPECT_FALSE(ini.SectionExists("А"));
    EXPECT_FALSE(ini.SectionExists(" abc"));
}

// Both spellings fold to the same name, so reads answer from the first section. Save still writes
// both sections, each line ending in CR LF.
TEST_F(IniTest, DuplicateSectionsFirstWinsAndBothAreSaved) {
    WriteWholeFile(Path, "[SETUP]\nDebug=1\n[setup]\nDebug=0\n");
    TFastIniFile ini(Path);
    EXPECT_TRUE(ini.ReadBool("SETUP", "Debug", false));
    EXPECT_TRUE(ini.ReadBool("setup", "Debug", false));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadWholeFile(Path), "[SETUP]\r\nDebug=1\r\n[setup]\r\nDebug=0\r\n");
}

// The write replaces the first TimeOut in its place and leaves the second one. The new key TcpAdr
// is appended at the end of the section.
TEST_F(IniTest, WriteReplacesTheFirstDuplicateInPlace) {
    WriteWholeFile(Path, "[SETUP]\nTimeOut=100\nComPort=3\nTimeOut=300\n");
    TFastIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("SETUP", "TIMEOUT", 0), 100);
    ini.WriteInteger("setup", "timeout", 500);
    ini.WriteString("SETUP", "TcpAdr", "10.0.0.1");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadWholeFile(Path), "[SETUP]\r\nTimeOut=500\r\nComPort=3\r\nTimeOut=300\r\n"
                                   "TcpAdr=10.0.0.1\r\n");
}

TEST_F(IniTest, LongValueReadsBackWhole) {
    // Past 1,024 bytes, where a line cut into pieces would make the rest an entry of its
    // own, even a section.
    const std::string value = std::string(1022, 'x') + "[Other]=1" + std::string(3000, 'y');
    {
        // The store lives in a block, so its destructor saves the 4031-byte value before the
        // second store loads it.
        TFastIniFile ini(Path);
        ini.WriteString("S", "A", value);
        ini.WriteInteger("S", "C", 3);
    }
    const TFastIniFile ini(Path);
    EXPECT_EQ(Dump(ini), "[S]A=" + value + "|C=3|");
}

// An empty section name is written, found, read and erased as NONAMED.
TEST_F(IniTest, EverySectionOperationMapsEmptyNameToNonamed) {
    {
        TFastIniFile ini(Path);
        ini.WriteInteger("", "Key", 7);
        EXPECT_TRUE(ini.SectionExists("NONAMED"));
    }
    EXPECT_EQ(ReadWholeFile(Path), "[NONAMED]\r\nKey=7\r\n");
    TFastIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("", "Key", 0), 7);
    EXPECT_TRUE(ini.ValueExists("", "Key"));
    ini.EraseSection("");
    EXPECT_EQ(ini.SectionCount(), 0);
}

// Writing an unchanged value still sets the modified flag, while erasing a missing section does
// not. Booleans are written as 1 and 0, INT32_MIN keeps all its digits, and erase ignores case, so
// 's' removes 'S'.
TEST_F(IniTest, WritesSetModifiedAndAppend) {
    WriteWholeFile(Path, "[S]\nKey=1\n");
    TFastIniFile ini(Path);
    EXPECT_FALSE(ini.IsModified());
    ini.WriteString("S", "Key", "1");
    EXPECT_TRUE(ini.IsModified());

    ASSERT_TRUE(ini.Save());
    EXPECT_FALSE(ini.IsModified());
    ini.EraseSection("Missing");
    EXPECT_FALSE(ini.IsModified());
    ini.WriteBool("New", "On", true);
    ini.WriteBool("New", "Off", false);
    ini.WriteInteger("New", "Min", INT32_MIN);
    EXPECT_EQ(Dump(ini), "[S]Key=1|[New]On=1|Off=0|Min=-2147483648|");

    ASSERT_TRUE(ini.Save());
    ini.EraseSection("s");
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(Dump(ini), "[New]On=1|Off=0|Min=-2147483648|");
}

// CR, LF and NUL inside a section name, key or value become spaces, so the saved text cannot start
// a new line or section. The value's CR LF turns into two spaces and its lone LF into one.
TEST_F(IniTest, LineBreaksInTextsCannotSplitEntries) {
    {
        TFastIniFile ini(Path);
        ini.WriteString("ERRORS", "0", "short\r\n[SETUP]\nPassword=");
        ini.WriteString("Odd\nName", std::string_view("Key\0x", 5), "v");
    }
    EXPECT_EQ(ReadWholeFile(Path),
              "[ERRORS]\r\n0=short  [SETUP] Password=\r\n[Odd Name]\r\nKey x=v\r\n");
    EXPECT_EQ(Dump(TFastIniFile(Path)), "[ERRORS]0=short  [SETUP] Password=|[Odd Name]Key x=v|");
}

// Only the first matching section is erased, and the later 's' then answers reads for 'S'.
TEST_F(IniTest, EraseRemovesTheFirstOfDuplicates) {
    WriteWholeFile(Path, "[S]\nA=1\n[T]\n[s]\nA=2\n");
    TFastIniFile ini(Path);
    ini.EraseSection("S");
    EXPECT_EQ(Dump(ini), "[T][s]A=2|");
    EXPECT_EQ(ini.ReadInteger("S", "A", 0), 2);
}

// Opening a missing file creates it empty. The unchanged store does not save on destruction, so
// the file removed inside the block stays gone.
TEST_F(IniTest, MissingFileIsCreatedEmptyAndNotSavedWithoutWrites) {
    {
        TFastIniFile ini(Path);
        EXPECT_TRUE(FileExists(Path));
        EXPECT_EQ(ReadWholeFile(Path), "");
        EXPECT_EQ(ini.SectionCount(), 0);
        ::unlink(Path.c_str());
    }
    EXPECT_FALSE(FileExists(Path));
}

// The write marks the store modified, so leaving the block saves it, and the non-ASCII value bytes
// are written back byte for byte.
TEST_F(IniTest, DestructorSavesWhenModified) {
    {
        TFastIniFile ini(Path);
        ini.WriteString("SETUP", "FIO", "\xC8\xE2\xE0\xED\xEE\xE2");
    }
    EXPECT_EQ(ReadWholeFile(Path), "[SETUP]\r\nFIO=\xC8\xE2\xE0\xED\xEE\xE2\r\n");
}

// Save writes only what was loaded: the comment line has no '=', the key before any section is
// lost, blank lines go, and the parameter comes back as 'A= 1'.
TEST_F(IniTest, SaveOfAnUnchangedStoreRewritesTheFile) {
    WriteWholeFile(Path, "; comment\nlost=1\n[S]\n\n  A = 1 \n");
    TFastIniFile ini(Path);
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadWholeFile(Path), "[S]\r\nA= 1\r\n");
}

// The second argument true leaves the store empty without reading the file, so Save replaces the
// old content entirely.
TEST_F(IniTest, DeferredLoadStartsEmptyAndReplacesTheFile) {
    WriteWholeFile(Path, "[Old]\nA=1\n");
    TFastIniFile ini(Path, true);
    EXPECT_EQ(ini.SectionCount(), 0);
    ini.WriteString("New", "B", "2");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadWholeFile(Path), "[New]\r\nB=2\r\n");
}

// The folder does not exist, so the store starts empty, returns defaults and keeps writes in
// memory. Save fails and IsModified stays true.
TEST_F(IniTest, UnreadableFileGivesAnEmptyStoreThatCanStillBeUsed) {
    const std::string path = Folder.File("missing-folder/VeltMaster.ini");
    TFastIniFile ini(path);
    EXPECT_EQ(ini.SectionCount(), 0);
    EXPECT_EQ(ini.ReadInteger("SETUP", "TimeOut", 200), 200);
    ini.WriteInteger("SETUP", "TimeOut", 300);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(ini.ReadInteger("SETUP", "TimeOut", 200), 300);
}

// Save fails, and the plain file standing where the folder should be is left untouched.
TEST_F(IniTest, SaveWhereTheFolderIsAFileFailsAndKeepsModified) {
    WriteWholeFile(Folder.File("plain"), "not a folder");
    TFastIniFile ini(Folder.File("plain/VeltMaster.ini"), true);
    ini.WriteString("S", "A", "1");
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(ReadWholeFile(Folder.File("plain")), "not a folder");
}

// Makes every write past `bytes` of any file fail with EFBIG while it lives.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, because going past RLIMIT_FSIZE otherwise raises that signal and
    // ends the process; ignored, the write fails with EFBIG instead. Only the soft limit is
    // lowered, so the destructor can raise it back to the saved value.
    explicit FileSizeLimit(rlim_t bytes) {
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &Old);
        rlimit limit = Old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

// The new content, with its 200-character value, is far past 64 bytes, so the save fails while the
// limit lives. The old file stays and the folder holds one entry, so no temporary file is left;
// the store stays modified, and once the limit is gone the same store saves.
TEST_F(IniTest, SaveThatFailsMidWriteLeavesTheOldFileIntact) {
    const std::string old = "[SETUP]\r\nComPort=3\r\n";
    WriteWholeFile(Path, old);
    TFastIniFile ini(Path);
    ini.WriteString("SETUP", "TcpAdr", std::string(200, '1'));
    {
        const FileSizeLimit limit(64);
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(ReadWholeFile(Path), old);
    EXPECT_EQ(FolderEntries(Folder.Path()), 1);

    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ini.ReadString("SETUP", "TcpAdr", ""), std::string(200, '1'));
    EXPECT_EQ(TFastIniFile(Path).ReadString("SETUP", "TcpAdr", ""), std::string(200, '1'));
}

// Path is a symlink to a file of mode 0600. After Save the link is still a link and the target
// holds the new content with its mode, so the save goes through to the target.
TEST_F(IniTest, SaveKeepsTheFileModeAndASymbolicLink) {
    const std::string real = Folder.File("real.ini");
    WriteWholeFile(real, "[S]\nA=1\n");
    ::chmod(real.c_str(), 0600);
    ASSERT_EQ(::symlink(real.c_str(), Path.c_str()), 0);
    TFastIniFile ini(Path);
    ini.WriteString("S", "A", "2");
    ASSERT_TRUE(ini.Save());

    struct stat st {};
    ASSERT_EQ(::lstat(Path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadWholeFile(real), "[S]\r\nA=2\r\n");
}

// The id of a process that has ended.
pid_t EndedProcess() {
    // The parent waits for the child, which exits at once, so the returned id is one whose process
    // has ended and been reaped.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(IniTest, SaveRemovesTemporaryFilesOfEndedProcessesOnly) {
    // Temporary files are named '<settings path>.<pid>.tmp', and only the one whose pid has ended
    // is removed. A running pid (the parent), another settings file, an 'x' before the pid and a
    // name without '.tmp' are all kept.
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string stale = Path + "." + ended + ".tmp";
    const std::vector<std::string> kept = {Path + "." + running + ".tmp",
                                           Folder.File("Reports.ini." + ended + ".tmp"),
                                           Path + ".x" + ended + ".tmp", Path + "." + ended};
    for (const std::string& file : kept)
        WriteWholeFile(file, "x");
    WriteWholeFile(stale, "[S]\nA=half");
    TFastIniFile ini(Path);
    ini.WriteString("S", "A", "1");
    ASSERT_TRUE(ini.Save());
    EXPECT_FALSE(FileExists(stale));
    for (const std::string& file : kept)
        EXPECT_TRUE(FileExists(file)) << file;
}

// Saves content A (even n) or B (odd n): hundreds of keys, so that a save takes a while,
// a different number of them, and a value longer than a line piece of older versions.
void SaveContent(const std::string& path, int n) {
    // Deferred load makes each call write its content from empty instead of merging with whatever
    // the file holds.
    TFastIniFile ini(path, true);
    const bool a = n % 2 == 0;
    for (int i = 0; i < (a ? 300 : 400); ++i)
        ini.WriteString("SETUP", "Key" + std::to_string(i), (a ? "A" : "B") + std::string(60, '.'));
    ini.WriteFormPlacement("FormBrnMain", {a ? 1 : 2, 3, 800, 600});
    ini.WriteString("ERRORS", "0", std::string(a ? 1500 : 2500, a ? 'a' : 'b'));
    ini.Save();
}

TEST_F(IniTest, ProcessKilledWhileSavingLeavesTheOldOrTheNewContent) {
    SaveContent(Path, 0);
    const std::string a = Dump(TFastIniFile(Path));
    SaveContent(Path, 1);
    const std::string b = Dump(TFastIniFile(Path));
    ASSERT_NE(a, b);

    // The second lambda is the check: every time it runs, the file must load as exactly A or
    // exactly B, never a mixture.
    const KillRounds rounds = KillWhileSaving(
        Path, 60, [&](int n) { SaveContent(Path, n); },
        [&] {
            const std::string loaded = Dump(TFastIniFile(Path));
            EXPECT_TRUE(loaded == a || loaded == b) << loaded.substr(0, 200);
        });
    EXPECT_GT(rounds.MidSave, 0);
    // The killed save's own file at most: the next save removed the earlier ones.
    EXPECT_LE(rounds.MostLeftovers, 1);
    // A final save in this process removes leftover temporary files, so only the settings file
    // remains.
    SaveContent(Path, 0);
    EXPECT_EQ(FolderEntries(Folder.Path()), 1);
}

// ReadForm takes Left and Top from a section that has only those and keeps the designed Width and
// Height. ReadFormPlacement returns false and keeps the fields when Left is missing or the section
// is absent.
TEST_F(IniTest, FormPlacement) {
    WriteWholeFile(Path, "[FormSetup]\nLeft=400\nTop=300\n"
                         "[FormNoLeft]\nTop=1\nWidth=2\nHeight=3\n");
    TFastIniFile ini(Path);
    const FormBounds designed{10, 20, 640, 480};

    FormBounds bounds = designed;
    EXPECT_TRUE(ini.ReadForm("FormSetup", bounds));
    EXPECT_EQ(bounds.Left, 400);
    EXPECT_EQ(bounds.Top, 300);
    EXPECT_EQ(bounds.Width, 640);
    EXPECT_EQ(bounds.Height, 480);

    for (const char* section : {"FormNoLeft", "FormMissing"}) {
        SCOPED_TRACE(section);
        bounds = designed;
        EXPECT_FALSE(ini.ReadFormPlacement(section, bounds));
        EXPECT_EQ(bounds.Top, designed.Top);
        EXPECT_EQ(bounds.Width, designed.Width);
    }

    // WriteForm stores the four fields as Left, Top, Width and Height, a negative Left included.
    ini.WriteForm("FormBrnMain", FormBounds{-5, 6, 700, 800});
    EXPECT_EQ(Dump(ini).substr(Dump(ini).find("[FormBrnMain]")),
              "[FormBrnMain]Left=-5|Top=6|Width=700|Height=800|");
}

// Keys are the prefix plus '_col' and a 1-based index. col1 sets the first width, a missing col2
// keeps 100, 'abc' in col3 reads as 0, and an absent section leaves every width as it was.
TEST_F(IniTest, ColumnWidths) {
    WriteWholeFile(Path, "[ListViewDA]\nListViewDA_col1=40\nListViewDA_col3=abc\n");
    TFastIniFile ini(Path);
    std::vector<int> widths{30, 100, 100};
    ini.ReadColumnWidths("ListViewDA", "ListViewDA", widths);
    EXPECT_EQ(widths, (std::vector<int>{40, 100, 0}));

    std::vector<int> untouched{30, 100};
    ini.ReadColumnWidths("ListViewMA", "ListViewMA", untouched);
    EXPECT_EQ(untouched, (std::vector<int>{30, 100}));

    ini.WriteColumnWidths("ListViewDb", "ListViewDb", {25, 90});
    EXPECT_TRUE(ini.IsModified());
    EXPECT_EQ(ini.ReadInteger("ListViewDb", "ListViewDb_col2", 0), 90);
}

// Seeded random bytes, a line with a 1 MB key, 5000 NULs and unbalanced brackets must each load
// without marking the store modified and must save. The long key is then found whole.
TEST_F(IniTest, BadFilesLoadWithoutHarm) {
    std::mt19937 random(12345);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    const std::string oneMegabyteLine = "[S]\n" + std::string(1024 * 1024, 'k') + "=v";
    const std::string nuls(5000, '\0');
    const std::string brackets = "[" + std::string(3000, '[') + "\n[" + std::string(2000, ']');

    for (const std::string_view bytes :
         {std::string_view(garbage), std::string_view(oneMegabyteLine), std::string_view(nuls),
          std::string_view(brackets)}) {
        WriteWholeFile(Path, bytes);
        TFastIniFile ini(Path);
        EXPECT_FALSE(ini.IsModified());
        EXPECT_TRUE(ini.Save());
    }
    WriteWholeFile(Path, oneMegabyteLine);
    EXPECT_EQ(TFastIniFile(Path).ReadString("S", std::string(1024 * 1024, 'k'), ""), "v");
}

} // namespace
} // namespace velt
