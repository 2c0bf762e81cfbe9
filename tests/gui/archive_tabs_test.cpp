// The daily and monthly archive tabs: the view and its chart fed by hand, and whole reads
// and exports against a simulated board on a loopback TCP port.
#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "board/board_simulator.h"
#include "gui_fixture.h"
#include "link/brn_thread.h"
#include "platform/clock.h"
#include "ui/dialogs/skin_manager.h"
#include "ui/tabs/archive_tab.h"

#include <QAbstractAxis>
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>
#include <algorithm>
#include <cstdlib>
#include <map>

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

// An archive tab's controls, found by their names.
struct ArchiveControls {
    QLabel* Count;
    QLabel* Progress;
    QProgressBar* Bar;
    QPushButton* Read;
    QPushButton* Break;
    QTreeWidget* List;
    QAction* Csv;
};

ArchiveControls Controls(TArchiveTab* tab) {
    const QString suffix = tab->objectName().right(2); // "DA" or "MA"
    const auto name = [&](const char* pattern) { return QString::fromLatin1(pattern).arg(suffix); };
    return {Child<QLabel>(tab, name("Label%1Count")),
            Child<QLabel>(tab, name("Label%1Progress")),
            Child<QProgressBar>(tab, name("ProgressBar%1")),
            Child<QPushButton>(tab, name("ButtonRead%1")),
            Child<QPushButton>(tab, name("ButtonBreak%1")),
            Child<QTreeWidget>(tab, name("ListView%1")),
            Child<QAction>(tab, suffix == "DA" ? "pmDaCsv" : "pmMaCsv")};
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
    Controls(tab).Csv->trigger();
}

// The series of an archive tab's chart, found by the view's object name.
struct ArchiveChart {
    QBarSet* Bars = nullptr;
    QLineSeries* Temperature = nullptr;
    QScatterSeries* Events = nullptr;
    QCategoryAxis* Dates = nullptr;
    QValueAxis* Litres = nullptr;

    explicit ArchiveChart(QObject* root, const char* name) {
        QChartView* view = Child<QChartView>(root, name);
        if (!view) {
            return;
        }
        for (QAbstractSeries* series : view->chart()->series()) {
            if (auto* bars = qobject_cast<QBarSeries*>(series)) {
                Bars = bars->barSets().value(0);
                Dates = qobject_cast<QCategoryAxis*>(bars->attachedAxes().value(0));
                Litres = qobject_cast<QValueAxis*>(bars->attachedAxes().value(1));
            } else if (auto* events = qobject_cast<QScatterSeries*>(series)) {
                Events = events;
            } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
                Temperature = line;
            }
        }
    }
    // The date labels by the bar they stand under; as many as there is room for.
    std::map<int, QString> Labels() const {
        std::map<int, QString> labels;
        for (const QString& label : Dates->categoriesLabels()) {
            labels[static_cast<int>(Dates->endValue(label))] = label;
        }
        return labels;
    }
    QList<qreal> Values() const {
        QList<qreal> values;
        for (int i = 0; i < Bars->count(); ++i) {
            values << Bars->at(i);
        }
        return values;
    }
};

// A window whose worker has ended at once (no port): the dispatcher is fed by hand.
class ArchiveView : public testing::Test {
protected:
    TArchiveTab* Daily() { return Child<TArchiveTab>(&Window, "TabSheetDA"); }

    TempDataFolder Folder;
    TFormBrnMain Window;
    QTemporaryDir Out;

    void Feed(const std::string& answer) {
        const AskerSet asker = answer.compare(1, 1, "D") == 0 ? AskerArchiveDay : AskerArchiveMonth;
        Window.SyncAnswer(true, Answer("@X?", answer, asker));
    }
};

// One item per record, as the export writes them: a second answer for a record updates its
// item with the record as it stands (fields the answer lacks keep their values).
TEST_F(ArchiveView, EachRecordHasOneItemUpdatedByItsLaterAnswers) {
    Feed("$DR0=763776000,C=12,T=-5,P=3,S=33");
    Feed("$DR3=5184000,C=7");
    Feed("$DR3=31622400,S=65535,T=100");
    Feed("$MR0=0,C=1,T=0,S=448");

    const QTreeWidget* daily = Child<QTreeWidget>(&Window, "ListViewDA");
    ASSERT_EQ(daily->topLevelItemCount(), 2);
    EXPECT_EQ(ItemTexts(daily, 0),
              (QStringList{"1.", "15.03.2024", "00:00", "120", "-0.5", "K----L---"}));
    EXPECT_EQ(ItemTexts(daily, 1),
              (QStringList{"4.", "01.01.2001", "00:00", "70", "10.0", "KOQSULEAM"}));
    EXPECT_EQ(Daily()->Model().Records().Count(), 2);
    EXPECT_EQ(daily->toolTip().toStdString(), ArchiveEventsLegend());
    ASSERT_EQ(Child<QTreeWidget>(&Window, "ListViewMA")->topLevelItemCount(), 1);
    EXPECT_EQ(ItemTexts(Child<QTreeWidget>(&Window, "ListViewMA"), 0),
              (QStringList{"1.", "01.01.2000", "00:00", "10", "0.0", "---------"}));
}

TEST_F(ArchiveView, ChartFollowsTheListAndMarksWhatIsWrong) {
    Feed("$DR0=763776000,C=12,T=-5,S=32"); // "L" alone is no event
    Feed("$DR1=763862400,C=10,T=15,S=33"); // backwards, "K"
    Feed("$DR2=763948800,C=15,T=20");
    Feed("$DR4=764121600,C=16,T=0");    // record 3 missing
    Feed("$DR5=764208000,C=99999,T=0"); // more than a meter passes in a day

    const ArchiveChart chart(&Window, "ChartViewDA");
    ASSERT_TRUE(chart.Bars && chart.Temperature && chart.Events && chart.Dates);
    EXPECT_EQ(chart.Values(), (QList<qreal>{-20, 50, 10, 999830}));
    QList<int> marked = chart.Bars->selectedBars();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (QList<int>{0, 2, 3}));
    const QStringList dates{"16.03.2024", "17.03.2024", "19.03.2024", "20.03.2024"};
    const std::map<int, QString> labels = chart.Labels();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.begin()->first, 0);
    for (const auto& [bar, label] : labels) {
        EXPECT_EQ(label, dates.value(bar)) << bar;
    }
    ASSERT_EQ(chart.Temperature->count(), 5);
    EXPECT_EQ(chart.Temperature->at(0), QPointF(-0.5, -0.5));
    EXPECT_EQ(chart.Temperature->at(1), QPointF(0.5, 1.5));
    ASSERT_EQ(chart.Events->count(), 1);
    EXPECT_EQ(chart.Events->at(0), chart.Temperature->at(1));
    // The monthly chart has nothing of it.
    EXPECT_EQ(ArchiveChart(&Window, "ChartViewMA").Bars->count(), 0);

    // A record read again changes the bars beside it.
    Feed("$DR1=763862400,C=13,T=15,S=33");
    EXPECT_EQ(chart.Values(), (QList<qreal>{10, 20, 10, 999830}));
    EXPECT_EQ(chart.Temperature->count(), 5);

    // Another board's records start the chart again, with the list.
    Window.ResetBoardView();
    EXPECT_EQ(chart.Bars->count(), 0);
    EXPECT_EQ(chart.Temperature->count(), 0);
    EXPECT_TRUE(chart.Labels().empty());
    Feed("$DR7=764208000,C=1");
    Feed("$DR8=764208000,C=2"); // a date twice: the axis still gets a category per bar
    Feed("$DR9=764208000,C=3");
    EXPECT_EQ(chart.Labels(), (std::map<int, QString>{{0, "20.03.2024"}, {1, "20.03.2024 (10)"}}));
}

TEST_F(ArchiveView, ChartIsSavedAsPng) {
    Feed("$DR0=763776000,C=12,T=-5");
    Feed("$DR1=763862400,C=14,T=5");
    Window.resize(900, 600);
    Window.show();
    ShowTab(&Window, "TabSheetDA");
    auto* view = Child<QChartView>(&Window, "ChartViewDA");
    OnNextModal([this](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->objectName(), "SaveDialogPng");
        files->selectFile(Out.filePath("chart"));
        dialog->accept();
    });
    Child<QAction>(view, "pmDaChartPng")->trigger();
    const QImage image(Out.filePath("chart.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->size() * view->devicePixelRatio());
}

TEST_F(ArchiveView, ChartsFollowTheSkin) {
    Window.show();
    ShowTab(&Window, "TabSheetDA");
    auto* view = Child<QChartView>(&Window, "ChartViewDA");
    const auto lightness = [view] {
        return std::pair(view->chart()->backgroundBrush().color().lightness(),
                         view->chart()->axes().value(0)->labelsColor().lightness());
    };
    TSkinManager skins;
    ASSERT_TRUE(skins.ApplySkin("Graphite (internal)"));
    const auto [darkBackground, lightText] = lightness();
    EXPECT_LT(darkBackground, 100);
    EXPECT_GT(lightText, 150);
    ASSERT_TRUE(skins.ApplySkin(TSkinManager::InternalSkinName));
    const auto [lightBackground, darkText] = lightness();
    EXPECT_GT(lightBackground, 150);
    EXPECT_LT(darkText, 100);
}

// The share stored in the settings comes back when the tab is first shown; the operator's
// drag is stored and saved with the settings.
TEST(ArchiveSplit, RestoredAndRemembered) {
    TempDataFolder folder(std::string(TempDataFolder::DeadLinkIni) +
                          "[SplitterDA]\nChartShare=250\n");
    auto window = std::make_unique<TFormBrnMain>();
    window->resize(900, 700);
    window->show();
    ShowTab(window.get(), "TabSheetDA");
    auto* splitter = Child<QSplitter>(window.get(), "SplitterDA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return splitter->sizes().value(1) > 0; }));
    const auto share = [&] {
        const QList<int> sizes = splitter->sizes();
        return sizes.value(1) * 1000 / (sizes.value(0) + sizes.value(1));
    };
    EXPECT_NEAR(share(), 250, 15);

    QWidget* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(0, 100));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 100));
    const int dragged = share();
    ASSERT_GT(dragged, 300);
    window->close();
    window.reset();
    EXPECT_NE(folder.IniText().find("ChartShare=" + std::to_string(dragged)), std::string::npos)
        << folder.IniText();
}

// The records stay (a read keeps them by number), and so does their view.
TEST_F(ArchiveView, ReadWithoutABoardKeepsTheRecordsAndSendsNothing) {
    Feed("$DA=5");
    Feed("$DR0=0");
    ASSERT_EQ(Child<QLabel>(&Window, "LabelDACount")->text(), "5");
    Controls(Daily()).Read->click();
    EXPECT_EQ(Child<QTreeWidget>(&Window, "ListViewDA")->topLevelItemCount(), 1);
    EXPECT_EQ(Daily()->Model().Records().Count(), 1);
    EXPECT_TRUE(Controls(Daily()).Bar->isHidden());
    EXPECT_FALSE(Daily()->Model().Progress().Active());
}

// A board that left ("$EX=1") takes its records with it: its rows and its chart must
// not stay beside the next board's header, with an export that writes none of them.
TEST_F(ArchiveView, BoardResetForgetsCountsRecordsAndTheirView) {
    Feed("$DA=5");
    Feed("$MA=2");
    Feed("$DR0=0,C=1");
    Feed("$DR1=86400,C=2");
    Window.ResetBoardView();
    EXPECT_EQ(Child<QLabel>(&Window, "LabelDACount")->text(), "");
    EXPECT_EQ(Child<QLabel>(&Window, "LabelMACount")->text(), "");
    EXPECT_EQ(Daily()->Model().Count(), 0);
    EXPECT_EQ(Child<QTreeWidget>(&Window, "ListViewDA")->topLevelItemCount(), 0);
    EXPECT_EQ(ArchiveChart(&Window, "ChartViewDA").Bars->count(), 0);

    ExportCsv(Daily(), Out.filePath("empty"));
    EXPECT_EQ(FileBytes(Out.filePath("empty.csv")),
              QByteArray("N;Date;Time;Counter;Temperature;PCorr;State;\r\n"));
}

// Counters near 2^31 give ten-digit litres: the value axis keeps its labels short.
TEST_F(ArchiveView, ValueAxisReadableWithCountersNear2To31) {
    QValueAxis* litres = ArchiveChart(&Window, "ChartViewDA").Litres;
    ASSERT_TRUE(litres);
    Feed("$DR0=0,C=0");
    Feed("$DR1=86400,C=100");
    EXPECT_EQ(litres->labelFormat(), "%d");
    Feed("$DR2=172800,C=214748364");
    ASSERT_GT(litres->max(), 2e9);
    EXPECT_NE(litres->labelFormat(), "%d");
    const QString widest =
        QString::asprintf(litres->labelFormat().toLatin1().constData(), litres->max());
    EXPECT_LE(widest.size(), 7) << widest.toStdString();
}

TEST_F(ArchiveView, CancelledSaveDialogWritesNothing) {
    Feed("$DR0=0,C=1");
    OnNextModal([](QDialog* dialog) { dialog->reject(); });
    Controls(Daily()).Csv->trigger();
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
            return Window->Worker()->Ready() && !RowEdit(Window.get(), "FrameSP")->text().isEmpty();
        });
    }
    // Opens the tab and waits for the board's count.
    bool OpenArchive(TArchiveTab* tab, const QString& count) {
        Tabs(Window.get())->setCurrentWidget(tab);
        return WaitFor([&] { return Controls(tab).Count->text() == count; });
    }
    QStringList DebugRequests(const QString& prefix) const {
        QStringList lines;
        const auto* list = Child<QListWidget>(Window.get(), "ListBoxDebug");
        for (int i = 0; i < list->count(); ++i) {
            const QString line = list->item(i)->text();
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
    auto* tab = Child<TArchiveTab>(Window.get(), c.Daily ? "TabSheetDA" : "TabSheetMA");
    const ArchiveControls ui = Controls(tab);
    ASSERT_TRUE(OpenArchive(tab, c.Count));
    Child<QListWidget>(Window.get(), "ListBoxDebug")->clear();

    ui.Read->click();
    EXPECT_TRUE(ui.Bar->isVisible());
    EXPECT_TRUE(ui.Break->isVisible());
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->isHidden(); }));

    const int count = QString(c.Count).toInt();
    QStringList requests;
    QStringList captions;
    for (int n = 0; n < count; ++n) {
        requests << QStringLiteral("<@%1%2?").arg(c.RequestWord).arg(n);
        captions << QStringLiteral("%1.").arg(n + 1);
    }
    EXPECT_EQ(DebugRequests(QStringLiteral("<@") + c.RequestWord), requests);
    ASSERT_EQ(ui.List->topLevelItemCount(), count);
    QStringList shown;
    for (int n = 0; n < count; ++n) {
        shown << ui.List->topLevelItem(n)->text(0);
    }
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(ui.Progress->text(), QStringLiteral("Получено записей: %1 из %1").arg(count));
    EXPECT_TRUE(ui.Break->isHidden());

    // One bar per interval between neighbouring rows: the difference of their counters.
    const ArchiveChart chart(tab, c.Daily ? "ChartViewDA" : "ChartViewMA");
    ASSERT_TRUE(chart.Bars && chart.Temperature);
    QList<qreal> differences;
    for (int n = 1; n < count; ++n) {
        differences << ui.List->topLevelItem(n)->text(3).toDouble() -
                           ui.List->topLevelItem(n - 1)->text(3).toDouble();
    }
    EXPECT_EQ(chart.Values(), differences);
    EXPECT_TRUE(chart.Bars->selectedBars().isEmpty());
    EXPECT_EQ(chart.Temperature->count(), count);

    ExportCsv(tab, Out.filePath("archive"));
    EXPECT_EQ(FileBytes(Out.filePath("archive.csv")),
              FileBytes(QStringLiteral(GUI_TEST_DATA "/") + c.ExpectedFile));
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, ArchiveReads,
    testing::Values(ArchiveCase{"Daily", true, "8", "DR", "archive_daily.csv"},
                    ArchiveCase{"Monthly", false, "5", "MR", "archive_monthly.csv"}),
    [](const testing::TestParamInfo<ArchiveCase>& info) { return info.param.Name; });

// A longer daily archive, on a line paced at `Baud` when it is given.
template <uint32_t Daily, uint32_t Baud = 0> class DailyArchiveSession : public ArchiveSession {
protected:
    DailyArchiveSession() : ArchiveSession(Options()) {}
    static BoardOptions Options() {
        BoardOptions options = SmallArchives();
        options.Daily = Daily;
        options.Baud = Baud;
        return options;
    }
};

// A long archive on a slow line, so that the read is still running when it is cancelled.
using LongArchiveSession = DailyArchiveSession<400, 19200>;

TEST_F(LongArchiveSession, ProgressShowsWhileRecordsArriveAndBreakEndsTheRead) {
    ASSERT_TRUE(Online());
    TArchiveTab* tab = Child<TArchiveTab>(Window.get(), "TabSheetDA");
    const ArchiveControls ui = Controls(tab);
    ASSERT_TRUE(OpenArchive(tab, "400"));
    ui.Read->click();
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->value() >= 5; }));
    EXPECT_EQ(ui.Bar->maximum(), 400);
    // The chart fills while the read runs, not only after it.
    const ArchiveChart chart(tab, "ChartViewDA");
    ASSERT_TRUE(WaitFor([&] { return chart.Bars->count() > 0; }));
    EXPECT_TRUE(tab->Model().Progress().Active());
    EXPECT_TRUE(ui.Progress->text().endsWith(QStringLiteral(" из 400")));

    ui.Break->click();
    const int atBreak = ui.List->topLevelItemCount();
    EXPECT_TRUE(ui.Break->isHidden());
    // The requests queued ahead are gone from the worker's queue at once: only the one on
    // the wire and answers already handed over still end; then nothing more is asked.
    EXPECT_TRUE(Window->Worker()->DropBulkExchanges("@DR").empty());
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->isHidden(); }));
    const int atEnd = ui.List->topLevelItemCount();
    EXPECT_LE(atEnd, atBreak + 4);
    QTest::qWait(200);
    EXPECT_EQ(ui.List->topLevelItemCount(), atEnd);
    EXPECT_TRUE(ui.Progress->text().endsWith(QStringLiteral(", чтение прервано")));
    EXPECT_EQ(chart.Bars->count(), atEnd - 1);
}

// Sixty days as the simulator makes them: nothing marked but events; the README's picture.
using SixtyDaysSession = DailyArchiveSession<60>;

TEST_F(SixtyDaysSession, ChartOfAWholeRead) {
    Window->resize(1000, 640);
    ASSERT_TRUE(Online());
    TArchiveTab* tab = Child<TArchiveTab>(Window.get(), "TabSheetDA");
    const ArchiveControls ui = Controls(tab);
    ASSERT_TRUE(OpenArchive(tab, "60"));
    ui.Read->click();
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->isHidden(); }));
    const ArchiveChart chart(tab, "ChartViewDA");
    EXPECT_EQ(chart.Bars->count(), 59);
    EXPECT_TRUE(chart.Bars->selectedBars().isEmpty());
    int withEvents = 0;
    for (int n = 0; n < 60; ++n) {
        withEvents += !ui.List->topLevelItem(n)->text(5).remove('L').remove('-').isEmpty();
    }
    EXPECT_EQ(chart.Events->count(), withEvents);
    if (const char* folder = std::getenv("VELT_SCREENSHOTS")) {
        QTest::qWait(50); // the chart lays its axes out after the last records
        EXPECT_TRUE(tab->grab().save(QDir(folder).filePath("archive_chart.png")));
    }
}

// A board reset mid-read forgets the read at once: nothing queued ahead is sent, only the
// request already on the wire still ends.
TEST_F(LongArchiveSession, BoardResetMidReadDropsTheRequestsQueuedAhead) {
    ASSERT_TRUE(Online());
    TArchiveTab* tab = Child<TArchiveTab>(Window.get(), "TabSheetDA");
    const ArchiveControls ui = Controls(tab);
    ASSERT_TRUE(OpenArchive(tab, "400"));
    ui.Read->click();
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->value() >= 3; }));
    Window->ResetBoardView();
    EXPECT_FALSE(tab->Model().Progress().Active());
    EXPECT_TRUE(ui.Bar->isHidden());
    EXPECT_TRUE(Window->Worker()->DropBulkExchanges("@DR").empty());
    QTest::qWait(300);
    const qsizetype sent = DebugRequests("<@DR").size();
    QTest::qWait(300);
    EXPECT_EQ(DebugRequests("<@DR").size(), sent);
}

TEST_F(LongArchiveSession, BoardLeavingMidReadEndsTheRead) {
    ASSERT_TRUE(Online());
    TArchiveTab* tab = Child<TArchiveTab>(Window.get(), "TabSheetDA");
    const ArchiveControls ui = Controls(tab);
    ASSERT_TRUE(OpenArchive(tab, "400"));
    ui.Read->click();
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->value() >= 3; }));
    Board.Command("disconnect");
    ASSERT_TRUE(WaitFor([&] { return !Window->Worker()->Ready(); }));
    ASSERT_TRUE(WaitFor([&] { return ui.Bar->isHidden(); }));
    EXPECT_FALSE(tab->Model().Progress().Active());
    EXPECT_EQ(ui.Count->text(), "");
}

} // namespace
} // namespace velt
