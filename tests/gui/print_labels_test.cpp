// The print command of the main window, through a real CUPS: a private cupsd with two
// cups-pdf queues (scripts/cups-test-env) whose PDF output is read back by a barcode
// reader. Cases that need no printer run without CUPS.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "label_dialog_recorder.h"
#include "label_files.h"

#include "cups_queues.h"
#include "label_test_support.h"
#include "labels/builtin_label.h"
#include "labels/label_report_list.h"
#include "ui/common/journal_hub.h"
#include "ui/dialogs/form_inp_text.h"
#include "ui/shell/form_brn_main.h"

#include <QDir>
#include <QLineEdit>

namespace velt {
namespace {

// Registers the template file, by its path in the label folder, in PrintableLabels under a printer
// name. An empty name sends it to the default label printer, as the last test shows.
void Mark(const QString& name, const QString& printer) {
    PrintableLabels.Set((LabelFolder() + name).toStdString(), printer.toStdString());
}

// Answers the serial number prompt.
std::function<void(QDialog*)> Answer(const QString& text) {
    // The text is captured by value, because the lambda runs after Answer has returned.
    return [text](QDialog* dialog) {
        auto* prompt = qobject_cast<TFormInpText*>(dialog);
        // A failed ASSERT here returns only from the lambda, not from the test.
        ASSERT_NE(prompt, nullptr);
        Child<QLineEdit>(prompt, "Edit1")->setText(text);
        // The serial is set before the click, so the prompt reads it.
        prompt->sBitBtnClick();
    };
}

// Checked with contains(), so only this part of the dialog text has to match.
const QString NoLabelText =
    "Создайте хотя бы одну этикетку в настройках на вкладке \"Этикетка\" и пометьте её для "
    "печати !";

// ---- without a printer

struct PrintCase {
    // Used as the test name suffix through the generator at the end of INSTANTIATE_TEST_SUITE_P.
    const char* Name;
    QString Serial;                // in the serial number row
    std::optional<QString> Prompt; // typed into the prompt; none = cancelled
    bool Marked;                   // one template marked, on a printer that does not exist
    QStringList Expected;          // texts of the dialogs shown, in order
};

class PrintCommand : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintCommand, ShowsTheRightDialogs) {
    const PrintCase& c = GetParam();
    TempDataFolder data;
    TFormBrnMain window;
    // PrintableLabels is shared by all tests, so each test clears it at both start and end.
    PrintableLabels.Clear();
    if (c.Marked) {
        SaveLabelTemplate("Этикетка 1.fr3", BuiltInLabelTemplate());
        Mark("Этикетка 1.fr3", "NoSuchPrinter");
    }
    RowEdit(&window, "FrameSN")->setText(c.Serial);
    ModalRecorder dialogs;
    // The prompt appears only without a serial. A nullopt Prompt rejects it, while QString()
    // answers with empty text.
    if (c.Serial.isEmpty()) {
        if (c.Prompt) {
            dialogs.Then(Answer(*c.Prompt));
        } else {
            dialogs.Then([](QDialog* d) { d->reject(); });
        }
    }
    Child<QAction>(&window, "mPrint")->trigger();
    QStringList seen = dialogs.Seen();
    if (c.Serial.isEmpty()) {
        ASSERT_FALSE(seen.isEmpty());
        // The prompt is removed so that the rest lines up with Expected.
        EXPECT_TRUE(seen.takeFirst().contains("Введите серийный номер ..."));
    }
    // ASSERT keeps the indexing below within both lists.
    ASSERT_EQ(seen.size(), c.Expected.size()) << seen.join(" | ").toStdString();
    for (int i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].contains(c.Expected[i])) << seen[i].toStdString();
    }
    // A print that was tried is journaled, the failed one with its error.
    const std::vector<LabelEntry> labels = window.findChild<TJournalHub*>()->Store().Labels();
    // A print is tried only with a marked template and a known serial. PromptCancelled is marked
    // but never gets a serial, so its journal stays empty.
    if (c.Marked && !c.Serial.isEmpty()) {
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].Serial, c.Serial.toStdString());
        EXPECT_EQ(labels[0].Template, "Этикетка 1");
        EXPECT_EQ(labels[0].Printer, "NoSuchPrinter");
        EXPECT_FALSE(labels[0].Printed());
    } else {
        EXPECT_TRUE(labels.empty());
    }
    PrintableLabels.Clear();
}

// For example, PrinterMissing has a serial and a marked template on a missing printer. It shows
// one dialog naming the printer and journals one unprinted entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintCommand,
    ::testing::Values(
        PrintCase{"PromptCancelled", "", std::nullopt, true, {}},
        PrintCase{"EmptyAnswerNothingMarked", "", QString(), false, {NoLabelText}},
        PrintCase{"SerialNothingMarked", "83700001", std::nullopt, false, {NoLabelText}},
        // A label that could not be printed is not passed over in silence.
        PrintCase{"PrinterMissing", "83700001", std::nullopt, true, {"«NoSuchPrinter»"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Unlike a missing printer, a marked template whose file is absent shows no dialog at all.
TEST(PrintCommandFiles, MarkedTemplateWhoseFileIsGoneIsSkippedSilently) {
    TempDataFolder data;
    TFormBrnMain window;
    PrintableLabels.Clear();
    Mark("Пропала.fr3", "NoSuchPrinter");
    RowEdit(&window, "FrameSN")->setText("83700001");
    ModalRecorder dialogs;
    Child<QAction>(&window, "mPrint")->trigger();
    EXPECT_TRUE(dialogs.Seen().isEmpty()) << dialogs.Seen().join(" | ").toStdString();
    PrintableLabels.Clear();
}

// ---- through CUPS

class LabelQueues : public ::testing::Test {
protected:
    // One cupsd serves the whole suite; it starts and stops once.
    static void SetUpTestSuite() { Cups.Start("VeltUi"); }
    static void TearDownTestSuite() { Cups.Stop(); }

    void SetUp() override {
        // Without CUPS the case is skipped, not failed.
        if (!Cups.SkipReason().isEmpty()) {
            GTEST_SKIP() << Cups.SkipReason().toStdString();
        }
        ASSERT_TRUE(Cups.Started()) << Cups.StartError().toStdString();
        QueueA = Cups.QueueA;
        QueueB = Cups.QueueB;
    }

    static int PdfCount(const QString& queue) { return Cups.PdfCount(queue); }
    static QString WaitForPdf(const QString& queue, int count) {
        return Cups.WaitForPdf(queue, count);
    }

    // Static so that all cases share one server; its definition follows the class.
    static test::CupsQueues Cups;
    QString QueueA;
    QString QueueB;
};

test::CupsQueues LabelQueues::Cups;

TEST_F(LabelQueues, TwoMarkedTemplatesPrintOnTheirQueuesAndScan) {
    TempDataFolder data;
    TFormBrnMain window;
    PrintableLabels.Clear();
    SaveLabelTemplate("Этикетка 1.fr3", BuiltInLabelTemplate());
    // The second template differs from the first by its barcode object's name and a memo text.
    LabelTemplate year = BuiltInLabelTemplate();
    year.Find("BarCode")->Name = "BarCode2";
    year.Find("Memo1")->Text = "[YEAR]";
    SaveLabelTemplate("Год.fr3", year);
    Mark("Этикетка 1.fr3", QueueA);
    // A marked template with no file on queue A; the count check below proves it printed nothing.
    Mark("Нет такой.fr3", QueueA);
    Mark("Год.fr3", QueueB);
    // The queues keep earlier cases' PDFs, so new output is counted from here.
    const int beforeA = PdfCount(QueueA);
    const int beforeB = PdfCount(QueueB);

    ModalRecorder dialogs;
    dialogs.Then(Answer("83700001"));
    Child<QAction>(&window, "mPrint")->trigger();
    // Only the serial prompt appears; the missing file raises no dialog.
    EXPECT_EQ(dialogs.Seen().size(), 1) << dialogs.Seen().join(" | ").toStdString();

    const QString first = WaitForPdf(QueueA, beforeA + 1);
    ASSERT_FALSE(first.isEmpty()) << "no PDF from " << QueueA.toStdString();
    EXPECT_EQ(test::DecodeBarcodesInPdf(first), QStringList{"83700001"});
    const QString second = WaitForPdf(QueueB, beforeB + 1);
    ASSERT_FALSE(second.isEmpty()) << "no PDF from " << QueueB.toStdString();
    EXPECT_EQ(test::DecodeBarcodesInPdf(second), QStringList{"83700001"});
    EXPECT_EQ(PdfCount(QueueA), beforeA + 1); // the missing template printed nothing
    const std::vector<LabelEntry> labels = window.findChild<TJournalHub*>()->Store().Labels();
    // Two entries: the missing template is not journaled.
    ASSERT_EQ(labels.size(), 2u);
    for (const LabelEntry& label : labels) {
        EXPECT_EQ(label.Serial, "83700001");
        EXPECT_TRUE(label.Printed()) << label.Error;
    }

    // The picture of a printed label for the documentation.
    if (const QByteArray docs = qgetenv("VELT_SCREENSHOT_DIR"); !docs.isEmpty()) {
        // Written only when VELT_SCREENSHOT_DIR is set.
        test::RasterisePdf(first, 200).save(QString::fromUtf8(docs) + "/label_printed.png");
    }
    PrintableLabels.Clear();
}

TEST_F(LabelQueues, EntryWithoutPrinterGoesToTheDefaultLabelPrinter) {
    // QueueB is already set, because SetUp runs before the test body.
    TempDataFolder data(std::string(TempDataFolder::DeadLinkIni) +
                        "Printer=" + QueueB.toStdString() + "\n");
    TFormBrnMain window;
    PrintableLabels.Clear();
    SaveLabelTemplate("Этикетка 1.fr3", BuiltInLabelTemplate());
    Mark("Этикетка 1.fr3", "");
    const int before = PdfCount(QueueB);
    RowEdit(&window, "FrameSN")->setText("83700005");
    ModalRecorder dialogs;
    Child<QAction>(&window, "mPrint")->trigger();
    // The serial is already in its row, so no prompt appears.
    EXPECT_TRUE(dialogs.Seen().isEmpty()) << dialogs.Seen().join(" | ").toStdString();
    const QString pdf = WaitForPdf(QueueB, before + 1);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(test::DecodeBarcodesInPdf(pdf), QStringList{"83700005"});
    PrintableLabels.Clear();
}

} // namespace
} // namespace velt
