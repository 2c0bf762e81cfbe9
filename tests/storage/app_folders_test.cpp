/*
 * Checks where the application keeps its data folder and settings file. Each test runs with
 * XDG_DATA_HOME set to a fresh temporary folder through ScopedEnv, which restores the earlier
 * value or unsets the variable when destroyed; tests stack further ScopedEnv objects for their own
 * cases. Default names come from the test executable's base name, "storage_tests". SetDataFolder,
 * OpenSettings and CloseSettings change process-wide state that DataFolder and SettingsIni read
 * back.
 */
#include "storage/app_folders.h"

#include "temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace velt {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is saved before any change; a null value unsets the variable instead of
    // setting it.
    ScopedEnv(const char* name, const char* value) : Name(name) {
        if (const char* old = std::getenv(name))
            Old = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (Old)
            ::setenv(Name, Old->c_str(), 1);
        else
            ::unsetenv(Name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals are used
    // here.
    const char* Name;
    std::optional<std::string> Old;
};

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class AppFoldersTest : public ::testing::Test {
protected:
    TempFolder Folder;
    // Folder is declared before Xdg, so its path exists when the variable is set, and the variable
    // is restored before the folder goes away.
    ScopedEnv Xdg{"XDG_DATA_HOME", Folder.Path().c_str()};
};

TEST_F(AppFoldersTest, DataFolderIsMadeUnderXdgDataHome) {
    const std::string folder = GetDataFolder("VeltMaster");
    // The returned folder always ends in '/'.
    EXPECT_EQ(folder, Folder.Path() + "/VeltMaster/");
    EXPECT_TRUE(IsFolder(folder));
    // An existing folder is used as it is.
    EXPECT_EQ(GetDataFolder("VeltMaster"), folder);
}

TEST_F(AppFoldersTest, MissingXdgDataHomeIsMadePrivate) {
    // None of these folders exist yet; the trailing slash given in the variable is not doubled,
    // and the created base must be readable only by its owner (0700).
    const std::string base = Folder.File("home/.local/share");
    const ScopedEnv xdg("XDG_DATA_HOME", (base + "/").c_str());
    EXPECT_EQ(GetDataFolder("VeltMaster"), base + "/VeltMaster/");
    struct stat st {};
    ASSERT_EQ(::stat(base.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AppFoldersTest, RelativeOrUnsetXdgDataHomeMeansHomeLocalShare) {
    const ScopedEnv home("HOME", Folder.Path().c_str());
    // A relative value is treated like an unset one: both fall back to $HOME/.local/share.
    for (const char* xdg : {"relative/path", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(xdg != nullptr ? xdg : "unset");
        const ScopedEnv variable("XDG_DATA_HOME", xdg);
        EXPECT_EQ(GetDataFolder("VeltMaster"), Folder.Path() + "/.local/share/VeltMaster/");
    }
}

TEST_F(AppFoldersTest, FolderThatCannotBeMadeFallsBackToTheExecutablesFolder) {
    // A regular file where the folder should be makes creation fail, so the folder that holds the
    // test binary is used instead.
    WriteWholeFile(Folder.File("plain"), "a file, not a folder");
    const ScopedEnv xdg("XDG_DATA_HOME", Folder.File("plain").c_str());
    const std::string folder = GetDataFolder("VeltMaster");
    EXPECT_EQ(folder, GetExeFolder());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(FileExists(folder + "storage_tests"));
}

TEST_F(AppFoldersTest, NamesComeFromTheExecutable) {
    EXPECT_EQ(GetExeBaseName(), "storage_tests");
    // An empty application name falls back to the executable's base name.
    EXPECT_EQ(GetDataFolder(""), Folder.Path() + "/storage_tests/");
    SetDataFolder(Folder.Path() + "/");
    EXPECT_EQ(GetSettingsFileName(), Folder.Path() + "/storage_tests.ini");
}

TEST_F(AppFoldersTest, SettingsLiveFromOpenToClose) {
    SetDataFolder(GetDataFolder("VeltMaster"));
    const std::string path = DataFolder() + "VeltMaster.ini";
    EXPECT_EQ(SettingsIni(), nullptr);

    OpenSettings("VeltMaster.ini");
    ASSERT_NE(SettingsIni(), nullptr);
    EXPECT_EQ(SettingsIni()->GetFileName(), path);
    EXPECT_TRUE(FileExists(path));
    SettingsIni()->WriteInteger("SETUP", "TimeOut", 300);
    // Opening creates an empty file, and the written value stays in memory until the store is
    // closed.
    EXPECT_EQ(ReadWholeFile(path), "");

    // Opening again closes (and saves) the first store.
    OpenSettings("VeltMaster.ini");
    EXPECT_EQ(SettingsIni()->ReadInteger("SETUP", "TimeOut", 200), 300);
    CloseSettings();
    EXPECT_EQ(SettingsIni(), nullptr);
    EXPECT_EQ(ReadWholeFile(path), "[SETUP]\r\nTimeOut=300\r\n");

    // An empty file name also falls back to the executable's base name, with ".ini", inside the
    // data folder.
    OpenSettings("");
    EXPECT_EQ(SettingsIni()->GetFileName(), DataFolder() + "storage_tests.ini");
    CloseSettings();
}

} // namespace
} // namespace velt
