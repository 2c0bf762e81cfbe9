// The journal on a full disk: a verdict that cannot be stored says so clearly, nothing
// committed before is lost, the journal works again once there is room, and a full disk
// at start never makes a good journal look damaged.
#include <gtest/gtest.h>

#include "journal/journal_start.h"
#include "journal/verdict_recorder.h"
#include "small_tmpfs.h"
#include "temp_folder.h"

namespace velt {
namespace {

VerdictEntry Entry(int i) {
    VerdictEntry entry;
    entry.Serial = std::to_string(83700000 + i);
    entry.Text = std::string(300, 'x');
    return entry;
}

TEST(JournalFullDisk, AddFailsClearlyAndKeepsWhatWasCommitted) {
    VELT_SMALL_TMPFS_OR_SKIP(disk, 512 * 1024);
    const std::string folder = disk.Path() + "/";
    Journal journal;
    ASSERT_EQ(OpenJournalSettingAside(journal, folder, {}).State, JournalStart::Outcome::Opened);
    int added = 0;
    for (; added < 5; ++added)
        ASSERT_NE(journal.AddVerdict(Entry(added)), 0);

    disk.Fill();
    // The WAL may still hold room for a few: the disk runs out within a few hundred.
    bool failed = false;
    for (int i = 0; i < 2000 && !failed; ++i) {
        if (journal.AddVerdict(Entry(added)) != 0)
            ++added;
        else
            failed = true;
    }
    ASSERT_TRUE(failed);
    EXPECT_NE(journal.LastError().find("full"), std::string::npos) << journal.LastError();
    EXPECT_FALSE(journal.LastErrorIsDamage());
    EXPECT_EQ(journal.Verdicts().size(), static_cast<size_t>(added));

    disk.Free();
    EXPECT_NE(journal.AddVerdict(Entry(added)), 0) << journal.LastError();
    ++added;
    journal.Close();
    Journal reopened;
    ASSERT_TRUE(reopened.Open(folder + JournalFileName));
    EXPECT_TRUE(reopened.QuickCheck());
    EXPECT_EQ(reopened.Verdicts().size(), static_cast<size_t>(added));
}

// A good journal on a full disk at start is opened or, at worst, off: never set aside.
TEST(JournalFullDisk, FullAtStartIsNotDamage) {
    VELT_SMALL_TMPFS_OR_SKIP(disk, 512 * 1024);
    const std::string folder = disk.Path() + "/";
    {
        Journal journal;
        ASSERT_TRUE(journal.Open(folder + JournalFileName));
        ASSERT_NE(journal.AddVerdict(Entry(1)), 0);
    }
    disk.Fill();
    Journal journal;
    const JournalStart start = OpenJournalSettingAside(journal, folder, {});
    EXPECT_NE(start.State, JournalStart::Outcome::SetAside) << start.Error;
    EXPECT_TRUE(start.DamagedName.empty());
    disk.Free();
    ASSERT_TRUE(journal.EnsureOpen()) << journal.LastError();
    EXPECT_EQ(journal.Verdicts().size(), 1u);
}

} // namespace
} // namespace velt
