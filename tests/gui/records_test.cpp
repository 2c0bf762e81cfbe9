// The production records on the window against a prodserver started here: recording
// the verdict, the remembered fault texts, the new serial number and the board's log.
// With VELT_SCREENSHOTS=<folder> the stalled-server test also saves server_request.png.
#include <gtest/gtest.h>

#include "board/board_simulator.h"
#include "journal/verdict_recorder.h"
#include "link/brn_thread.h"
#include "records/https_post.h"
#include "records/server_log.h"
#include "records/server_ser_num.h"
#include "records_fixture.h"
#include "ui/common/radio_group.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"
#include "ui/tabs/database_log_view.h"
#include "ui/tabs/fault_texts.h"
#include "ui/tabs/setup_tab.h"
#include "ui/tabs/test_tab.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

namespace velt {
namespace {

std::string AddLogForm(const std::string& serial, const std::string& comment, int result,
                       const std::string& fio) {
    return EncodeForm({{"cmd", "addlog"},
                       {"devtype", "VELT"},
                       {"serial", serial},
                       {"comment", comment},
                       {"result", std::to_string(result)},
                       {"fio", fio}});
}

TEST_F(RecordsWindow, GoodBoardIsRecordedAndReleasedOnlyWithAutoDisconnect) {
    for (const bool autoDisconnect : {true, false}) {
        SCOPED_TRACE(autoDisconnect ? "AutoDisconnect=1" : "AutoDisconnect=0");
        std::remove(Work.File("trace").c_str());
        StartServer();
        Open(std::string("FIO=Петров П.П.\nAutoDisconnect=") + (autoDisconnect ? "1" : "0") + "\n",
             true);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Window->Worker()->Ready() &&
                       !RowEdit(Window.get(), "FrameSN")->text().isEmpty();
            },
            WaitMs));
        EXPECT_EQ(Panel(), NoVerdict);
        PickVerdict(0);
        EXPECT_EQ(Panel(), std::make_tuple(0, true, false, true));

        ModalScript boxes;
        AwaitRecorded(boxes, 1);
        ASSERT_EQ(boxes.Seen.size(), 1u);
        EXPECT_EQ(boxes.Seen[0].Caption, "Внимание");
        EXPECT_EQ(boxes.Seen[0].Text, "Успешно записано в БД !");
        EXPECT_EQ(boxes.Seen[0].TimeLeft, 2000u);
        EXPECT_EQ(AddLogs(), std::vector<std::string>{
                                 AddLogForm("10250001", "Плата исправна", 0, "Петров П.П.")});
        EXPECT_EQ(Panel(), NoVerdict);
        // "@EX=1" takes the board out of test mode; without the setting it stays there.
        const auto mode = [&] { return Board->Command("status").substr(0, 14); };
        if (autoDisconnect) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return mode() == "mode announcin"; }, WaitMs));
        } else {
            QTest::qWait(300);
            EXPECT_EQ(mode(), "mode test, sta");
        }
        Window.reset();
        Board.reset();
        Server.Stop();
    }
}

TEST_F(RecordsWindow, FaultyBoardWithoutTextSendsNothing) {
    StartServer();
    Open("");
    RowEdit(Window.get(), "FrameSN")->setText("10250001");
    PickVerdict(1);
    EXPECT_EQ(Panel(), std::make_tuple(1, false, true, true));
    Faults()->setEditText(" \t ");
    Await([&] { ToDB()->click(); });
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(Panel(), std::make_tuple(1, false, true, true));
    EXPECT_EQ(Faults()->count(), 0);
}

TEST_F(RecordsWindow, FaultTextsKeepTheNewestThirty) {
    std::string errors = "[ERRORS]\n";
    for (int n = 0; n < FaultTextsMax; ++n) {
        errors += std::to_string(n) + "=Ошибка " + std::to_string(n) + "\n";
    }
    StartServer();
    Open("FIO=Оператор\n", false, errors);
    ASSERT_EQ(Faults()->count(), FaultTextsMax);

    // The text is remembered once, whatever its letter case the second time.
    for (const char* typed : {"  Нет связи с GSM\r\n", "нет СВЯЗИ с gsm"}) {
        // Set each time: the window clears the row while no board is on the bench.
        RowEdit(Window.get(), "FrameSN")->setText("10250001");
        PickVerdict(1);
        Faults()->setEditText(QString::fromUtf8(typed));
        ModalScript boxes;
        Await([&] { ToDB()->click(); });
        ASSERT_EQ(boxes.Seen.size(), 1u) << typed;
        EXPECT_EQ(boxes.Seen[0].Text, "Успешно записано в БД !");
        EXPECT_EQ(boxes.Seen[0].TimeLeft, NoAutoClose);
        EXPECT_EQ(Panel(), NoVerdict);
    }
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{AddLogForm("10250001", "Нет связи с GSM", 1, "Оператор"),
                                        AddLogForm("10250001", "нет СВЯЗИ с gsm", 1, "Оператор")}));
    ASSERT_EQ(Faults()->count(), FaultTextsMax);
    EXPECT_EQ(Faults()->itemText(0), "Нет связи с GSM");
    EXPECT_EQ(Faults()->itemText(1), "Ошибка 0");
    EXPECT_EQ(Faults()->itemText(29), "Ошибка 28");

    // The section was rewritten in list order; the store writes it at close.
    Window.reset();
    const std::string ini = Folder->IniText();
    EXPECT_NE(ini.find("[ERRORS]\r\n0=Нет связи с GSM\r\n1=Ошибка 0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("29=Ошибка 28\r\n"), std::string::npos);
    EXPECT_EQ(ini.find("Ошибка 29"), std::string::npos) << ini;
}

// A verdict is reported recorded only when the server took it. A refusal is an error;
// a server that cannot be reached or does not confirm leaves the verdict journaled for
// the sender, said as information. A faulty board's text is remembered all the same.
TEST_F(RecordsWindow, VerdictNotTakenIsJournaledOrReportedAsAnError) {
    struct Case {
        const char* Name;
        std::vector<std::string> Server;
        std::string Setup;
        bool StopServer;
        const char* Box;    // the client's box starts with it; none when empty
        const char* Status; // the error shown; none when the verdict waits in the journal
    } cases[] = {
        {"server gone", {}, "", true, "", ""},
        {"wrong password",
         {},
         "ServerPassword=wrong\n",
         false,
         "Ошибка:\n\"HTTP/1.1 401",
         "Ошибка 401"},
        {"stall", {"--fault", "stall"}, "ServerTimeOut=300\n", false, "", ""},
        {"reset", {"--fault", "reset"}, "", false, "", ""},
        // A success status that the server did not back with its "OK" or its log.
        {"garbage", {"--fault", "garbage"}, "", false, "", ""},
        {"empty", {"--fault", "empty"}, "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartServer(c.Server);
        Open(c.Setup);
        if (c.StopServer) {
            Server.Stop();
        }
        for (int item : {0, 1}) {
            RowEdit(Window.get(), "FrameSN")->setText("10250001");
            PickVerdict(item);
            Faults()->setEditText("Батарея");
            ModalScript boxes;
            Await([&] { ToDB()->click(); });
            const bool withBox = *c.Box != '\0';
            ASSERT_EQ(boxes.Seen.size(), withBox ? 2u : 1u);
            if (withBox) {
                EXPECT_TRUE(boxes.Seen[0].Text.startsWith(QString::fromUtf8(c.Box)))
                    << boxes.Seen[0].Text.toStdString();
            }
            if (*c.Status != '\0') {
                EXPECT_EQ(boxes.Seen.back().Caption, "Ошибка");
                EXPECT_EQ(boxes.Seen.back().Text, c.Status);
            } else {
                EXPECT_EQ(boxes.Seen.back().Caption, "Внимание");
                EXPECT_EQ(boxes.Seen.back().Text, SavedForLaterText);
                EXPECT_EQ(boxes.Seen.back().TimeLeft, NoAutoClose);
            }
            EXPECT_EQ(Panel(), NoVerdict);
        }
        EXPECT_EQ(Faults()->itemText(0), "Батарея");
        ExpectNothingRecorded();
    }
}

// Against a server that never answers, the verdict's request leaves the window working:
// its timers fire and the Test tab goes on polling the board. "Прервать" ends the request
// and leaves the verdict in the journal, which the operator is told; closing the window
// ends the next one. Nothing is recorded.
TEST_F(RecordsWindow, StalledServerLeavesTheWindowWorkingUntilAborted) {
    StartServer({"--fault", "stall"});
    // Far beyond the test's waits: only the abort ends the request.
    Open("FIO=Оператор\nServerTimeOut=600000\nAutoDisconnect=0\n", true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Window->Worker()->Ready() && !RowEdit(Window.get(), "FrameSN")->text().isEmpty();
        },
        WaitMs));
    int ticks = 0;
    QTimer uiTimer;
    uiTimer.setInterval(10);
    QObject::connect(&uiTimer, &QTimer::timeout, [&] { ++ticks; });
    uiTimer.start();
    auto* strip = Child<QWidget>(Window.get(), "PanelToDBRequest");
    ModalScript boxes;

    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "closed" : "aborted");
        PickVerdict(0);
        ToDB()->click();
        // The board is read back first, then the request starts.
        EXPECT_FALSE(ToDB()->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isHidden(); }, WaitMs));
        EXPECT_EQ(strip->findChild<QLabel*>()->text(), "Запрос к серверу ...");
        EXPECT_FALSE(ToDB()->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(Window.get(), "ButtonDbGet")->isEnabled());
        const char* shots = std::getenv("VELT_SCREENSHOTS");
        if (shots && !byClose) {
            QTest::qWait(50);
            EXPECT_TRUE(Child<QWidget>(Window.get(), "TabSheetSetup")
                            ->grab()
                            .save(QDir(shots).filePath("server_request.png")));
        }

        ShowTab(Window.get(), "TabSheetTest");
        const int answersBefore = Window->Answers;
        const int ticksBefore = ticks;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return (byClose || AddLogs().size() == 1) && ticks >= ticksBefore + 50 &&
                       Window->Answers >= answersBefore + 6;
            },
            WaitMs));
        ASSERT_FALSE(strip->isHidden());

        if (!byClose) {
            Child<QPushButton>(Window.get(), "ButtonToDBBreak")->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isHidden(); }, WaitMs));
            // The verdict waits in the journal: choosing it again would record it twice.
            ASSERT_EQ(boxes.Seen.size(), 1u);
            EXPECT_EQ(boxes.Seen[0].Text, SavedForLaterText);
            ShowTab(Window.get(), "TabSheetSetup");
            EXPECT_EQ(Panel(), NoVerdict);
            EXPECT_TRUE(Child<QPushButton>(Window.get(), "ButtonDbGet")->isEnabled());
        } else {
            Window->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Window->isVisible(); }, WaitMs));
            EXPECT_EQ(boxes.Seen.size(), 1u);
        }
    }
    ExpectNothingRecorded();
}

TEST_F(RecordsWindow, NewSerialNumberNeedsANumberInTheReply) {
    for (const char* fault : {"garbage", "empty"}) {
        SCOPED_TRACE(fault);
        StartServer({"--fault", fault});
        Open("");
        ModalScript yes(true);
        Await([&] { Child<TSetupTab>(Window.get(), "TabSheetSetup")->GetNewSerialNumber(); });
        ASSERT_EQ(yes.Seen.size(), 2u);
        EXPECT_EQ(yes.Seen[1].Caption, "Ошибка");
        EXPECT_EQ(yes.Seen[1].Text, "Сервер не выдал серийный номер");
        EXPECT_NE(RowEdit(Window.get(), "FrameSN")->text(), "0");
        EXPECT_FALSE(RowWrite(Window.get(), "FrameSN")->isVisible());
        Window.reset();
        Server.Stop();
    }
}

TEST_F(RecordsWindow, NewSerialNumberIsShownForTheOperatorToWrite) {
    StartServer({"--serials", "83700001-83700001"});
    Open("FIO=Оператор\nStendNum=7\n");
    {
        ModalScript no(false);
        Await([&] { Child<TSetupTab>(Window.get(), "TabSheetSetup")->GetNewSerialNumber(); });
        ASSERT_EQ(no.Seen.size(), 1u);
        EXPECT_EQ(no.Seen[0].Caption, "Внимание");
        EXPECT_EQ(no.Seen[0].Text, "Действительно получить новый серийный номер адаптера ?");
    }
    EXPECT_TRUE(Trace().empty());

    {
        ModalScript yes(true);
        Await([&] { Child<TSetupTab>(Window.get(), "TabSheetSetup")->GetNewSerialNumber(); });
    }
    EXPECT_EQ(
        Trace(),
        std::vector<std::string>{EncodeForm(
            {{"cmd", "get"}, {"devtype", "VELT"}, {"testdevice", "7"}, {"fio", "Оператор"}})});
    EXPECT_EQ(RowEdit(Window.get(), "FrameSN")->text(), "83700001");
    EXPECT_TRUE(RowWrite(Window.get(), "FrameSN")->isVisible());
    EXPECT_FALSE(Child<QAction>(Window.get(), "mGetSerNum")->isEnabled());

    // Writing the number to the board makes the board ready to be recorded.
    RowWrite(Window.get(), "FrameSN")->click();
    EXPECT_EQ(Panel(), std::make_tuple(0, true, false, true));
    EXPECT_EQ(Trace().size(), 1u);

    // With the range used up the row keeps its number.
    ModalScript usedUp(true);
    Await([&] { Child<TSetupTab>(Window.get(), "TabSheetSetup")->GetNewSerialNumber(); });
    ASSERT_EQ(usedUp.Seen.size(), 3u);
    EXPECT_EQ(usedUp.Seen[2].Caption, "Ошибка");
    EXPECT_EQ(usedUp.Seen[2].Text, "Нет доступных серийных номеров");
    EXPECT_EQ(RowEdit(Window.get(), "FrameSN")->text(), "83700001");
}

TEST_F(RecordsWindow, BoardLogIsListedCopiedAndExported) {
    {
        ProductionDb db;
        ASSERT_TRUE(db.Open(DbFile()));
        ASSERT_TRUE(db.AddLog("83700042", "12.03.2024 10:15", "Плата исправна", 0, "Оператор"));
        ASSERT_TRUE(db.AddLog("83700042", "13.03.2024 11:20", "Нет связи с GSM", 5, "Иванов"));
    }
    StartServer();
    Open("");
    Child<QLineEdit>(Window.get(), "EditDbSerNum")->setText("83700042");
    Await([&] { Child<QPushButton>(Window.get(), "ButtonDbGet")->click(); }, "PanelDbRequest");

    const std::vector<std::vector<QString>> rows = {
        {"1.", "12.03.2024", "10:15", "Плата исправна", "Оператор", "0"},
        {"2.", "13.03.2024", "11:20", "Нет связи с GSM", "Иванов", "1"}};
    const char* images[] = {"opts_16", "alert_16x16"};
    ASSERT_EQ(Child<QTreeWidget>(Window.get(), "ListViewDb")->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem* item =
            Child<QTreeWidget>(Window.get(), "ListViewDb")->topLevelItem(i);
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(item->text(column), rows[i][column]) << i << "," << column;
        }
        EXPECT_STREQ(LogImageNames[item->data(0, LogImageRole).toInt()], images[i]);
        EXPECT_FALSE(item->icon(0).isNull());
    }

    const QString log = "12.03.2024 10:15\tПлата исправна\t0\tОператор\r\n"
                        "13.03.2024 11:20\tНет связи с GSM\t5\tИванов\r\n";
    Child<QAction>(Window.get(), "pmDbCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), log);

    const QString csvFile = QString::fromStdString(Work.File("log.csv"));
    ModalScript dialogs(false, csvFile);
    Child<QAction>(Window.get(), "pmDB2CSV")->trigger();
    ASSERT_EQ(dialogs.Seen.size(), 2u);
    EXPECT_EQ(dialogs.Seen[0].Text, "SaveDialogCsv");
    EXPECT_EQ(dialogs.Seen[1].Caption, csvFile);
    EXPECT_EQ(dialogs.Seen[1].Text, "Отчет сохранен в виде файла \nдля Microsoft Excel или "
                                    "OpenOffice...\nОткрыть сохраненный файл ?");
    EXPECT_EQ(ReadWholeFile(Work.File("log.csv")),
              "N;Date;Time;Text;Name;Code;\r\n"
              "1;12.03.2024;10:15;Плата исправна;Оператор;0;\r\n"
              "2;13.03.2024;11:20;Нет связи с GSM;Иванов;5;\r\n");
}

// A failed read leaves nothing behind: the list and the text are empty, the export
// holds the header alone.
TEST_F(RecordsWindow, FailedLogReadLeavesAnEmptyLog) {
    {
        ProductionDb db;
        ASSERT_TRUE(db.Open(DbFile()));
        ASSERT_TRUE(db.AddLog("83700042", "12.03.2024 10:15", "Плата исправна", 0, "Оператор"));
    }
    StartServer();
    Open("");
    Child<QLineEdit>(Window.get(), "EditDbSerNum")->setText("83700042");
    Await([&] { Child<QPushButton>(Window.get(), "ButtonDbGet")->click(); }, "PanelDbRequest");
    ASSERT_EQ(Child<QTreeWidget>(Window.get(), "ListViewDb")->topLevelItemCount(), 1);

    Server.Stop();
    {
        ModalScript boxes;
        Await([&] { Child<QPushButton>(Window.get(), "ButtonDbGet")->click(); }, "PanelDbRequest");
        ASSERT_EQ(boxes.Seen.size(), 2u);
        EXPECT_EQ(boxes.Seen[1].Text, "Ошибка -1");
    }
    EXPECT_EQ(Child<QTreeWidget>(Window.get(), "ListViewDb")->topLevelItemCount(), 0);
    Child<QAction>(Window.get(), "pmDbCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "");

    const QString csvFile = QString::fromStdString(Work.File("empty.csv"));
    ModalScript dialogs(false, csvFile);
    Child<QAction>(Window.get(), "pmDB2CSV")->trigger();
    EXPECT_EQ(ReadWholeFile(Work.File("empty.csv")), "N;Date;Time;Text;Name;Code;\r\n");

    // A file that cannot be made is not taken for saved.
    EXPECT_FALSE(WriteLogCsv(QString(), Work.File("no/such/x.csv")));
}

} // namespace
} // namespace velt
