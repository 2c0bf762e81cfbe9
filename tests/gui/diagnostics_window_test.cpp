// The diagnostic log and the diagnostics bundle of the window, against prodserver, the
// simulated board and a printer that is not there.
#include "bundle_reader.h"
#include "label_files.h"
#include "labels/builtin_label.h"
#include "labels/label_report_list.h"
#include "platform/diag_log.h"
#include "records_fixture.h"
#include "storage/app_folders.h"
#include "ui/common/diagnostic_log.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>

namespace velt {
namespace {

std::string LogText() {
    return ReadWholeFile(DataFolder() + "logs/veltmaster.log");
}

class DiagnosticsWindow : public RecordsWindow {
protected:
    // The line comes: the log is written off the caller's thread.
    static ::testing::AssertionResult Logged(const std::string& text) {
        if (QTest::qWaitFor([&] { return LogText().find(text) != std::string::npos; }, WaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << LogText();
    }
    void ReadBoardLog() {
        Child<QLineEdit>(Window.get(), "EditDbSerNum")->setText("83700042");
        Await([&] { Child<QPushButton>(Window.get(), "ButtonDbGet")->click(); }, "PanelDbRequest");
    }
};

// Info by default; Qt's rules ("--verbose" sets velt.*.debug) open debug per layer, for the
// core libraries as for the window; Qt's own messages land in the same file.
TEST(DiagnosticLogLevels, FollowQtLoggingRules) {
    TempDataFolder data;
    struct Case {
        const char* Rules;
        bool LinkDebug;
        bool RecordsDebug;
        bool RecordsInfo;
    };
    for (const Case& c :
         {Case{"", false, false, true}, Case{"velt.*.debug=true", true, true, true},
          Case{"velt.link.debug=true\nvelt.records.info=false", true, false, false}}) {
        SCOPED_TRACE(c.Rules);
        QLoggingCategory::setFilterRules(QString::fromLatin1(c.Rules));
        DiagnosticLog log(DataFolder());
        EXPECT_EQ(LogEnabled(LogLevel::Debug, LogLink), c.LinkDebug);
        EXPECT_EQ(LogEnabled(LogLevel::Debug, LogRecords), c.RecordsDebug);
        EXPECT_EQ(LogEnabled(LogLevel::Info, LogRecords), c.RecordsInfo);
        EXPECT_TRUE(LogEnabled(LogLevel::Warning, LogJournal));
        qWarning("a message of Qt's own");
        log.Flush();
        EXPECT_NE(LogText().find("warning default: a message of Qt's own\n"), std::string::npos);
    }
    QLoggingCategory::setFilterRules({});
}

// One line for each kind of event: link state changes with their reasons, server requests
// with outcome and time, print jobs, journal changes and every error box.
TEST_F(DiagnosticsWindow, EveryKindOfEventIsALineOfTheLog) {
    StartServer();
    Open("FIO=Оператор\nAutoDisconnect=0\n", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !RowEdit(Window.get(), "FrameSN")->text().isEmpty(); },
                                WaitMs));
    EXPECT_TRUE(Logged("info velt.ui: started"));
    EXPECT_TRUE(Logged("info velt.journal: opened " + DataFolder() + "Journal.sqlite\n"));
    const std::string link = "tcp 127.0.0.1:" + std::to_string(Board->Port());
    EXPECT_TRUE(Logged("info velt.link: opening " + link + "\n"));
    EXPECT_TRUE(Logged("info velt.link: open: " + link + "\n"));
    EXPECT_TRUE(Logged("info velt.link: waiting for the board's announcement\n"));
    EXPECT_TRUE(Logged("info velt.link: board ready: in test mode\n"));

    ModalScript boxes;
    ReadBoardLog();
    EXPECT_TRUE(Logged("info velt.records: POST " + Server.Url() +
                       "/production/numbers.php cmd=getlog: HTTP/1.1 200 OK ("));
    PickVerdict(0);
    AwaitRecorded(boxes, 1);
    EXPECT_TRUE(Logged("info velt.journal: verdict 1 journaled: "));
    EXPECT_TRUE(Logged("info velt.journal: verdict 1 ("));
    EXPECT_TRUE(Logged(") sent\n"));

    // The server goes down.
    Server.Stop();
    ReadBoardLog();
    EXPECT_TRUE(Logged("/production/numbers.php cmd=getlog failed: Нет связи с сервером ("));
    EXPECT_TRUE(Logged("\": Ошибка: \"Нет связи с сервером ("));

    // The label's printer is missing.
    PrintableLabels.Clear();
    PrintableLabels.Set((LabelFolder() + "Этикетка 1.fr3").toStdString(), "NoSuchPrinter");
    SaveLabelTemplate("Этикетка 1.fr3", BuiltInLabelTemplate());
    Child<QAction>(Window.get(), "mPrint")->trigger();
    PrintableLabels.Clear();
    EXPECT_TRUE(Logged("warning velt.labels: label not printed on \"NoSuchPrinter\": "));
    EXPECT_TRUE(Logged(", not printed: Принтер «NoSuchPrinter» не найден\n"));
    EXPECT_TRUE(Logged("warning velt.ui: error box \"Печать этикетки\": Этикетка не напечатана."));

    // The link drops; the worker connects again.
    Board->Command("disconnect");
    EXPECT_TRUE(Logged("warning velt.link: link lost: " + link + " closed by the other side\n"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::string text = LogText();
            return text.rfind("board ready") > text.find("link lost");
        },
        WaitMs));
    const std::string text = LogText();

    // Nothing the log holds is more than one line per event, and each has its time.
    for (const std::string& line : SplitReplyLines(text))
        EXPECT_EQ(line.find("20"), 0u) << line;
}

// "Сохранить диагностику ...": the file the operator chose, its path in the message, the
// log inside and no password or server credential of the settings anywhere in it. With
// VELT_SCREENSHOT_DIR the message is saved as diagnostics_bundle.png.
TEST_F(DiagnosticsWindow, BundleSavedWhereChosenWithoutSecrets) {
    StartServer();
    // The server's credentials as a bench would have them, the address with them too.
    const std::string secrets[] = {"quarro", "Hb4tKs8eWq1u", "Zugang-4321"};
    Open("ServerUser=quarro\nServerPassword=Hb4tKs8eWq1u\nPassword=Zugang-4321\n");
    // The proposed name goes into the home folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(Work.Path()));
    OnNextModal([](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->objectName(), "SaveDialogDiagnostics");
        static_cast<QDialog*>(files)->accept();
    });
    QString shown;
    const QString shots = qEnvironmentVariable("VELT_SCREENSHOT_DIR");
    Child<QAction>(Window.get(), "mSaveDiagnostics")->trigger();
    qputenv("HOME", home);
    OnNextModal([&](QDialog* dialog) {
        auto* box = qobject_cast<TFormMessage*>(dialog);
        ASSERT_NE(box, nullptr);
        shown = Child<QLabel>(box, "Panel1")->text();
        if (!shots.isEmpty()) {
            EXPECT_TRUE(box->grab().save(QDir(shots).filePath("diagnostics_bundle.png")));
        }
        Child<QPushButton>(box, "sBitBtn")->click();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, WaitMs));

    const QStringList bundles =
        QDir(QString::fromStdString(Work.Path())).entryList({"veltmaster-diagnostics-*.tar.gz"});
    ASSERT_EQ(bundles.size(), 1);
    const std::string path = Work.File(bundles[0].toStdString());
    EXPECT_EQ(shown.toStdString(), "Диагностика сохранена в файл\n" + path);
    EXPECT_TRUE(Child<QAction>(Window.get(), "mSaveDiagnostics")->isEnabled());

    std::string error;
    const std::map<std::string, std::string> entries = ReadBundle(path, error);
    ASSERT_FALSE(entries.empty()) << error;
    bool log = false;
    for (const auto& [name, bytes] : entries) {
        for (const std::string& secret : secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << name;
        if (name.ends_with("/logs/veltmaster.log"))
            log = bytes.find("info velt.ui: saving diagnostics to " + path) != std::string::npos;
    }
    EXPECT_TRUE(log) << "the log inside goes up to the request for it";
}

} // namespace
} // namespace velt
