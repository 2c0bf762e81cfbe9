// The bench's set-up: the save at close, the old bench's port setting and the self-check.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "journal/journal.h"
#include "label_dialog_recorder.h"
#include "link/brn_thread.h"
#include "prodserver_process.h"
#include "read_only_folder.h"
#include "storage/app_folders.h"
#include "ui/dialogs/form_self_check.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <sys/stat.h>

namespace velt {
namespace {

constexpr int WaitMs = 20000;

// Returns the folder that holds the ini file, which these tests use as the data folder to lock or
// re-mode.
std::string DataPath(const TempDataFolder& folder) {
    return QFileInfo(folder.IniPath()).path().toStdString();
}

// Clicks the named button only if the dialog has one, so a box without it stays open instead of
// dereferencing null.
void Click(QDialog* dialog, const char* button) {
    if (auto* target = Child<QAbstractButton>(dialog, button)) {
        target->click();
    }
}

TEST(SaveAtClose, ReadOnlyFolderShowsTheReasonAndRetrySavesOnceItIsWritable) {
    TempDataFolder folder("[SETUP]\nComDevice=/nonexistent/ttyVELT\nDbSerNum=1\n");
    auto window = std::make_unique<TFormBrnMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The changed serial number gives the close something to save.
    window->findChild<QLineEdit*>("EditDbSerNum")->setText("83700042");

    // Kept in a pointer so the second box's handler can drop it mid-close and make the folder
    // writable again before its retry.
    auto readOnly = std::make_unique<ReadOnlyFolder>(DataPath(folder));
    ModalRecorder boxes;
    // The handlers answer the modal boxes in the order they appear; the first retry fails again
    // because the folder is still locked.
    boxes.Then([](QDialog* box) { Click(box, "ButtonRetry"); }); // still read-only: asked again
    boxes.Then([&](QDialog* box) {
        EXPECT_EQ(box->objectName(), "FormSaveFailed");
        readOnly.reset();
        Click(box, "ButtonRetry");
    });
    window->close();
    window.reset();
    // Exactly two boxes: the second retry succeeds, so no third box is shown.
    ASSERT_EQ(boxes.Seen().size(), 2);
    EXPECT_TRUE(boxes.Seen()[0].contains("Не удалось сохранить отметки этикеток"))
        << boxes.Seen()[0].toStdString();
    EXPECT_TRUE(boxes.Seen()[0].contains("Нет права записи в папку"));
    // The new serial can only have reached the file through that second retry.
    EXPECT_NE(folder.IniText().find("DbSerNum=83700042"), std::string::npos);
}

TEST(SaveAtClose, CloseWithoutSavingKeepsTheOldFile) {
    TempDataFolder folder("[SETUP]\nComDevice=/nonexistent/ttyVELT\nDbSerNum=1\n");
    auto window = std::make_unique<TFormBrnMain>();
    window->findChild<QLineEdit*>("EditDbSerNum")->setText("83700042");
    const std::string before = folder.IniText();
    {
        // Scoped so the folder is writable again before the file is compared below.
        const ReadOnlyFolder readOnly(DataPath(folder));
        ModalRecorder boxes;
        boxes.Then([](QDialog* box) { Click(box, "ButtonDiscard"); });
        // The second box is about the settings; discarding both must leave the ini byte for byte
        // as before.
        boxes.Then([](QDialog* box) { Click(box, "ButtonDiscard"); });
        window->close();
        window.reset();
        ASSERT_EQ(boxes.Seen().size(), 2);
        EXPECT_TRUE(boxes.Seen()[1].contains("Не удалось сохранить настройки"));
    }
    EXPECT_EQ(folder.IniText(), before);
}

// Returns the permission bits, including the special bits kept by the 07777 mask, or -1 when stat
// fails, so a missing file is not taken for mode 0.
int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(PrivateModes, DataFolderAndFilesAfterTheFirstStartAndAfterTheSaveAtClose) {
    TempDataFolder folder;
    const QString data = QFileInfo(folder.IniPath()).path();
    ::chmod(data.toLocal8Bit().constData(), 0755); // as an older version left them
    ::chmod(folder.IniPath().toLocal8Bit().constData(), 0644);
    auto window = std::make_unique<TFormBrnMain>();
    // Constructing the window alone must tighten the loosened folder and ini to owner-only.
    EXPECT_EQ(ModeOf(data), 0700);
    EXPECT_EQ(ModeOf(folder.IniPath()), 0600);
    EXPECT_EQ(ModeOf(data + "/Reports.ini"), 0600);
    EXPECT_EQ(ModeOf(data + "/Journal.sqlite"), 0600);
    window->close();
    window.reset();
    EXPECT_EQ(ModeOf(folder.IniPath()), 0600);
    EXPECT_EQ(ModeOf(data + "/Reports.ini"), 0600);
    // The WAL file may be gone once SQLite closes the journal, so a missing file (-1) passes too.
    for (const char* file : {"/Journal.sqlite", "/Journal.sqlite-wal"}) {
        const int mode = ModeOf(data + file);
        EXPECT_TRUE(mode == 0600 || mode == -1) << file << " " << std::oct << mode;
    }
}

TEST(OldBenchSettings, ComPortWithoutComDeviceTakesTheAutomaticChoiceAndSaysSoOnce) {
    TempDataFolder folder("[SETUP]\nComPort=3\n");
    auto window = std::make_unique<TFormBrnMain>();
    const auto* notice = window->findChild<QLabel*>("LabelPortNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text().contains("первый адаптер USB"));
    window->close();
    window.reset();
    // The close writes an empty ComDevice with a CRLF ending. The second window below sees that
    // key present and shows no notice, so the notice appears once.
    EXPECT_NE(folder.IniText().find("ComDevice=\r\n"), std::string::npos);
    window = std::make_unique<TFormBrnMain>();
    EXPECT_FALSE(window->findChild<QLabel*>("LabelPortNotice"));
}

// Maps each top-level row's first-column text to the level stored in its UserRole data, so the
// comparison does not depend on row order.
std::map<QString, int> LevelsOf(const TFormSelfCheck& form) {
    std::map<QString, int> levels;
    const auto* list = form.findChild<QTreeWidget*>("ListSelfCheck");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        levels[item->text(0)] = item->data(0, Qt::UserRole).toInt();
    }
    return levels;
}

// An online board, a label printer that is not there, a server whose certificate runs
// out in 10 days: green, red and amber lines. The picture of the README comes from here
// with VELT_SCREENSHOT_DIR set.
TEST(SelfCheckWindow, AtStartWithTheLinesOfTheBench) {
    TempFolder certs;
    ASSERT_TRUE(test::MakeTestCert(certs.Path(), "server", 10));
    test::ProdServerProcess server;
    ASSERT_TRUE(server.Start({"--cert", certs.File("server.crt"), "--key", certs.File("server.key"),
                              "--db", certs.File("prod.db")}));

    BoardOptions options;
    options.IdleTimeoutS = 0;
    BoardSimulator board(options);
    std::string error;
    // Port 0 lets the system choose a free port, which board.Port() then passes to the link
    // settings.
    ASSERT_TRUE(board.ListenTcp(0, &error)) << error;
    TempDataFolder folder("[SETUP]\n" + TcpLinkSetup(board.Port()) + "ServerUrl=" + server.Url() +
                          "\nServerCaFile=" + certs.File("server.crt") +
                          "\nPrinter=Label70x40\nSelfCheckAtStart=1\n");
    const QString label = QFileInfo(folder.IniPath()).path() + "/Этикетка 1.fr3";
    // The label file only has to exist; it is left empty.
    QFile(label).open(QIODevice::WriteOnly);
    QFile reports(QFileInfo(folder.IniPath()).path() + "/Reports.ini");
    ASSERT_TRUE(reports.open(QIODevice::WriteOnly));
    // Reports.ini lists that label under REP0 with an empty PRN entry.
    reports.write(("[REP0]\nFN=" + label + "\nPRN=\n").toUtf8());
    reports.close();

    TFormBrnMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TFormSelfCheck* form = nullptr;
    // The form opens by itself because of SelfCheckAtStart=1; the assignment inside the lambda
    // keeps the pointer that was found.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (form = window.findChild<TFormSelfCheck*>()); }, WaitMs));
    EXPECT_EQ(form->windowTitle(), "Проверка стенда");
    EXPECT_FALSE(form->isModal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->IsFinished(); }, WaitMs));

    // Once the board is online the menu's check finds it so.
    auto* led = Child<QLabel>(&window, "ImageLed");
    // The second run starts only after the LED shows the board ready, so its board line can come
    // out green.
    ASSERT_TRUE(QTest::qWaitFor([&] { return led->property("ImageIndex") == LedReady; }, WaitMs));
    form->close();
    // Waiting until the closed form is gone makes the findChild after the trigger return the
    // menu's new form and not the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.findChild<TFormSelfCheck*>(); }, WaitMs));
    Child<QAction>(&window, "mSelfCheck")->trigger();
    form = window.findChild<TFormSelfCheck*>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->IsFinished(); }, WaitMs));

    const std::map<QString, int> levels = LevelsOf(*form);
    const std::map<QString, int> expected = {
        {"Связь с платой", int(CheckLevel::Green)}, {"Принтер «Label70x40»", int(CheckLevel::Red)},
        {"Сервер: связь", int(CheckLevel::Green)},  {"Сервер: сертификат", int(CheckLevel::Amber)},
        {"Сервер: пароль", int(CheckLevel::Green)}, {"Часы ПК", int(CheckLevel::Green)},
        {"Папка данных", int(CheckLevel::Green)},   {"Журнал", int(CheckLevel::Green)}};
    // Comparing whole maps checks both the line names and their count.
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(Child<QLabel>(form, "LabelState")->text(), "Стенд не готов: есть неисправности");

    // Both runs, the one at start and the menu's, are in the journal line by line.
    Journal journal;
    ASSERT_TRUE(journal.Open(DataFolder() + JournalFileName)) << journal.LastError();
    // Each of the two runs writes one journal line per check: 2 × 8 = 16.
    EXPECT_EQ(journal.SelfChecks().size(), 2 * expected.size());

    if (const QString shots = qEnvironmentVariable("VELT_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(form->grab().save(QDir(shots).filePath("self_check.png")));
    }
}

} // namespace
} // namespace velt
