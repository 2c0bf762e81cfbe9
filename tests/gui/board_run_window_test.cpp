// The board run in the window against veltsim (its operator acting by itself) and
// prodserver: announcement to release with one key for a good board, none for a board
// with a low battery, a server that is down, the link cut mid-run.
#include "cups_queues.h"
#include "journal/journal.h"
#include "label_files.h"
#include "labels/builtin_label.h"
#include "labels/label_report_list.h"
#include "records_fixture.h"
#include "run/board_run.h"
#include "ui/common/journal_hub.h"

#include <QTest>

namespace velt {
namespace {

constexpr int RunWaitMs = 60000;

class RunWindow : public RecordsWindow {
protected:
    static void SetUpTestSuite() {
        RecordsWindow::SetUpTestSuite();
        Cups.Start("VeltRun");
    }
    static void TearDownTestSuite() {
        Cups.Stop();
        RecordsWindow::TearDownTestSuite();
    }

    // A board whose operator brings the magnet and pulls the SIM card by himself.
    void OpenRun(const std::string& setup = "") {
        Options.AutoOperator = true;
        RunAuto = true;
        Open("FIO=Оператор\nRunLcdStepMs=200\nRunCheckSeconds=8\n" + setup, true);
    }
    const BoardRun& Run() const { return Window->Run(); }
    bool WaitRun(const std::function<bool()>& done, int ms = RunWaitMs) {
        return QTest::qWaitFor(done, ms);
    }
    std::vector<VerdictEntry> Journaled() const {
        return Window->findChild<TJournalHub*>()->Store().Verdicts();
    }
    bool Released() { return Board->Command("status").rfind("mode announcing", 0) == 0; }
    // A picture of the window for the documentation, with VELT_SCREENSHOT_DIR set.
    void Shoot(const char* name) {
        if (const QByteArray docs = qgetenv("VELT_SCREENSHOT_DIR"); !docs.isEmpty()) {
            QTest::qWait(600); // the layout settles, the online clock moves on
            EXPECT_TRUE(Window->grab().save(QString::fromUtf8(docs) + "/" + name));
        }
    }

    static test::CupsQueues Cups;
};

test::CupsQueues RunWindow::Cups;

TEST_F(RunWindow, GoodBoardFromAnnouncementToReleaseWithOneKey) {
    if (!Cups.SkipReason().isEmpty()) {
        GTEST_SKIP() << Cups.SkipReason().toStdString();
    }
    ASSERT_TRUE(Cups.Started()) << Cups.StartError().toStdString();
    StartServer();
    PrintableLabels.Clear();
    OpenRun();
    SaveLabelTemplate("Этикетка 1.fr3", BuiltInLabelTemplate());
    PrintableLabels.Set((LabelFolder() + "Этикетка 1.fr3").toStdString(),
                        Cups.QueueA.toStdString());
    const int pdfs = Cups.PdfCount(Cups.QueueA);
    // The window as the operator first sees a board: the run asks for the magnet.
    ASSERT_TRUE(WaitRun([&] {
        return Run().Prompt() == RunPrompt::Action &&
               !RowEdit(Window.get(), "FrameSP")->text().isEmpty();
    }));
    Shoot("main_window.png");
    ASSERT_TRUE(WaitRun([&] { return Run().Prompt() == RunPrompt::Indicator; }));
    EXPECT_EQ(Child<QLabel>(Window.get(), "LabelRunInstruction")->text(),
              "Все сегменты индикатора видны?");
    EXPECT_GE(Child<QLabel>(Window.get(), "LabelRunInstruction")->font().pointSize(), 20);
    Shoot("board_run.png");
    // From anywhere in the window: the key goes to the Setup tab's serial number row.
    QTest::keyClick(RowEdit(Window.get(), "FrameSN"), Qt::Key_Return);
    ASSERT_TRUE(WaitRun([&] { return Run().Phase() != RunPhase::Running; })) << Run().Instruction();
    EXPECT_EQ(Run().Phase(), RunPhase::Finished) << Run().Instruction();
    EXPECT_TRUE(Run().Good());
    EXPECT_EQ(Child<QLabel>(Window.get(), "LabelRunVerdict")->text(), "ИСПРАВНА");
    ASSERT_TRUE(QTest::qWaitFor([&] { return AddLogs().size() == 1; }, WaitMs));
    EXPECT_NE(AddLogs()[0].find(EncodeForm({{"comment", "Плата исправна"}})), std::string::npos);
    EXPECT_FALSE(Cups.WaitForPdf(Cups.QueueA, pdfs + 1).isEmpty());
    EXPECT_TRUE(WaitRun([&] { return Released(); }, WaitMs));
    // The verdict stays on screen after the board has gone.
    QTest::qWait(3000);
    EXPECT_EQ(Child<QLabel>(Window.get(), "LabelRunVerdict")->text(), "ИСПРАВНА");
    Shoot("board_run_verdict.png");
    PrintableLabels.Clear();
}

TEST_F(RunWindow, LowBatteryIsRecordedFaultyWithoutAKey) {
    StartServer();
    OpenRun();
    Board->Command("battery 2000");
    ASSERT_TRUE(WaitRun([&] { return Run().Phase() == RunPhase::Finished; }))
        << Run().Instruction();
    EXPECT_EQ(Run().FaultText(), "Батарея");
    EXPECT_EQ(Child<QLabel>(Window.get(), "LabelRunVerdict")->text(), "НЕИСПРАВНА: Батарея");
    ASSERT_TRUE(QTest::qWaitFor([&] { return AddLogs().size() == 1; }, WaitMs));
    EXPECT_NE(AddLogs()[0].find(EncodeForm({{"comment", "Батарея"}})), std::string::npos);
    EXPECT_TRUE(WaitRun([&] { return Released(); }, WaitMs));
    // The journal keeps the run with its steps.
    Journal& journal = Window->findChild<TJournalHub*>()->Store();
    const std::vector<RunEntry> runs = journal.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].Verdict);
    EXPECT_EQ(runs[0].Fault, "Батарея");
    EXPECT_EQ(runs[0].Serial, "10250001");
    const std::vector<RunStepEntry> steps = journal.RunSteps(runs[0].Id);
    ASSERT_EQ(steps.size(), static_cast<size_t>(RunStepCount));
    EXPECT_EQ(steps[1].Text, "Батарея");
    EXPECT_EQ(steps[2].Outcome, static_cast<int>(StepOutcome::Skipped));
}

TEST_F(RunWindow, ServerDownTheVerdictIsJournaledAndTheBoardReleased) {
    OpenRun();
    Board->Command("battery 2000");
    ModalScript boxes;
    ASSERT_TRUE(WaitRun([&] { return Run().Phase() == RunPhase::Finished; }))
        << Run().Instruction();
    ASSERT_EQ(Journaled().size(), 1u);
    EXPECT_EQ(Journaled()[0].Text, "Батарея");
    EXPECT_TRUE(WaitRun([&] { return Released(); }, WaitMs));
}

TEST_F(RunWindow, LinkCutMidRunIsABenchFaultAndRecordsNothing) {
    StartServer();
    OpenRun();
    ASSERT_TRUE(WaitRun([&] { return Run().Current() == RunStep::BoardChecks; }));
    Board->Command("disconnect");
    ASSERT_TRUE(WaitRun([&] { return Run().Phase() == RunPhase::Halted; }));
    EXPECT_EQ(Run().Instruction(), "Стенд: связь с платой потеряна");
    EXPECT_EQ(Run().Record(RunStep::BoardChecks).Outcome, StepOutcome::BenchFault);
    EXPECT_TRUE(Journaled().empty());
    EXPECT_TRUE(AddLogs().empty());
}

} // namespace
} // namespace velt
