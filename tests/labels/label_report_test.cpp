/*
 * Checks LabelReport and its helpers without a printer or external tools. It covers: a
 * save-and-load round trip compared pixel by pixel, a refused file, bar height and
 * LabelDeviceMapping's unit conversion. It also covers expanding [NAME] placeholders in text, the
 * values of the stand variables, which objects ApplyStandTexts fills, refusing barcode text that
 * cannot be encoded, and the template folder helpers. Rendering goes through Prepare and then
 * test::RenderPrepared, so a change made after Prepare must still reach the output.
 */
#include "labels/builtin_label.h"
#include "labels/label_painter.h"
#include "labels/label_report.h"
#include "labels/stand_label_values.h"
#include "labels/template_folder.h"

#include "label_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velt {
namespace {

class LabelReportTest : public ::testing::Test {
protected:
    // Runs before every test in this fixture, since they render or export.
    void SetUp() override { test::EnsureGuiApp(); }
    QTemporaryDir Dir;
};

TEST_F(LabelReportTest, BuiltInDesignRendersTheSameAfterSaveAndLoad) {
    LabelReport original;
    ASSERT_TRUE(original.Prepare()) << original.LastError().toStdString();
    const QImage expected = test::RenderPrepared(original);

    const QString path = Dir.filePath("Этикетка 1.fr3");
    ASSERT_TRUE(original.SaveToFile(path)) << original.LastError().toStdString();
    LabelReport loaded;
    // The target starts from an empty template, so a match proves the design came from the file
    // and not from a default.
    loaded.SetTemplate(LabelTemplate{});
    ASSERT_TRUE(loaded.LoadFromFile(path)) << loaded.LastError().toStdString();
    ASSERT_TRUE(loaded.Prepare());
    const QImage actual = test::RenderPrepared(loaded);

    // 560 x 320 pixels is the 70 x 40 mm label at 8 pixels per millimetre, the size RenderPrepared
    // gives here without a density argument.
    EXPECT_EQ(actual.size(), QSize(560, 320));
    EXPECT_TRUE(actual == expected);
}

TEST_F(LabelReportTest, FailedLoadKeepsTheTemplateAndTellsWhy) {
    const QString path = Dir.filePath("foreign.fr3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A well-formed file whose root is a different report format. LoadFromFile must fail, name the
    // file in LastError and keep the built-in template it started with.
    file.write("<TfrxReport/>");
    file.close();
    LabelReport report;
    EXPECT_FALSE(report.LoadFromFile(path));
    EXPECT_TRUE(report.LastError().contains("foreign.fr3"));
    EXPECT_EQ(report.Template(), BuiltInLabelTemplate());
}

// Bars must take the barcode object's whole height except the line of text under them,
// or the printed label is hard to scan.
TEST_F(LabelReportTest, BarsFillTheObjectHeight) {
    LabelReport report;
    LabelTemplate label = report.Template();
    // With the text line hidden, bars alone must cover the object's full height.
    label.Find("BarCode")->Barcode.ShowText = false;
    report.SetTemplate(label);
    ASSERT_TRUE(report.Prepare());
    const double pixelsPerMm = 10;
    const QImage image = test::RenderPrepared(report, pixelsPerMm);
    // The barcode's Bounds are in template units; ToDevice turns them into pixels at 10 per
    // millimetre, inside the page margins.
    const QRectF box =
        LabelDeviceMapping{label.Page, pixelsPerMm}.ToDevice(label.Find("BarCode")->Bounds);
    const int top = qRound(box.top());
    const int bottom = qRound(box.bottom());
    int darkRows = 0;
    // Scans 5 rows above and below the box. A row counts if any pixel in it is darker than
    // mid-grey, 128. The count must match the box height within 2 rows, so bars neither stop short
    // nor spill out.
    for (int y = top - 5; y < bottom + 5; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++darkRows;
                break;
            }
        }
    }
    EXPECT_NEAR(darkRows, bottom - top, 2);
}

TEST(LabelDeviceMappingTest, PlacesUnitsInsideTheMargins) {
    // The results show the fields' roles. (0, 0) lands at (10, 20) pixels at 10 per millimetre, so
    // the third field is a 1 mm left margin and the fourth a 2 mm top margin. 96 units map to 254
    // pixels, which is 25.4 mm, so a unit is 1/96 inch.
    const LabelDeviceMapping mapping{LabelPage{70, 40, 1, 2, 1, 1}, 10};
    EXPECT_EQ(mapping.ToDevice(QPointF(0, 0)), QPointF(10, 20));
    EXPECT_EQ(mapping.ToDevice(QRectF(0, 0, 96, 96)).size(), QSizeF(254, 254));
    // The built-in barcode's top-left corner. Converting to pixels and back must return it within
    // 1e-9.
    const QPointF point(18.89765, 64.25201);
    EXPECT_NEAR(mapping.ToUnits(mapping.ToDevice(point)).x(), point.x(), 1e-9);
    EXPECT_NEAR(mapping.ToUnits(mapping.ToDevice(point)).y(), point.y(), 1e-9);
    EXPECT_EQ(mapping.PageSize(), QSizeF(700, 400));
}

TEST_F(LabelReportTest, OutputFollowsChangesMadeAfterPrepare) {
    LabelReport report;
    ASSERT_TRUE(report.Prepare());
    // The text changes after Prepare. ExportPdf must use the new text, and Prepared must show it
    // in Objects[0], the memo, which comes first as in the template.
    report.SetObjectText("Memo1", "Новый текст");
    ASSERT_TRUE(report.ExportPdf(Dir.filePath("label.pdf"))) << report.LastError().toStdString();
    EXPECT_EQ(report.Prepared().Objects[0].Object.Text, "Новый текст");

    // The built-in barcode cannot encode this text. Export fails, and the error quotes the first
    // character that cannot be encoded, «b».
    report.SetObjectText("BarCode", "bad");
    EXPECT_FALSE(report.ExportPdf(Dir.filePath("label.pdf")));
    EXPECT_TRUE(report.LastError().contains("«b»"));
}

// Name becomes the suffix of the generated test name.
struct ExpandCase {
    const char* Name;
    QString Text;
    QString Expected;
};

class LabelVariables : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(LabelVariables, Expand) {
    LabelTemplate label = BuiltInLabelTemplate();
    // Two template variables under the " Стенд" category with its leading space, as in the
    // built-in design. PO has a template value that the callback overrides.
    label.Variables.push_back({" Стенд", "PO", "1.07"});
    label.Variables.push_back({" Стенд", "MODEL", "GTRX-10x"});
    // The callback is asked first. Any value it returns, even an empty one, wins, and std::nullopt
    // falls back to the template's value. A name found in neither place stays in the text as
    // written.
    const LabelValueCallback values = [](const QString& name) -> std::optional<QString> {
        if (name == "YEAR") {
            return "2031";
        }
        if (name == "PO") {
            return ""; // the callback wins over the template's value
        }
        return std::nullopt;
    };
    EXPECT_EQ(ExpandVariables(GetParam().Text, label, values), GetParam().Expected);
}

// Unclosed keeps "[YEAR" as plain text. CloseOnly shows that a lone "]" is kept and does not stop
// the placeholder after it from expanding.
INSTANTIATE_TEST_SUITE_P(Cases, LabelVariables,
                         ::testing::Values(ExpandCase{"Plain", "ВЕЛТ", "ВЕЛТ"},
                                           ExpandCase{"FromCallback", "Год [YEAR]", "Год 2031"},
                                           ExpandCase{"Twice", "[YEAR][YEAR]", "20312031"},
                                           ExpandCase{"CallbackEmpty", "<[PO]>", "<>"},
                                           ExpandCase{"TemplateValue", "[MODEL]", "GTRX-10x"},
                                           ExpandCase{"UnknownStaysVisible", "[YEAR] [NOPE]",
                                                      "2031 [NOPE]"},
                                           ExpandCase{"NamesAreExact", "[year]", "[year]"},
                                           ExpandCase{"Unclosed", "a [YEAR", "a [YEAR"},
                                           ExpandCase{"CloseOnly", "a] [YEAR]", "a] 2031"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StandLabelValues, AnswerTheStandVariables) {
    const StandLabelTexts texts{"83700001", "NC-5"};
    // The date is passed directly, so the result does not depend on the clock.
    LocalDateTime today;
    today.Year = 2031;
    today.Month = 3;
    today.Day = 7;
    EXPECT_EQ(StandVariableValue("IMEI", texts, today), "83700001");
    EXPECT_EQ(StandVariableValue("NCOMP", texts, today), "NC-5");
    EXPECT_EQ(StandVariableValue("YEAR", texts, today), "2031");
    // MONTH and DATE are padded to two digits, so 3 and 7 become "03" and "07". PO, which this
    // function has no value for, and names in the wrong case give an empty string.
    EXPECT_EQ(StandVariableValue("MONTH", texts, today), "03");
    EXPECT_EQ(StandVariableValue("DATE", texts, today), "07");
    EXPECT_EQ(StandVariableValue("PO", texts, today), "");
    EXPECT_EQ(StandVariableValue("imei", texts, today), "");
}

TEST_F(LabelReportTest, StandTextsReachTheNamedObjectsOnly) {
    LabelTemplate label = BuiltInLabelTemplate();
    // Three copies of the barcode with fixed SAMPLE text. The result shows which names
    // ApplyStandTexts fills: BarCode and BarCode2 get the serial, BarCodeNComp gets the second
    // text, and BarCode5 is left alone.
    for (const char* name : {"BarCode2", "BarCodeNComp", "BarCode5"}) {
        LabelObject barcode = *label.Find("BarCode");
        barcode.Name = name;
        barcode.Text = "SAMPLE";
        label.Objects.push_back(barcode);
    }
    label.Find("Memo1")->Text = "[IMEI]/[NCOMP]/[PO]";
    LabelReport report;
    report.SetTemplate(label);
    ApplyStandTexts(report, {"83700001", "77"});
    // Setting text on an object name the template lacks returns false.
    EXPECT_FALSE(report.SetObjectText("BarCode9", "x"));
    ASSERT_TRUE(report.Prepare()) << report.LastError().toStdString();

    QStringList texts;
    for (const auto& item : report.Prepared().Objects) {
        texts << item.Object.Name + "=" + item.Object.Text;
    }
    // Prepared objects keep template order. The memo's placeholders expand, with [PO] empty.
    EXPECT_EQ(texts, QStringList({"Memo1=83700001/77/", "BarCode=83700001", "BarCode2=83700001",
                                  "BarCodeNComp=77", "BarCode5=SAMPLE"}));
}

TEST_F(LabelReportTest, BarcodeThatCannotBeEncodedIsNotPrinted) {
    LabelReport report;
    // The letter in the serial cannot be encoded. Prepare fails with an error naming the object
    // and the character, yet keeps both objects in Prepared so the problem can be shown.
    ApplyStandTexts(report, {"83700a01", ""});
    EXPECT_FALSE(report.Prepare());
    EXPECT_TRUE(report.LastError().contains("BarCode")) << report.LastError().toStdString();
    EXPECT_TRUE(report.LastError().contains("«a»"));
    EXPECT_EQ(report.Prepared().Objects.size(), 2u); // still shown, with the problem in place
    // Print refuses before it ever looks up the printer, since the error is still the encoding one
    // and not about AnyPrinter.
    EXPECT_FALSE(report.Print("AnyPrinter"));
    EXPECT_TRUE(report.LastError().contains("«a»"));
}

TEST_F(LabelReportTest, TemplateFolderListsFilesAndFindsTheFreeName) {
    // In an empty folder there are no templates and the first free name is "Этикетка 1.fr3". With
    // 1 and 3 taken, the lowest free number, 2, is chosen.
    const QString folder = Dir.path() + "/";
    EXPECT_TRUE(TemplateFilesIn(folder).isEmpty());
    EXPECT_EQ(FreeTemplatePath(folder), folder + "Этикетка 1.fr3");
    for (const char* name : {"Этикетка 1.fr3", "Этикетка 3.fr3", "notes.txt"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A directory with the .fr3 ending and a .txt file must both stay out of the listing.
    QDir(folder).mkdir("Folder.fr3");
    EXPECT_EQ(FreeTemplatePath(folder), folder + "Этикетка 2.fr3");
    QStringList files = TemplateFilesIn(folder);
    // Sorted before comparing, so the check does not depend on the order the listing returns.
    files.sort();
    EXPECT_EQ(files, QStringList({folder + "Этикетка 1.fr3", folder + "Этикетка 3.fr3"}));
}

} // namespace
} // namespace velt
