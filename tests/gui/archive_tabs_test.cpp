// The daily and monthly archive tabs: the view fed by hand, and whole reads and exports
// against a simulated board on a loopback TCP port.
#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "board/board_simulator.h"
#include "gui_fixture.h"
#include "link/brn_thread.h"
#include "platform/clock.h"
#include "ui/tabs/archive_tab.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace velt {
namespace {

constexpr int WaitMs = 10000;

QStringList ItemTexts(const QTreeWidget* list, int row) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column) {
        texts << list->topLevelItem(row)->text(column);
    }
    return texts;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs the tab's "Экспорт в CSV файл ..." and answers the save dialog with `typed`.
void ExportCsv(TArchiveTab* tab, const QString& typed) {
    OnNextModal([typed](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->objectName(), "SaveDialogCsv");
        files->selectFile(typed);
        dialog->accept(); // QFileDialog::accept, through the public base
    });
    tab->pmCsv->trigger();
}

// A window whose worker has ended at once (no port): the dispatcher is fed by hand.
class ArchiveView : public testing::Test {
protected:
    TempDataFolder Folder;
    TFormBrnMain Window;
    QTemporaryDir Out;

    void Feed(const std::string& answer) { Window.SyncAnswer(true, Answer("@X?", answer)); }
};

TEST_F(ArchiveView, EachAnswerAddsAnItemAndFindsItsRecordByNumber) {
    Feed("$DR0=763776000,C=12,T=-5,P=3,S=33");
    Feed("$DR3=5184000,C=7");
    Feed("$DR3=31622400,S=65535,T=100");
    Feed("$MR0=0,C=1,T=0,S=448");

    const QTreeWidget* daily = Window.ListViewDA;
    ASSERT_EQ(daily->topLevelItemCount(), 3);
    EXPECT_EQ(ItemTexts(daily, 0),
              (QStringList{"1.", "15.03.2024", "00:00", "120", "-0.5", "K----L---"}));
    EXPECT_EQ(ItemTexts(daily, 1), (QStringList{"4.", "01.03.2000", "00:00", "70", "", "-"}));
    EXPECT_EQ(ItemTexts(daily, 2),
              (QStringList{"4.", "01.01.2001", "00:00", "", "10.0", "KOQSULEAM"}));
    EXPECT_EQ(Window.ArchiveDA->Model().Records().Count(), 2);
    EXPECT_EQ(daily->toolTip().toStdString(), ArchiveEventsLegend());
    ASSERT_EQ(Window.ListViewMA->topLevelItemCount(), 1);
    EXPECT_EQ(ItemTexts(Window.ListViewMA, 0),
              (QStringList{"1.", "01.01.2000", "00:00", "10", "0.0", "---------"}));
}

TEST_F(ArchiveView, ReadWithoutABoardClearsTheViewAndSendsNothing) {
    Feed("$DA=5");
    Feed("$DR0=0");
    ASSERT_EQ(Window.LabelDACount->text(), "5");
    Window.ArchiveDA->ButtonRead->click();
    EXPECT_EQ(Window.ListViewDA->topLevelItemCount(), 0);
    EXPECT_TRUE(Window.ArchiveDA->ProgressBar->isHidden());
    EXPECT_FALSE(Window.ArchiveDA->Model().Progress().Active());
}

TEST_F(ArchiveView, BoardResetForgetsCountsAndRecordsButKeepsTheViews) {
    Feed("$DA=5");
    Feed("$MA=2");
    Feed("$DR0=0,C=1");
    Window.ResetBoardView();
    EXPECT_EQ(Window.LabelDACount->text(), "");
    EXPECT_EQ(Window.LabelMACount->text(), "");
    EXPECT_EQ(Window.ArchiveDA->Model().Count(), 0);
    EXPECT_EQ(Window.ListViewDA->topLevelItemCount(), 1);

    ExportCsv(Window.ArchiveDA, Out.filePath("empty"));
    EXPECT_EQ(FileBytes(Out.filePath("empty.csv")),
              QByteArray("N;Date;Time;Counter;Temperature;PCorr;State;\r\n"));
}

TEST_F(ArchiveView, CancelledSaveDialogWritesNothing) {
    Feed("$DR0=0,C=1");
    OnNextModal([](QDialog* dialog) { dialog->reject(); });
    Window.ArchiveDA->pmCsv->trigger();
    EXPECT_TRUE(QDir(Out.path()).isEmpty());
}

// Real ticks and sleeps, a fixed calendar: the simulated board's archives end on the
// same day on every run.
class FixedDateClock : public Clock {
public:
    FixedDateClock() { InstallClock(this); }
    ~FixedDateClock() override { InstallClock(nullptr); }
    uint32_t TickCount() override { return SystemClock().TickCount(); }
    uint64_t MicroTicks() override { return SystemClock().MicroTicks(); }
    void Sleep(uint32_t ms) override { SystemClock().Sleep(ms); }
    LocalDateTime Now() override { return {2024, 3, 15, 10, 30, 0}; }
};

BoardOptions SmallArchives() {
    BoardOptions options;
    options.IdleTimeoutS = 0;
    options.Daily = 8;
    options.Monthly = 5;
    return options;
}

// Installed before the board starts, so that it builds its archives on the fixed date. A
// member, not a base: the simulator's thread calls it while the test's constructors still run.
struct WithFixedDate {
    FixedDateClock Date;
};

class ArchiveSession : public testing::Test, private WithFixedDate, protected SimulatedBench {
protected:
    explicit ArchiveSession(BoardOptions options = SmallArchives()) : SimulatedBench(options) {
        Window->show();
    }

    bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, WaitMs);
    }
    bool Online() {
        return WaitFor([this] {
            return Window->Worker()->Ready && !RowEdit(Window.get(), "FrameSP")->text().isEmpty();
        });
    }
    // Opens the tab and waits for the board's count.
    bool ShowTab(TArchiveTab* tab, const QString& count) {
        Window->PageControl1->setCurrentWidget(tab);
        return WaitFor([&] { return tab->LabelCount->text() == count; });
    }
    QStringList DebugRequests(const QString& prefix) const {
        QStringList lines;
        for (int i = 0; i < Window->ListBoxDebug->count(); ++i) {
            const QString line = Window->ListBoxDebug->item(i)->text();
            if (line.startsWith(prefix)) {
                lines << line;
            }
        }
        return lines;
    }

    QTemporaryDir Out;
};

struct ArchiveCase {
    const char* Name;
    bool Daily;
    const char* Count;
    const char* RequestWord;
    const char* ExpectedFile;
};

class ArchiveReads : public ArchiveSession, public testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveReads, ReadFillsTheListInOrderAndExportsIt) {
    const ArchiveCase& c = GetParam();
    ASSERT_TRUE(Online());
    TArchiveTab* tab = c.Daily ? Window->ArchiveDA : Window->ArchiveMA;
    ASSERT_TRUE(ShowTab(tab, c.Count));
    Window->ListBoxDebug->clear();

    tab->ButtonRead->click();
    EXPECT_TRUE(tab->ProgressBar->isVisible());
    EXPECT_TRUE(tab->ButtonBreak->isVisible());
    ASSERT_TRUE(WaitFor([&] { return tab->ProgressBar->isHidden(); }));

    const int count = QString(c.Count).toInt();
    QStringList requests;
    QStringList captions;
    for (int n = 0; n < count; ++n) {
        requests << QStringLiteral("<@%1%2?").arg(c.RequestWord).arg(n);
        captions << QStringLiteral("%1.").arg(n + 1);
    }
    EXPECT_EQ(DebugRequests(QStringLiteral("<@") + c.RequestWord), requests);
    ASSERT_EQ(tab->ListView->topLevelItemCount(), count);
    QStringList shown;
    for (int n = 0; n < count; ++n) {
        shown << tab->ListView->topLevelItem(n)->text(0);
    }
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(tab->LabelProgress->text(), QStringLiteral("Получено записей: %1 из %1").arg(count));
    EXPECT_TRUE(tab->ButtonBreak->isHidden());

    ExportCsv(tab, Out.filePath("archive"));
    EXPECT_EQ(FileBytes(Out.filePath("archive.csv")),
              FileBytes(QStringLiteral(GUI_TEST_DATA "/") + c.ExpectedFile));
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, ArchiveReads,
    testing::Values(ArchiveCase{"Daily", true, "8", "DR", "archive_daily.csv"},
                    ArchiveCase{"Monthly", false, "5", "MR", "archive_monthly.csv"}),
    [](const testing::TestParamInfo<ArchiveCase>& info) { return info.param.Name; });

// A long archive on a slow line, so that the read is still running when it is cancelled.
BoardOptions LongSlowArchive() {
    BoardOptions options = SmallArchives();
    options.Daily = 400;
    options.Baud = 19200;
    return options;
}

class LongArchiveSession : public ArchiveSession {
protected:
    LongArchiveSession() : ArchiveSession(LongSlowArchive()) {}
};

TEST_F(LongArchiveSession, ProgressShowsWhileRecordsArriveAndBreakEndsTheRead) {
    ASSERT_TRUE(Online());
    TArchiveTab* tab = Window->ArchiveDA;
    ASSERT_TRUE(ShowTab(tab, "400"));
    tab->ButtonRead->click();
    ASSERT_TRUE(WaitFor([&] { return tab->ProgressBar->value() >= 5; }));
    EXPECT_EQ(tab->ProgressBar->maximum(), 400);
    EXPECT_TRUE(tab->LabelProgress->text().endsWith(QStringLiteral(" из 400")));

    tab->ButtonBreak->click();
    const int atBreak = tab->ListView->topLevelItemCount();
    EXPECT_TRUE(tab->ButtonBreak->isHidden());
    // The few requests already queued still end; then nothing more is asked.
    ASSERT_TRUE(WaitFor([&] { return tab->ProgressBar->isHidden(); }));
    const int atEnd = tab->ListView->topLevelItemCount();
    EXPECT_LE(atEnd, atBreak + 4);
    QTest::qWait(200);
    EXPECT_EQ(tab->ListView->topLevelItemCount(), atEnd);
    EXPECT_TRUE(tab->LabelProgress->text().endsWith(QStringLiteral(", чтение прервано")));
}

TEST_F(LongArchiveSession, BoardLeavingMidReadEndsTheRead) {
    ASSERT_TRUE(Online());
    TArchiveTab* tab = Window->ArchiveDA;
    ASSERT_TRUE(ShowTab(tab, "400"));
    tab->ButtonRead->click();
    ASSERT_TRUE(WaitFor([&] { return tab->ProgressBar->value() >= 3; }));
    Board.Command("disconnect");
    ASSERT_TRUE(WaitFor([&] { return !Window->Worker()->Ready; }));
    EXPECT_TRUE(tab->ProgressBar->isHidden());
    EXPECT_FALSE(tab->Model().Progress().Active());
    EXPECT_EQ(tab->LabelCount->text(), "");
}

} // namespace
} // namespace velt
