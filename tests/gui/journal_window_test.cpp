// The verdict journal in the window against prodserver and the simulated board: a
// verdict kept while the server is down and sent when it is back, a refusal sent again,
// the board's history line, the Journal tab's marks and its CSV export.
#include "journal/journal_period.h"
#include "journal/verdict_recorder.h"
#include "labels/label_report_list.h"
#include "records_fixture.h"
#include "small_tmpfs.h"
#include "storage/app_folders.h"
#include "ui/common/amber.h"
#include "ui/common/csv_export.h"
#include "ui/common/journal_hub.h"
#include "ui/common/settings_access.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>

namespace velt {
namespace {

// The sender's first pause after a failure is 5 s; a pass comes well within this.
constexpr int SenderWaitMs = 30000;
constexpr int StateColumn = 5;

class JournalWindow : public RecordsWindow {
protected:
    TJournalHub& Hub() const { return *Window->findChild<TJournalHub*>(); }
    QLabel* Unsent() const { return Child<QLabel>(Window.get(), "LabelUnsent"); }
    QTreeWidget* Rows() const { return Child<QTreeWidget>(Window.get(), "ListViewJournal"); }

    // Records the verdict on `serial` and returns the boxes it showed, `count` of them.
    std::vector<Shown> Record(const char* serial, int item, const QString& fault, size_t count) {
        RowEdit(Window.get(), "FrameSN")->setText(serial);
        PickVerdict(item);
        Faults()->setEditText(fault);
        ModalScript boxes;
        AwaitRecorded(boxes, count);
        return boxes.Seen;
    }
    // The Journal tab's send-state column, row by row; the tab is shown first, since the
    // window shows the Setup tab whenever the board link resets.
    std::vector<QString> States() {
        OpenJournalTab();
        std::vector<QString> states;
        for (int i = 0; i < Rows()->topLevelItemCount(); ++i) {
            states.push_back(Rows()->topLevelItem(i)->text(StateColumn));
        }
        return states;
    }
    std::vector<QString> Marks() const {
        auto* list = Child<QListWidget>(Window.get(), "ListJournalMarks");
        std::vector<QString> marks;
        for (int i = 0; i < list->count(); ++i) {
            marks.push_back(list->item(i)->text());
        }
        return marks;
    }
    void OpenJournalTab() { ShowTab(Window.get(), "TabSheetJournal"); }
    size_t ServerLogSize(const std::string& serial) const {
        ProductionDb db;
        EXPECT_TRUE(db.Open(DbFile()));
        const auto log = db.Log(serial);
        return log ? log->size() : 0;
    }
};

TEST_F(JournalWindow, VerdictKeptWhileTheServerIsDownIsSentWhenItStarts) {
    StartServer();
    const int port = Server.Port();
    Open("FIO=Оператор\n");
    EXPECT_TRUE(Unsent()->isHidden());
    Server.Stop();

    const std::vector<Shown> boxes = Record("10250001", 0, {}, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_EQ(boxes[0].Text, SavedForLaterText);
    EXPECT_EQ(Panel(), NoVerdict);
    EXPECT_FALSE(Unsent()->isHidden());
    EXPECT_EQ(Unsent()->text(), "Не отправлено: 1");
    EXPECT_TRUE(Unsent()->styleSheet().contains(AmberColor));

    // The counter opens the journal.
    QTest::mouseClick(Unsent(), Qt::LeftButton);
    EXPECT_EQ(Tabs(Window.get())->currentWidget()->objectName(), "TabSheetJournal");
    EXPECT_EQ(States(), std::vector<QString>{"в очереди"});

    StartServer({"--port", std::to_string(port)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Unsent()->isHidden(); }, SenderWaitMs));
    EXPECT_EQ(States(), std::vector<QString>{"отправлено"});
    EXPECT_EQ(AddLogs(), std::vector<std::string>{EncodeForm({{"cmd", "addlog"},
                                                              {"devtype", "VELT"},
                                                              {"serial", "10250001"},
                                                              {"comment", "Плата исправна"},
                                                              {"result", "0"},
                                                              {"fio", "Оператор"}})});
    EXPECT_EQ(ServerLogSize("10250001"), 1u);
}

TEST_F(JournalWindow, RefusedVerdictIsMarkedAndSentAgainOnceTheSettingsAreFixed) {
    StartServer();
    Open("ServerPassword=wrong\n");
    const std::vector<Shown> boxes = Record("10250001", 1, "Батарея", 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].Text.startsWith("Ошибка:\n\"HTTP/1.1 401")) << boxes[0].Text.toStdString();
    EXPECT_EQ(boxes[1].Caption, "Ошибка");
    EXPECT_EQ(boxes[1].Text, "Ошибка 401");
    // A refused verdict does not wait: the operator resends it.
    EXPECT_TRUE(Unsent()->isHidden());

    OpenJournalTab();
    EXPECT_EQ(States(), std::vector<QString>{"отклонено"});
    auto* resend = Child<QPushButton>(Window.get(), "ButtonJournalResend");
    EXPECT_FALSE(resend->isEnabled());
    Rows()->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(resend->isEnabled());

    WriteIniText(SetupSection, KeyServerPassword, QString::fromLatin1(DefaultServerPassword));
    resend->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return States() == std::vector<QString>{"отправлено"}; },
                                SenderWaitMs));
    EXPECT_EQ(ServerLogSize("10250001"), 1u);
}

// The line appears as soon as the board's serial number is known; the journal's own
// entries count too, marked when the server does not have them yet.
// A journal cut short: set aside at start, its unsent verdicts in the new one,
// the operator told once with the file's name. The picture of the notice for the README
// comes from here with VELT_SCREENSHOT_DIR set.
TEST_F(JournalWindow, DamagedJournalIsSetAsideAndTheOperatorToldOnce) {
    // No server: the verdicts carried over stay queued.
    BeforeWindow = [] {
        Journal journal;
        ASSERT_TRUE(journal.Open(DataFolder() + JournalFileName));
        VerdictEntry entry;
        entry.Text = "Плата исправна";
        for (const char* serial : {"10250001", "10250002"}) {
            entry.Serial = serial;
            ASSERT_NE(journal.AddVerdict(entry), 0);
        }
        journal.Close();
        // Cut short in its last page: the verdicts' pages stay readable.
        const std::string file = DataFolder() + JournalFileName;
        WriteWholeFile(file, ReadWholeFile(file).substr(0, QFileInfo(file.c_str()).size() - 5000));
    };
    QString notice;
    OnNextModal([&notice](QDialog* box) {
        notice = Child<QLabel>(box, "Panel1")->text();
        if (const QString shots = qEnvironmentVariable("VELT_SCREENSHOT_DIR"); !shots.isEmpty()) {
            EXPECT_TRUE(box->grab().save(QDir(shots).filePath("journal_set_aside.png")));
        }
        Child<QPushButton>(box, "sBitBtn")->click();
    });
    Open("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isEmpty(); }, WaitMs));
    const QStringList damaged =
        QDir(QString::fromStdString(DataFolder())).entryList({"Journal.damaged-*.sqlite"});
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(notice.contains("«" + damaged.front() + "»")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("перенесено неотправленных записей: 2")) << notice.toStdString();
    EXPECT_EQ(Unsent()->text(), "Не отправлено: 2");
    EXPECT_TRUE(Child<QLabel>(Window.get(), "LabelJournalOff")->isHidden());

    // The next start finds the new journal whole and says nothing.
    Window.reset();
    ModalScript boxes;
    Window = std::make_unique<CountingWindow>();
    QTest::qWait(200);
    EXPECT_TRUE(boxes.Seen.empty());
}

// With no journal that can be written, "Записать" reaches the server directly and says
// the journal is off; the status bar shows it until a journal can be written again.
TEST_F(JournalWindow, NoWritableJournalRecordsDirectly) {
    StartServer();
    // A folder where the journal's file should be: nothing can open it.
    BeforeWindow = [] { QDir().mkdir(QString::fromStdString(DataFolder() + JournalFileName)); };
    {
        ModalScript startBoxes;
        Open("FIO=Оператор\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !startBoxes.Seen.empty(); }, WaitMs));
        EXPECT_TRUE(startBoxes.Seen[0].Text.contains(
            "Журнал не открыт: файл журнала нельзя открыть для записи."))
            << startBoxes.Seen[0].Text.toStdString();
    }
    auto* off = Child<QLabel>(Window.get(), "LabelJournalOff");
    EXPECT_FALSE(off->isHidden());
    EXPECT_EQ(off->text(), "Журнал отключён");

    std::vector<Shown> boxes = Record("10250001", 0, {}, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QString::fromUtf8(RecordedText) + "\n" + JournalOffText +
                                 "\nПричина: файл журнала нельзя открыть для записи");
    EXPECT_EQ(ServerLogSize("10250001"), 1u);
    EXPECT_FALSE(off->isHidden());

    // The folder is gone: the next verdict is journaled and the mark goes.
    QDir().rmdir(QString::fromStdString(DataFolder() + JournalFileName));
    boxes = Record("10250002", 0, {}, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, RecordedText);
    EXPECT_TRUE(off->isHidden());
    EXPECT_EQ(States(), std::vector<QString>{"отправлено"});
}

// A disk that fills while the window runs: "Записать" still reaches the server, directly,
// and says the journal is off; the close says why the settings were not saved and saves
// them once there is room.
TEST_F(JournalWindow, FullDiskRecordsDirectlyAndSavesAtCloseOnceThereIsRoom) {
    VELT_SMALL_TMPFS_OR_SKIP(disk, 2 * 1024 * 1024);
    StartServer();
    BeforeWindow = [&] {
        const std::string ini = Folder->IniText();
        setenv("XDG_DATA_HOME", disk.Path().c_str(), 1);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk.File("VeltMaster"))));
        WriteWholeFile(disk.File("VeltMaster/VeltMaster.ini"), ini);
        SetDataFolder(GetDataFolder("VeltMaster"));
    };
    Open("FIO=Оператор\n");
    ASSERT_EQ(DataFolder(), disk.File("VeltMaster/"));
    auto* off = Child<QLabel>(Window.get(), "LabelJournalOff");
    EXPECT_TRUE(off->isHidden());

    disk.Fill();
    // The journal's WAL may take a few more before the disk tells.
    std::vector<Shown> boxes;
    std::string serial;
    for (int i = 0; i < 50 && off->isHidden(); ++i) {
        serial = std::to_string(10250001 + i);
        boxes = Record(serial.c_str(), 0, {}, 1);
        ASSERT_EQ(boxes.size(), 1u);
    }
    ASSERT_FALSE(off->isHidden());
    EXPECT_EQ(boxes[0].Text, QString::fromUtf8(RecordedText) + "\n" + JournalOffText +
                                 "\nПричина: на диске нет свободного места");
    EXPECT_TRUE(off->toolTip().endsWith("на диске нет свободного места"));
    EXPECT_EQ(ServerLogSize(serial), 1u);

    QString reason;
    OnNextModal([&](QDialog* box) {
        reason = qobject_cast<QMessageBox*>(box)->text();
        disk.Free();
        Child<QAbstractButton>(box, "ButtonRetry")->click();
    });
    Window.reset();
    EXPECT_TRUE(reason.contains("На диске нет свободного места")) << reason.toStdString();
    EXPECT_NE(ReadWholeFile(disk.File("VeltMaster/VeltMaster.ini")).find("FIO=Оператор"),
              std::string::npos);
}

// The archive, database and journal tabs export through one helper (their files are
// pinned by their own tests): a file that was not written is told the same way for all.
TEST(CsvExport, WritesTheChosenFileOrSaysItWasNot) {
    TempFolder work;
    QWidget owner;
    const QString file = QString::fromStdString(work.File("Архив.csv"));
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written);
        ModalScript dialogs(false, file);
        std::string asked;
        const QString result = ExportCsvFile(&owner, [&](const std::string& name) {
            asked = name;
            return written;
        });
        EXPECT_EQ(asked, work.File("Архив.csv"));
        EXPECT_EQ(result, written ? file : QString());
        ASSERT_EQ(dialogs.Seen.size(), written ? 1u : 2u);
        EXPECT_EQ(dialogs.Seen[0].Text, "SaveDialogCsv");
        if (!written) {
            EXPECT_EQ(dialogs.Seen[1].Caption, "Экспорт в CSV");
            EXPECT_EQ(dialogs.Seen[1].Text, "Не удалось записать файл " + file);
        }
    }
}

TEST_F(JournalWindow, HistoryLineShowsTheBoardsLog) {
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, int>> Log; // text, code at 12.03.2024 10:15
        const char* Line;
        bool Amber;
    } cases[] = {
        {"no entries", {}, "История: 0 записей", false},
        {"last one faulty",
         {{"Плата исправна", 0}, {"Нет связи с GSM", 1}},
         "История: 2 записей, последняя 12.03.2024 10:16 — Нет связи с GSM",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            ProductionDb db;
            ASSERT_TRUE(db.Open(DbFile()));
            int minute = 15;
            for (const auto& [text, code] : c.Log) {
                ASSERT_TRUE(db.AddLog("10250001", "12.03.2024 10:" + std::to_string(minute++), text,
                                      code, "Оператор"));
            }
        }
        StartServer();
        Open("FIO=Оператор\nAutoDisconnect=0\n", true);
        auto* line = Child<QLabel>(Window.get(), "LabelHistory");
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->text() == c.Line; }, WaitMs))
            << line->text().toStdString();
        EXPECT_EQ(line->styleSheet().contains(AmberColor), c.Amber);
        EXPECT_EQ(line->contentsMargins().left(),
                  Child<QWidget>(Window.get(), "sPanel7")->layout()->contentsMargins().left());
        EXPECT_GT(line->contentsMargins().left(), 0);

        if (c.Log.empty()) {
            // Recorded while the server is down: known to the journal only.
            Server.Stop();
            ASSERT_EQ(Record("10250001", 1, "Батарея", 1).size(), 1u);
            EXPECT_TRUE(line->text().startsWith("История: 1 записей, последняя "));
            EXPECT_TRUE(line->text().endsWith(" — Батарея (журнал)")) << line->text().toStdString();
            EXPECT_TRUE(line->styleSheet().contains(AmberColor));
        }
        Window.reset();
        Board.reset();
        Server.Stop();
        std::remove(DbFile().c_str());
    }
}

// A shift with every kind of entry: sent, queued and refused verdicts, boards good at
// the first or second attempt, labels printed and failed. Also the README's picture.
class JournalShift : public JournalWindow {
protected:
    void SetUp() override {
        StartServer();
        Open("FIO=Петров П.П.\n");
        // Nothing the sender does may change the entries the test writes.
        Server.Stop();
    }
    // The shift's entries, the last label printed at `at`.
    void AddShift(LocalDateTime at) {
        at = AddMilliseconds(at, 4 * 60000LL);
        const auto verdict = [&](const char* serial, int result, const char* text, const char* fio,
                                 int minutes) {
            VerdictEntry entry;
            entry.At = AddMilliseconds(at, -60000LL * minutes);
            entry.Fio = fio;
            entry.Serial = serial;
            entry.Result = result;
            entry.Text = text;
            entry.Config =
                BoardConfigFromAnswers({{"VE", "VELT-GSM 2.1"}, {"SN", serial}}, 2, true);
            return Hub().Store().AddVerdict(entry);
        };
        const auto label = [&](const char* serial, const char* error, int minutes) {
            Hub().Store().AddLabel({0, AddMilliseconds(at, -60000LL * minutes), serial, "Адаптер",
                                    "Label70x40", error});
        };
        Journal& journal = Hub().Store();
        journal.MarkSent(verdict("10250001", 0, "Плата исправна", "Петров П.П.", 50), at);
        label("10250001", "", 49);
        journal.MarkSent(verdict("10250002", 1, "Нет связи с GSM", "Петров П.П.", 40), at);
        journal.MarkSent(verdict("10250002", 0, "Плата исправна", "Петров П.П.", 30), at);
        // Good, but no label printed for it.
        journal.MarkRefused(verdict("10250003", 0, "Плата исправна", "Иванов И.И.", 20),
                            "Ошибка 401");
        // A label for a board whose last verdict is faulty, and one for a board never
        // recorded.
        verdict("10250004", 0, "Плата исправна", "Иванов И.И.", 15);
        verdict("10250004", 1, "Батарея", "Иванов И.И.", 10);
        label("10250004", "", 9);
        label("10250005", "", 8);
        label("10250002", "Принтер не найден", 5);
        label("10250002", "", 4);
        Hub().NotifyChanged();
    }
};

TEST_F(JournalShift, MarksWhatDoesNotAddUp) {
    LocalDateTime now = LocalNow();
    now.Second = 0;
    AddShift(now);
    // The shift began two hours ago, whatever the time of day.
    const LocalDateTime start = AddMilliseconds(now, -2 * 3600000LL);
    WriteIniText(SetupSection, KeyShiftStarts,
                 QString::asprintf("%02d:%02d", start.Hour, start.Minute));
    OpenJournalTab();
    ASSERT_EQ(Rows()->topLevelItemCount(), 6);
    EXPECT_EQ(States(), (std::vector<QString>{"отправлено", "отправлено", "отправлено", "отклонено",
                                              "в очереди", "в очереди"}));
    EXPECT_EQ(Child<QLabel>(Window.get(), "LabelJournalSummary")->text(),
              "Проверено 4, исправны 3, неисправны 1, годных с первого раза 75 %, плат в час "
              "4,5, среднее время платы —, ожидание оператора —");
    // No template is marked for printing: a good board without a label is not missed.
    const std::vector<QString> labelMarks = {"10250004 — Этикетка на неисправной плате",
                                             "10250005 — Этикетка без записи «Плата исправна»"};
    EXPECT_EQ(Marks(), labelMarks);

    PrintableLabels.Set(Work.File("Адаптер.fr3"), "Label70x40");
    Hub().NotifyChanged();
    std::vector<QString> all = labelMarks;
    all.push_back("10250003 — Плата исправна, этикетка не напечатана");
    EXPECT_EQ(Marks(), all);

    // The search narrows the list to one board, and its marks with it.
    Child<QLineEdit>(Window.get(), "EditJournalSerial")->setText("10250003");
    ASSERT_EQ(Rows()->topLevelItemCount(), 1);
    EXPECT_EQ(Marks(), std::vector<QString>{"10250003 — Плата исправна, этикетка не напечатана"});
    Child<QLineEdit>(Window.get(), "EditJournalSerial")->clear();

    if (const char* folder = std::getenv("VELT_SCREENSHOTS")) {
        Window->resize(1100, 780);
        QTest::qWait(50);
        // Shown again at once: the window shows the Setup tab whenever the link resets.
        OpenJournalTab();
        EXPECT_TRUE(Window->grab().save(QDir(folder).filePath("journal_tab.png")));
    }
    PrintableLabels.Clear();
}

// What the two charts show: per bar set its values summed, the faults' categories and the
// cumulative line.
struct JournalCharts {
    int Good = 0;
    int Faulty = 0;
    QStringList Faults;
    QList<qreal> FaultCounts;
    QList<qreal> Cumulative;
};

int Sum(const QBarSet* set) {
    qreal sum = 0;
    for (int i = 0; i < set->count(); ++i) {
        sum += set->at(i);
    }
    return static_cast<int>(sum);
}

JournalCharts ChartsOf(QObject* root) {
    JournalCharts shown;
    const auto* hours = Child<QChartView>(root, "ChartViewJournalHours");
    const auto* stack = qobject_cast<QStackedBarSeries*>(hours->chart()->series().value(0));
    EXPECT_TRUE(stack && stack->count() == 2);
    if (stack && stack->count() == 2) {
        shown.Good = Sum(stack->barSets()[0]);
        shown.Faulty = Sum(stack->barSets()[1]);
    }
    for (QAbstractSeries* series :
         Child<QChartView>(root, "ChartViewJournalFaults")->chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            shown.Faults =
                qobject_cast<QBarCategoryAxis*>(bars->attachedAxes().value(0))->categories();
            for (int i = 0; i < bars->barSets()[0]->count(); ++i) {
                shown.FaultCounts << bars->barSets()[0]->at(i);
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            for (const QPointF& point : line->points()) {
                shown.Cumulative << point.y();
            }
        }
    }
    return shown;
}

TEST_F(JournalShift, ChartsFollowTheFilter) {
    AddShift({2026, 3, 12, 14, 0, 0, 0, 4});
    OpenJournalTab();
    QTest::mouseClick(Child<QRadioButton>(Window.get(), "RadioGroupJournalPeriodItem2"),
                      Qt::LeftButton);
    JournalCharts all = ChartsOf(Window.get());
    EXPECT_EQ(all.Good, 4);
    EXPECT_EQ(all.Faulty, 2);
    // As frequent as each other: the first seen first.
    EXPECT_EQ(all.Faults, (QStringList{"Нет связи с GSM", "Батарея"}));
    EXPECT_EQ(all.FaultCounts, (QList<qreal>{1, 1}));
    EXPECT_EQ(all.Cumulative, (QList<qreal>{50, 100}));

    Child<QLineEdit>(Window.get(), "EditJournalSerial")->setText("10250004");
    JournalCharts one = ChartsOf(Window.get());
    EXPECT_EQ(one.Good, 1);
    EXPECT_EQ(one.Faulty, 1);
    EXPECT_EQ(one.Faults, QStringList{"Батарея"});
    EXPECT_EQ(one.Cumulative, QList<qreal>{100});

    // "Сегодня" is long past: nothing shown.
    QTest::mouseClick(Child<QRadioButton>(Window.get(), "RadioGroupJournalPeriodItem1"),
                      Qt::LeftButton);
    JournalCharts none = ChartsOf(Window.get());
    EXPECT_EQ(none.Good + none.Faulty, 0);
    EXPECT_TRUE(none.Faults.isEmpty());
    EXPECT_TRUE(none.Cumulative.isEmpty());
}

TEST_F(JournalShift, ExportsTheShownEntriesToCsv) {
    AddShift({2026, 3, 12, 14, 0, 0, 0, 4});
    OpenJournalTab();
    QTest::mouseClick(Child<QRadioButton>(Window.get(), "RadioGroupJournalPeriodItem2"),
                      Qt::LeftButton);
    Child<QLineEdit>(Window.get(), "EditJournalSerial")->setText("1025000");
    ASSERT_EQ(Rows()->topLevelItemCount(), 6);
    // Copy takes the selected rows, as tab-separated lines.
    Rows()->topLevelItem(3)->setSelected(true);
    Child<QAction>(Window.get(), "pmJournalCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "12.03.2026 13:44:00\t10250003\tисправна\tПлата исправна\tИванов И.И.\t"
              "отклонено\t\r\n");

    const QString csvFile = QString::fromStdString(Work.File("journal.csv"));
    ModalScript dialogs(false, csvFile);
    Child<QAction>(Window.get(), "pmJournalCsv")->trigger();
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(dialogs.Seen[0].Text, "SaveDialogCsv");
    EXPECT_EQ(ReadWholeFile(Work.File("journal.csv")),
              "Время;Серийный номер;Результат;Текст;ФИО;Отправка;Этикетка;\r\n"
              "12.03.2026 13:14:00;10250001;исправна;Плата исправна;Петров П.П.;отправлено;"
              "напечатана;\r\n"
              "12.03.2026 13:24:00;10250002;неисправна;Нет связи с GSM;Петров П.П.;отправлено;"
              "напечатана;\r\n"
              "12.03.2026 13:34:00;10250002;исправна;Плата исправна;Петров П.П.;отправлено;"
              "напечатана;\r\n"
              "12.03.2026 13:44:00;10250003;исправна;Плата исправна;Иванов И.И.;отклонено;;\r\n"
              "12.03.2026 13:49:00;10250004;исправна;Плата исправна;Иванов И.И.;в очереди;"
              "напечатана;\r\n"
              "12.03.2026 13:54:00;10250004;неисправна;Батарея;Иванов И.И.;в очереди;"
              "напечатана;\r\n");
}

} // namespace
} // namespace velt
