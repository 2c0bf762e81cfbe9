// Prints through a real CUPS: a private cupsd with two cups-pdf queues, started by
// scripts/cups-test-env, whose PDF output is read back by a barcode reader.
#include "labels/builtin_label.h"
#include "labels/label_report.h"
#include "labels/label_report_list.h"
#include "labels/stand_label_values.h"

#include "cups_queues.h"
#include "label_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace velt {
namespace {

class LabelPrint : public ::testing::Test {
protected:
    // Cups is static, so it is shared by the whole suite: Start runs once before the first test
    // and Stop after the last. Every test therefore prints to the same daemon and the same two
    // queues, and their PDF counts carry over from one test to the next.
    static void SetUpTestSuite() { Cups.Start("VeltLabel"); }
    static void TearDownTestSuite() { Cups.Stop(); }

    void SetUp() override {
        // A skip reason is checked before the start result, so a machine without the print
        // environment skips every test rather than failing. A start that left no skip reason but
        // did not succeed fails the test and shows StartError.
        if (!Cups.SkipReason().isEmpty()) {
            GTEST_SKIP() << Cups.SkipReason().toStdString();
        }
        ASSERT_TRUE(Cups.Started()) << Cups.StartError().toStdString();
        // Runs in every test before any printing or rendering, so each test has the GUI
        // application that test::EnsureGuiApp provides.
        test::EnsureGuiApp();
        QueueA = Cups.QueueA;
        QueueB = Cups.QueueB;
    }

    // The count is the total number of PDFs the queue must have produced, not a number of new
    // ones. Later tests pass PdfCount taken before printing plus one. An empty result means no PDF
    // appeared, and every caller asserts against that.
    static QString WaitForPdf(const QString& queue, int count) {
        return Cups.WaitForPdf(queue, count);
    }

    // Page size of a PDF's first page, rounded to whole millimetres.
    static QSize PageSizeMm(const QString& pdf) {
        // pdfinfo reports the size in points, 72 to the inch, and each inch is 25.4 mm. For
        // example, 198.43 x 113.39 pts becomes 70 x 40. Output without a Page size line gives an
        // invalid QSize, which matches none of the expected sizes.
        QString info;
        test::RunTool("pdfinfo", {pdf}, &info);
        const auto match =
            QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
        return match.hasMatch() ? QSize(qRound(match.captured(1).toDouble() * 25.4 / 72),
                                        qRound(match.captured(2).toDouble() * 25.4 / 72))
                                : QSize();
    }

    static test::CupsQueues Cups;
    QString QueueA;
    QString QueueB;
};

test::CupsQueues LabelPrint::Cups;

// Both queues must be visible to Qt's printer list; on a failure the message shows every name Qt
// found.
TEST_F(LabelPrint, QueuesAreListedAsPrinters) {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    EXPECT_TRUE(printers.contains(QueueA)) << printers.join(", ").toStdString();
    EXPECT_TRUE(printers.contains(QueueB));
}

// What the print command does: every marked template, in list order, on its printer.
TEST_F(LabelPrint, MarkedTemplatesPrintOnTheirPrintersAndScan) {
    // The templates get Cyrillic file names, so loading and printing are also checked with
    // non-ASCII paths.
    const QString folder = Cups.Folder() + "/data/";
    QDir().mkpath(folder);
    // The second template renames the barcode to BarCode2 and shows [YEAR] in the memo.
    // ApplyStandTexts still has to put the serial into BarCode2.
    LabelTemplate yearLabel = BuiltInLabelTemplate();
    yearLabel.Find("BarCode")->Name = "BarCode2";
    yearLabel.Find("Memo1")->Text = "[YEAR]";
    LabelReport year;
    year.SetTemplate(yearLabel);
    ASSERT_TRUE(year.SaveToFile(folder + "Год.fr3"));
    // A default LabelReport holds the built-in template, as FailedLoadKeepsTheTemplateAndTellsWhy
    // in label_report_test shows, so this file is the plain built-in label.
    ASSERT_TRUE(LabelReport().SaveToFile(folder + "Этикетка 1.fr3"));

    LABEL_REPORT_LIST list;
    list.Set((folder + "Этикетка 1.fr3").toStdString(), QueueA.toStdString());
    // This entry names a file that is never written. The loop skips it, as the print command does,
    // so QueueA still gets exactly one PDF.
    list.Set((folder + "Нет такой.fr3").toStdString(), QueueA.toStdString());
    list.Set((folder + "Год.fr3").toStdString(), QueueB.toStdString());
    for (int i = 0; i < list.Count(); ++i) {
        const QString path = QString::fromStdString(list.At(i)->FN);
        if (!QFileInfo::exists(path)) {
            continue;
        }
        LabelReport report;
        ASSERT_TRUE(report.LoadFromFile(path)) << report.LastError().toStdString();
        // The serial goes in first and the second stand text is empty; both PDFs must scan to this
        // serial.
        ApplyStandTexts(report, {"83700001", ""});
        ASSERT_TRUE(report.Print(QString::fromStdString(list.At(i)->PRN)))
            << report.LastError().toStdString();
    }

    // A count of 1 waits for the first PDF each queue ever produced; no test before this one
    // prints to these queues.
    const QString first = WaitForPdf(QueueA, 1);
    ASSERT_FALSE(first.isEmpty()) << "no PDF from " << QueueA.toStdString();
    EXPECT_EQ(test::DecodeBarcodesInPdf(first), QStringList{"83700001"});
    const QString second = WaitForPdf(QueueB, 1);
    ASSERT_FALSE(second.isEmpty()) << "no PDF from " << QueueB.toStdString();
    EXPECT_EQ(test::DecodeBarcodesInPdf(second), QStringList{"83700001"});
    // The second PDF comes from the renamed template. It must keep the built-in 70 x 40 mm page.
    EXPECT_EQ(PageSizeMm(second), QSize(70, 40));
}

// Print with an empty printer name must fall back to the template's own Printer field, set here to
// QueueB.
TEST_F(LabelPrint, TemplatePrinterServesWhenNoneIsAsked) {
    LabelTemplate label = BuiltInLabelTemplate();
    label.Printer = QueueB;
    LabelReport report;
    report.SetTemplate(label);
    ApplyStandTexts(report, {"83700002", ""});
    // The count is taken before Print, so the wait targets the PDF this test produces and not one
    // left by an earlier test.
    const int before = Cups.PdfCount(QueueB);
    ASSERT_TRUE(report.Print("")) << report.LastError().toStdString();
    const QString pdf = WaitForPdf(QueueB, before + 1);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(test::DecodeBarcodesInPdf(pdf), QStringList{"83700002"});
}

// A sheet chosen in a print dialog that differs from the label: scaled mode turns the
// label and fits it onto the sheet.
TEST_F(LabelPrint, ScaledModeTurnsAndFitsTheLabelOntoTheSheet) {
    // Prepare comes first. setPageSize after SetUpPrinter overrides the label-sized page, the way
    // a sheet chosen in a dialog would.
    LabelReport report;
    ApplyStandTexts(report, {"83700003", ""});
    ASSERT_TRUE(report.Prepare());
    QPrinter printer(QPrinter::HighResolution);
    report.SetUpPrinter(printer, QueueA);
    printer.setPageSize(QPageSize(QPageSize::A6));
    const int before = Cups.PdfCount(QueueA);
    ASSERT_TRUE(report.PrintOn(printer, LabelPrintMode::Scale)) << report.LastError().toStdString();
    const QString pdf = WaitForPdf(QueueA, before + 1);
    ASSERT_FALSE(pdf.isEmpty());
    // A6 is 105 x 148 mm upright. The PDF must keep the sheet size and must not fall back to the
    // label size.
    EXPECT_EQ(PageSizeMm(pdf), QSize(105, 148));
    EXPECT_EQ(test::DecodeBarcodesInPdf(pdf), QStringList{"83700003"});
    // The ink spans about 50 by 30 mm on the label itself; on the upright A6 sheet the
    // label is turned and scaled by 148 / 70.
    const QSizeF ink = test::DarkSizeMm(test::RasterisePdf(pdf));
    // The label's 70 mm side is turned to lie along the sheet's 148 mm side, so every length grows
    // by 148 / 70. That gives 30 → about 63.4 mm wide and 50 → about 105.7 mm high, each within 3
    // mm.
    EXPECT_NEAR(ink.width(), 30 * 148 / 70.0, 3);
    EXPECT_NEAR(ink.height(), 50 * 148 / 70.0, 3);
}

// An unknown printer makes Print return false, and the error names the printer in «» quotes.
TEST_F(LabelPrint, UnknownPrinterIsReported) {
    LabelReport report;
    ApplyStandTexts(report, {"83700001", ""});
    EXPECT_FALSE(report.Print("NoSuchPrinter"));
    EXPECT_TRUE(report.LastError().contains("«NoSuchPrinter»"));
}

} // namespace
} // namespace velt
