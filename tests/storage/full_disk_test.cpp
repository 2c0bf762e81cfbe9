// The settings on a full disk: the save says why it failed, the file on the disk stays
// as it was, and the next save once there is room writes everything.
#include <gtest/gtest.h>

#include "small_tmpfs.h"
#include "storage/fast_ini_file.h"
#include "temp_folder.h"

#include <cerrno>

namespace velt {
namespace {

TEST(FullDisk, SettingsSaveFailsWithTheReasonAndKeepsTheOldFile) {
    VELT_SMALL_TMPFS_OR_SKIP(disk, 256 * 1024);
    const std::string file = disk.File("VeltMaster.ini");
    WriteWholeFile(file, "[SETUP]\r\nFIO=Иванова\r\n");
    TFastIniFile ini(file);
    ini.WriteString("SETUP", "FIO", "Петрова");
    // More than a block, so that the new file cannot fit in what a full disk leaves.
    ini.WriteString("SETUP", "Long", std::string(8192, 'x'));

    disk.Fill();
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(ini.LastSaveError(), ENOSPC);
    EXPECT_EQ(ReadWholeFile(file), "[SETUP]\r\nFIO=Иванова\r\n");
    // The store keeps what it holds: nothing is lost in memory either.
    EXPECT_EQ(ini.ReadString("SETUP", "FIO", ""), "Петрова");

    disk.Free();
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ini.LastSaveError(), 0);
    EXPECT_EQ(TFastIniFile(file).ReadString("SETUP", "FIO", ""), "Петрова");
}

} // namespace
} // namespace velt
