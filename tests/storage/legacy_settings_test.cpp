/*
 * Tests how TFastIniFile handles settings files from the older bench. Windows-1251 bytes are
 * decoded on read and saved back as UTF-8, with the original kept once under LegacyBackupName. A
 * file already in UTF-8 is not marked modified and gets no backup, and a file mixing both
 * encodings is decoded section by section. IsValidUtf8 is checked against malformed sequences.
 * GetDataFolder and TFastIniFile are checked to leave the data folder at 0700 and the settings
 * file at 0600, tightening wider modes found on disk.
 */
#include "platform/cp1251.h"
#include "storage/app_folders.h"
#include "storage/fast_ini_file.h"
#include "storage/legacy_encoding.h"

#include "temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velt {
namespace {

// What the old bench left: Windows-1251 bytes.
const std::string OldSettings = Utf8ToCp1251("[SETUP]\r\n"
                                             "FIO=Иванова Ольга Петровна\r\n"
                                             "ComPort=3\r\n"
                                             "[ERRORS]\r\n"
                                             "0=Нет связи с модемом\r\n"
                                             "1=Ёмкость ионистора ниже нормы №2\r\n"
                                             "[REP0]\r\n"
                                             "PRN=Принтер этикеток\r\n");

// Returns the permission and special bits of a path (mask 07777, e.g. 0600), or -1 when stat
// fails, so a missing file never equals an expected mode.
int ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Fixture: each test gets a new temporary folder and a settings path inside it, and both go away
// when the test ends.
class LegacySettings : public ::testing::Test {
protected:
    TempFolder Folder;
    // Must stay declared after Folder, since members are initialised in declaration order and this
    // one uses Folder.
    std::string Path = Folder.File("VeltMaster.ini");
};

TEST_F(LegacySettings, Windows1251FileReadsRightAndIsSavedAsUtf8WithOneBackup) {
    WriteWholeFile(Path, OldSettings);
    {
        TFastIniFile ini(Path);
        EXPECT_EQ(ini.ReadString("SETUP", "FIO", ""), "Иванова Ольга Петровна");
        EXPECT_EQ(ini.ReadString("ERRORS", "0", ""), "Нет связи с модемом");
        EXPECT_EQ(ini.ReadString("ERRORS", "1", ""), "Ёмкость ионистора ниже нормы №2");
        EXPECT_EQ(ini.ReadString("REP0", "PRN", ""), "Принтер этикеток");
        // The save happens inside the block, and ini is destroyed before the file is read back
        // below.
        ASSERT_TRUE(ini.Save());
    }
    // The saved file holds the old bytes converted to UTF-8, while the backup holds the untouched
    // Windows-1251 bytes and is readable by the user alone.
    EXPECT_EQ(ReadWholeFile(Path), Cp1251ToUtf8(OldSettings));
    EXPECT_EQ(ReadWholeFile(LegacyBackupName(Path)), OldSettings);
    EXPECT_EQ(ModeOf(LegacyBackupName(Path)), 0600);

    // Another old file copied over later does not replace the first backup.
    WriteWholeFile(Path, Utf8ToCp1251("[SETUP]\r\nFIO=Петров\r\n"));
    {
        TFastIniFile ini(Path);
        EXPECT_EQ(ini.ReadString("SETUP", "FIO", ""), "Петров");
        ASSERT_TRUE(ini.Save());
    }
    // The backup still holds the first file's bytes, not the second file's.
    EXPECT_EQ(ReadWholeFile(LegacyBackupName(Path)), OldSettings);
}

TEST_F(LegacySettings, Utf8FileIsLeftAsItIs) {
    const std::string text = Cp1251ToUtf8(OldSettings);
    WriteWholeFile(Path, text);
    {
        TFastIniFile ini(Path);
        EXPECT_EQ(ini.ReadString("SETUP", "FIO", ""), "Иванова Ольга Петровна");
        // Valid UTF-8 is not marked modified, so the save leaves the bytes as they were and makes
        // no backup.
        EXPECT_FALSE(ini.IsModified());
        ASSERT_TRUE(ini.Save());
    }
    EXPECT_EQ(ReadWholeFile(Path), text);
    EXPECT_FALSE(FileExists(LegacyBackupName(Path)));
}

TEST_F(LegacySettings, OnlyTheSectionsThatAreNotUtf8AreDecoded) {
    // This program added a UTF-8 section to a file the old bench had written.
    WriteWholeFile(Path,
                   Utf8ToCp1251("[ERRORS]\r\n0=Нет связи\r\n") + "[SETUP]\r\nFIO=Сидоров\r\n");
    // The [ERRORS] section is in Windows-1251 and the [SETUP] section in UTF-8, and both must read
    // back as the same Cyrillic text.
    TFastIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("ERRORS", "0", ""), "Нет связи");
    EXPECT_EQ(ini.ReadString("SETUP", "FIO", ""), "Сидоров");
}

TEST(Utf8Check, Sequences) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // Each case pairs bytes with whether IsValidUtf8 should accept them, and the case name is
    // printed on a mismatch. The rejected cases are cut-off sequences, overlong forms, surrogates,
    // values past the Unicode range and a continuation byte with no lead byte.
    const Case cases[] = {
        {"Ascii", "ComPort=3", true},
        {"Cyrillic", "Ёмкость", true},
        {"ThreeAndFourBytes", "№ \xF0\x9F\x98\x80", true},
        {"Windows1251Word", Utf8ToCp1251("Иванова"), false},
        {"TruncatedAtEnd", "\xD0", false},
        {"TruncatedThreeByte", "\xE2\x84", false},
        {"Overlong", "\xC0\xAF", false},
        {"OverlongThreeByte", "\xE0\x80\xAF", false},
        {"Surrogate", "\xED\xA0\x80", false},
        {"PastUnicode", "\xF4\x90\x80\x80", false},
        {"LoneContinuation", "a\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(PrivateModes, DataFolderAndSettingsAreForTheUserAloneAtFirstStartAndAfterASave) {
    TempFolder home;
    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    // With XDG_DATA_HOME pointing at the temporary home, the data folder comes out as
    // <home>/VeltMaster/, as the last check confirms. The returned path ends in a separator, since
    // the file name is appended to it directly.
    const std::string folder = GetDataFolder("VeltMaster");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ModeOf(folder), 0700);
    const std::string path = folder + "VeltMaster.ini";
    {
        TFastIniFile ini(path); // the first start makes the file
        EXPECT_EQ(ModeOf(path), 0600);
        ini.WriteString("SETUP", "ServerPassword", "secret");
        ASSERT_TRUE(ini.Save());
    }
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(ModeOf(home.File("VeltMaster/VeltMaster.ini")), 0600);
}

TEST(PrivateModes, ModesAnOlderVersionLeftAreTightened) {
    TempFolder home;
    const std::string folder = home.File("VeltMaster");
    // Recreates what an older version left: a folder at 0755 and a settings file at 0644.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/VeltMaster.ini";
    WriteWholeFile(path, "[SETUP]\r\nServerPassword=secret\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    // Only the call's effect is wanted here: it brings the existing folder down to 0700.
    GetDataFolder("VeltMaster");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ModeOf(folder), 0700);
    { TFastIniFile ini(path); }
    // Just opening the file, with no save, already brings it down to 0600.
    EXPECT_EQ(ModeOf(path), 0600);

    // A save of a file that was still open to others leaves it private as well.
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    TFastIniFile ini(path, true);
    ini.WriteString("SETUP", "FIO", "x");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ModeOf(path), 0600);
}

} // namespace
} // namespace velt
