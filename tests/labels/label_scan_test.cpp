// Labels exported to PDF, rasterised at 300 dpi and read back by a barcode reader, as a
// scanner at the bench would read the printed label.
#include "labels/builtin_label.h"
#include "labels/label_report.h"
#include "labels/stand_label_values.h"

#include "label_test_support.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

namespace velt {
namespace {

class LabelScan : public ::testing::Test {
protected:
    // A negative result from RunTool is taken as the tool not being installed. The test is then
    // skipped rather than failed.
    void SetUp() override {
        test::EnsureGuiApp();
        if (test::RunTool("zbarimg", {"--version"}) < 0 || test::RunTool("pdftoppm", {"-v"}) < 0) {
            GTEST_SKIP() << "zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed";
        }
    }
    // Restores the default clock after every test, so a ManualClock that is a local variable in
    // one test is not used after it is gone.
    void TearDown() override { InstallClock(nullptr); }

    // Uses EXPECT, so a failed Prepare or export still decodes whatever the PDF holds, which makes
    // the comparison fail. Every call writes to the same label.pdf.
    QStringList ScanPdfOf(LabelReport& report) {
        EXPECT_TRUE(report.Prepare()) << report.LastError().toStdString();
        const QString pdf = Dir.filePath("label.pdf");
        EXPECT_TRUE(report.ExportPdf(pdf)) << report.LastError().toStdString();
        return test::DecodeBarcodesInPdf(pdf);
    }

    QTemporaryDir Dir;
};

TEST_F(LabelScan, BuiltInLabelCarriesTheSerialNumber) {
    LabelReport report;
    ApplyStandTexts(report, {"83700001", ""});
    EXPECT_EQ(ScanPdfOf(report), QStringList{"83700001"});
}

TEST_F(LabelScan, BarCode2AndTheYearMemo) {
    LocalDateTime today;
    today.Year = 2031;
    today.Month = 12;
    today.Day = 31;
    // The clock is installed before the report is built. [YEAR] in the memo must come from it, so
    // the text must read "Год 2031".
    ManualClock clock(0, today);
    InstallClock(&clock);

    LabelTemplate label = BuiltInLabelTemplate();
    label.Find("BarCode")->Name = "BarCode2";
    label.Find("Memo1")->Text = "Год [YEAR]";
    LabelReport report;
    report.SetTemplate(label);
    ApplyStandTexts(report, {"83700001", ""});
    EXPECT_EQ(ScanPdfOf(report), QStringList{"83700001"});

    QString text;
    // "-" makes pdftotext write to standard output, which RunTool captures into text; exit code 0
    // is required.
    ASSERT_EQ(test::RunTool("pdftotext", {Dir.filePath("label.pdf"), "-"}, &text), 0);
    EXPECT_TRUE(text.contains("Год 2031")) << text.toStdString();
}

// A printer loaded with the label roll upright gets the label turned, not shrunk.
TEST_F(LabelScan, ScaledModeTurnsTheLabelOntoAnUprightSheet) {
    LabelReport report;
    ApplyStandTexts(report, {"83700001", ""});
    const QString pdf = Dir.filePath("upright.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Full page with a 40 x 70 mm upright sheet: no printer margins, and the sheet is exactly the
    // label turned on its side.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(40, 70), QPageSize::Millimeter));
    ASSERT_TRUE(report.PrintOn(printer, LabelPrintMode::Scale)) << report.LastError().toStdString();

    EXPECT_EQ(test::DecodeBarcodesInPdf(pdf), QStringList{"83700001"});
    const QSizeF ink = test::DarkSizeMm(test::RasterisePdf(pdf));
    // On the label itself the ink is about 52 mm wide and 30 mm high; shrunk to fit
    // without turning it would be 30 by 17.
    EXPECT_NEAR(ink.width(), 30, 2);
    EXPECT_NEAR(ink.height(), 52, 2);
}

struct ScanCase {
    const char* Name;
    BarcodeSettings Settings;
    QString Text;
    QString Expected;
};

// Inherits LabelScan's tool check, clock reset and temporary folder, and adds one ScanCase per
// test.
class LabelScanSymbology : public LabelScan, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(LabelScanSymbology, Decodes) {
    LabelTemplate label = BuiltInLabelTemplate();
    LabelObject& barcode = *label.Find("BarCode");
    barcode.Barcode = GetParam().Settings;
    barcode.Text = GetParam().Text;
    // A barcode turned 90 or 270 degrees, or a QR code, needs a taller box than the built-in one.
    // It gets 120 x 100 units, about 31.8 x 26.5 mm.
    if (barcode.Barcode.Rotation % 180 != 0 ||
        barcode.Barcode.Symbology == BarcodeSymbology::QrCode) {
        barcode.Bounds = QRectF(60, 45, 120, 100);
    }
    LabelReport report;
    report.SetTemplate(label);
    EXPECT_EQ(ScanPdfOf(report), QStringList{GetParam().Expected});
}

// In BarcodeSettings the first field is the symbology, the second the wide ratio and the fourth
// the rotation in degrees. The Ean13 case passes 12 digits and expects 13 back, because the reader
// reports the check digit as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelScanSymbology,
    ::testing::Values(
        ScanCase{"Code39Ratio2_5",
                 {BarcodeSymbology::Code39, 2.5, 1, 0, true, false},
                 "83700001",
                 "83700001"},
        ScanCase{"Code39Ratio3",
                 {BarcodeSymbology::Code39, 3, 1, 0, true, false},
                 "83700001",
                 "83700001"},
        ScanCase{"Code39Upside",
                 {BarcodeSymbology::Code39, 2, 1, 180, true, false},
                 "GTRX-10X",
                 "GTRX-10X"},
        ScanCase{
            "Code39Sideways", {BarcodeSymbology::Code39, 2, 1, 90, true, false}, "8370", "8370"},
        ScanCase{
            "Code39HalfZoom", {BarcodeSymbology::Code39, 2, 0.6, 0, false, false}, "837", "837"},
        ScanCase{"Code128",
                 {BarcodeSymbology::Code128, 2, 1, 0, true, false},
                 "Velt 83700001",
                 "Velt 83700001"},
        ScanCase{"Ean13",
                 {BarcodeSymbology::Ean13, 2, 1, 0, true, false},
                 "590123412345",
                 "5901234123457"},
        ScanCase{"TwoOfFive",
                 {BarcodeSymbology::Interleaved2of5, 2.5, 1, 0, true, false},
                 "83700001",
                 "83700001"},
        ScanCase{"Qr",
                 {BarcodeSymbology::QrCode, 2, 1, 270, false, false},
                 "VELT 83700001",
                 "VELT 83700001"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace velt
