/*
 * Checks LABEL_REPORT_LIST, an ordered list of template paths (FN) each paired with a printer name
 * (PRN), where a path appears at most once. It also checks the list's file: sections REP0, REP1
 * and so on, written with CRLF line endings. Each test gets a fresh QTemporaryDir. Touch creates
 * empty files there because Load drops entries whose FN is not an existing file. The last test
 * repeatedly kills a process that is saving and checks that the file always holds one complete
 * list or the other.
 */
#include "labels/label_report_list.h"

#include "kill_while_saving.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace velt {
namespace {

class LabelReportList : public ::testing::Test {
protected:
    // Removed together with the fixture, so each test starts in an empty folder.
    QTemporaryDir Dir;

    std::string PathOf(const QString& name) const { return Dir.filePath(name).toStdString(); }
    // Opening for writing creates an empty file, which is closed when file goes out of scope. The
    // path is returned for use as an FN that Load will accept.
    std::string Touch(const QString& name) const {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return PathOf(name);
    }
    // ASSERT_TRUE inside this void helper returns only from the helper. The failure is still
    // recorded, but the calling test carries on.
    void WriteIni(const QByteArray& text) const {
        QFile file(Dir.filePath("Reports.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray ReadIni() const {
        QFile file(Dir.filePath("Reports.ini"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(LabelReportList, SetFindRemoveKeepOrderAndUniquePaths) {
    LABEL_REPORT_LIST list;
    list.Set("/d/A.fr3", "P1");
    list.Set("/d/B.fr3", "");
    // Setting a path already in the list replaces its printer and keeps its place, so the count
    // stays at 2.
    list.Set("/d/A.fr3", "P2"); // updates, does not append
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0)->FN, "/d/A.fr3");
    EXPECT_EQ(list.At(0)->PRN, "P2");
    EXPECT_EQ(list.At(1)->FN, "/d/B.fr3");
    // At returns nullptr for any index outside 0 .. Count() - 1, on either side.
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(2), nullptr);
    // Path matching is exact, so a path differing only in letter case is not found.
    EXPECT_EQ(list.IndexOf("/d/a.fr3"), -1); // letter case counts
    EXPECT_EQ(list.Find("/d/B.fr3"), list.At(1));
    // Removing an absent path and Delete with an index past the end must both leave the list
    // usable; Clear then empties it.
    list.Remove("/d/none.fr3");
    list.Remove("/d/A.fr3");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0)->FN, "/d/B.fr3");
    list.Delete(5);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(LabelReportList, SaveAndLoadKeepEntriesInOrder) {
    const std::string a = Touch("Этикетка 1.fr3");
    const std::string b = Touch("Этикетка 2.fr3");
    LABEL_REPORT_LIST list;
    // b is added before a, so the saved order must follow the list and not the names.
    list.Set(b, "Label70x40");
    list.Set(a, "");
    int error = 0;
    EXPECT_TRUE(list.Save(PathOf("Reports.ini"), error));
    // Section numbers follow list positions from 0. Each section holds FN then PRN, and an empty
    // printer is still written as an empty PRN= line.
    EXPECT_EQ(ReadIni(), QByteArray("[REP0]\r\nFN=" + QByteArray::fromStdString(b) +
                                    "\r\nPRN=Label70x40\r\n[REP1]\r\nFN=" +
                                    QByteArray::fromStdString(a) + "\r\nPRN=\r\n"));

    LABEL_REPORT_LIST loaded;
    // The entry set here must be gone after Load, because loading replaces the list instead of
    // adding to it.
    loaded.Set("/stale.fr3", "x"); // loading replaces the list
    loaded.Load(PathOf("Reports.ini"));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.At(0)->FN, b);
    EXPECT_EQ(loaded.At(0)->PRN, "Label70x40");
    EXPECT_EQ(loaded.At(1)->FN, a);
    EXPECT_EQ(loaded.At(1)->PRN, "");
}

TEST_F(LabelReportList, LoadStopsAtTheFirstMissingSection) {
    const std::string a = Touch("A.fr3");
    const std::string c = Touch("C.fr3");
    // REP1 is missing. Load reads sections from REP0 upward and stops at the first gap, so REP2 is
    // never read.
    WriteIni(QByteArray("[REP0]\r\nFN=") + a.c_str() + "\r\nPRN=P0\r\n[REP2]\r\nFN=" + c.c_str() +
             "\r\nPRN=P2\r\n");
    LABEL_REPORT_LIST list;
    list.Load(PathOf("Reports.ini"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0)->FN, a);
}

TEST_F(LabelReportList, MissingTemplateIsSkippedAndDroppedAtTheNextSave) {
    const std::string a = Touch("A.fr3");
    const std::string c = Touch("C.fr3");
    QDir(Dir.path()).mkdir("Folder.fr3"); // a folder is not a template
    // Written with bare \n line endings, which Load also accepts. REP0 names a file that does not
    // exist and REP1 a directory. Both are skipped, so REP2 and REP3 become entries 0 and 1. REP3
    // has no PRN line.
    WriteIni(QByteArray("[REP0]\nFN=") + PathOf("Gone.fr3").c_str() +
             "\n[REP1]\nFN=" + PathOf("Folder.fr3").c_str() + "\n[REP2]\nFN=" + a.c_str() +
             "\nPRN=P\n[REP3]\nFN=" + c.c_str() + "\n");
    LABEL_REPORT_LIST list;
    list.Load(PathOf("Reports.ini"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0)->FN, a);
    EXPECT_EQ(list.At(0)->PRN, "P");
    EXPECT_EQ(list.At(1)->FN, c);

    int error = 0;
    // Saving renumbers the two remaining entries REP0 and REP1. The skipped paths and any REP2
    // section disappear from the file.
    EXPECT_TRUE(list.Save(PathOf("Reports.ini"), error));
    const QByteArray saved = ReadIni();
    EXPECT_FALSE(saved.contains("Gone.fr3"));
    EXPECT_FALSE(saved.contains("REP2"));
    EXPECT_TRUE(saved.contains(QByteArray("[REP1]\r\nFN=") + c.c_str()));
}

TEST_F(LabelReportList, EmptyListEmptiesTheFile) {
    const std::string a = Touch("A.fr3");
    WriteIni(QByteArray("[REP0]\nFN=") + a.c_str() + "\n");
    int error = 0;
    // Saving an empty list leaves an empty file in place rather than deleting it, since ReadIni
    // expects to open it. Loading that file gives an empty list.
    EXPECT_TRUE(LABEL_REPORT_LIST().Save(PathOf("Reports.ini"), error));
    EXPECT_TRUE(ReadIni().isEmpty());
    LABEL_REPORT_LIST list;
    list.Load(PathOf("Reports.ini"));
    EXPECT_EQ(list.Count(), 0);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens a list into (FN, PRN) pairs in order, so two lists can be compared as a whole.
Entries EntriesOf(const LABEL_REPORT_LIST& list) {
    Entries entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.emplace_back(list.At(i)->FN, list.At(i)->PRN);
    return entries;
}

TEST_F(LabelReportList, ProcessKilledWhileSavingLeavesTheOldOrTheNewList) {
    // List A: 200 templates in order; list B: 120 of them backwards on other printers.
    LABEL_REPORT_LIST lists[2];
    // Every path is touched because Load drops missing files. List B gets files 119 down to 0, so
    // its first entry, added at i = 0, is file 119, all on printer "B".
    for (int i = 0; i < 200; ++i) {
        const std::string path = Touch(QString("Этикетка %1.fr3").arg(i));
        lists[0].Set(path, "Принтер A " + std::to_string(i));
        if (i < 120)
            lists[1].Set(Touch(QString("Этикетка %1.fr3").arg(119 - i)), "B");
    }
    const std::string target = PathOf("Reports.ini");
    int error = 0;
    // The target holds list A before the first kill, so even a kill during the first round has a
    // complete list to fall back on.
    ASSERT_TRUE(lists[0].Save(target, error));

    // As used here: the first callback gets the round number n and saves, alternating between the
    // lists. The second callback loads the file after the round. It must see list A or list B,
    // never a mix or a partial list.
    const KillRounds rounds = KillWhileSaving(
        target, 60,
        [&](int n) {
            int failed = 0;
            // The error code is ignored because the process doing the save may be killed before it
            // returns.
            lists[n % 2].Save(target, failed);
        },
        [&] {
            LABEL_REPORT_LIST loaded;
            loaded.Load(target);
            const Entries entries = EntriesOf(loaded);
            EXPECT_TRUE(entries == EntriesOf(lists[0]) || entries == EntriesOf(lists[1]))
                << entries.size() << " entries";
        });
    // MidSave > 0 shows at least one kill landed during a save, so the check above really saw
    // interrupted saves. MostLeftovers ≤ 1 bounds the leftover files any round produced.
    EXPECT_GT(rounds.MidSave, 0);
    EXPECT_LE(rounds.MostLeftovers, 1);
    // An uninterrupted save afterwards must succeed and leave no *.tmp file in the folder,
    // including any left by killed saves.
    EXPECT_TRUE(lists[1].Save(target, error));
    EXPECT_TRUE(QDir(Dir.path()).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

} // namespace
} // namespace velt
