/*
 * Checks the label template file format. It checks the built-in design's exact values and a round
 * trip of every object kind with every field changed, which must also write the same bytes twice.
 * It checks that malformed files are refused with a message naming the file and the problem while
 * the target template is left unchanged. It also checks a missing file and that a failed save does
 * not harm a file saved earlier. Each test writes into its own QTemporaryDir.
 */
#include "labels/builtin_label.h"
#include "labels/label_template_file.h"

#include "label_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace velt {
namespace {

class LabelTemplateFile : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureGuiApp(); }
    QTemporaryDir Dir;
};

TEST_F(LabelTemplateFile, BuiltInDesignHasTheGivenValues) {
    const LabelTemplate label = BuiltInLabelTemplate();
    // 70 x 40 mm with 1 mm margins; the field order is the one LabelDeviceMapping's test shows.
    EXPECT_EQ(label.Page, (LabelPage{70, 40, 1, 1, 1, 1}));
    const LabelObject* barcode = label.Find("BarCode");
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->Kind, LabelObjectKind::Barcode);
    // In 1/96-inch units, so the barcode is 220 units, about 58.2 mm wide.
    EXPECT_EQ(barcode->Bounds, QRectF(18.89765, 64.25201, 220, 71.81107));
    EXPECT_EQ(barcode->Barcode.Symbology, BarcodeSymbology::Code39);
    EXPECT_EQ(barcode->Barcode.WideRatio, 2);
    EXPECT_EQ(barcode->Text, "123456789012345");
    EXPECT_EQ(barcode->Font.Size, 12);
    const LabelObject* memo = label.Find("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Bounds, QRectF(7.55906, 11.33859, 238.11039, 34.01577));
    EXPECT_EQ(memo->HAlign, LabelHAlign::Center);
    EXPECT_EQ(memo->Font.Size, 27);
    QStringList names;
    for (const auto& variable : label.Variables) {
        EXPECT_EQ(variable.Category, " Стенд");
        EXPECT_TRUE(variable.Value.isEmpty());
        names << variable.Name;
    }
    // Checks the names and their order: six variables, all in " Стенд" and all with empty values.
    EXPECT_EQ(names, QStringList({"NCOMP", "IMEI", "PO", "YEAR", "MONTH", "DATE"}));
}

// Every kind of object with every field away from its default must come back as it was,
// and a second save must give the same bytes.
TEST_F(LabelTemplateFile, EveryFieldSurvivesSaveAndLoad) {
    LabelTemplate label = BuiltInLabelTemplate();
    // Fractional and zero page values check that numbers are written and read back exactly.
    label.Page = LabelPage{100.5, 30.25, 0, 2.5, 3, 0.1};
    // Carriage returns, a tab, quotes and XML special characters check escaping in both
    // directions.
    label.Script = "begin\r\n  x := 1;\tend <&> \"q\"";
    label.Printer = "Zebra «цех 2»";
    // A value with "=", quotes and a trailing newline must also survive.
    label.Variables.push_back({" Другое", "Имя", "значение с = и \"кавычками\"\n"});

    LabelObject memo = label.Objects[0];
    memo.Name = "Memo2";
    memo.Text = "  [YEAR]-[MONTH]\r\nстрока 2 <b>&amp;</b>  ";
    memo.Font = LabelFont{"DejaVu Serif", 9.75, true, true, true, QColor(10, 20, 30, 200)};
    memo.HAlign = LabelHAlign::Right;
    memo.VAlign = LabelVAlign::Bottom;
    memo.WordWrap = false;
    memo.Frame = true;
    memo.LineColor = Qt::blue;
    memo.LineWidth = 0.5;
    memo.FillColor = QColor(255, 255, 0, 128);
    label.Objects.push_back(memo);

    LabelObject barcode = label.Objects[1];
    barcode.Name = "BarCode2";
    barcode.Barcode = BarcodeSettings{BarcodeSymbology::QrCode, 2.5, 0.75, 270, false, true};
    barcode.Text = "[IMEI]";
    label.Objects.push_back(barcode);

    LabelObject line;
    line.Kind = LabelObjectKind::Line;
    line.Name = "Line1";
    // A zero-height line, written as -0.0, must load back equal.
    line.Bounds = QRectF(10, 50, 120.125, -0.0);
    line.LineWidth = 2;
    line.LineColor = Qt::red;
    label.Objects.push_back(line);

    LabelObject shape;
    shape.Kind = LabelObjectKind::Rectangle;
    shape.Name = "Shape1";
    // Thirds have no exact decimal form, so equality after load needs each number written with
    // enough digits to read back the same double.
    shape.Bounds = QRectF(1.0 / 3, 2.0 / 3, 100, 20);
    shape.FillColor = Qt::green;
    label.Objects.push_back(shape);

    // A small PNG kept as raw bytes in the picture object must come back byte for byte.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    LabelObject picture;
    picture.Kind = LabelObjectKind::Picture;
    picture.Name = "Picture1";
    picture.Bounds = QRectF(0, 0, 30, 20);
    picture.Picture = png;
    picture.KeepAspect = false;
    label.Objects.push_back(picture);

    const QString path = Dir.filePath("Этикетка 1.fr3");
    QString error;
    ASSERT_TRUE(SaveLabelTemplateFile(label, path, error)) << error.toStdString();
    LabelTemplate loaded;
    ASSERT_TRUE(LoadLabelTemplateFile(path, loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded, label);
    // Comparing the text of two writes shows that output is deterministic. As strings, any
    // difference appears in full in the failure message.
    EXPECT_EQ(WriteLabelTemplate(loaded).toStdString(), WriteLabelTemplate(label).toStdString());
}

struct BadFile {
    const char* Name;
    QByteArray Content;
    // A fragment of the expected Russian message, checked with contains.
    const char* Expected; // part of the message
};

class LabelTemplateBadFile : public LabelTemplateFile,
                             public ::testing::WithParamInterface<BadFile> {};

TEST_P(LabelTemplateBadFile, IsRefusedWithAMessage) {
    const QString path = Dir.filePath("bad.fr3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().Content);
    file.close();

    // The target holds the built-in template, and after the refusal it must be unchanged, not
    // partly filled.
    LabelTemplate label = BuiltInLabelTemplate();
    const LabelTemplate before = label;
    QString error;
    EXPECT_FALSE(LoadLabelTemplateFile(path, label, error));
    EXPECT_TRUE(error.contains(GetParam().Expected)) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(label, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTemplateBadFile,
    ::testing::Values(
        BadFile{"Empty", " \r\n", "пуст"},
        BadFile{"Binary", QByteArray("\x00\x01\x02PK\x03\x04", 7), "строка"},
        BadFile{"ForeignReport",
                "<?xml version=\"1.0\"?><TfrxReport Version=\"4.9\"><TfrxReportPage/>"
                "</TfrxReport>",
                "не шаблон этикетки"},
        BadFile{"NewerVersion", "<VeltLabel version=\"2\"/>", "версия"},
        BadFile{"Truncated", "<VeltLabel version=\"1\"><Objects><Memo name=\"M\">", "строка"},
        BadFile{"NotANumber",
                "<VeltLabel version=\"1\"><Objects><Memo left=\"abc\"/></Objects></VeltLabel>",
                "left=\"abc\""},
        BadFile{"InfiniteSize",
                "<VeltLabel version=\"1\"><Objects><BarCode width=\"inf\"/></Objects>"
                "</VeltLabel>",
                "width"},
        BadFile{"NegativeBox",
                "<VeltLabel version=\"1\"><Objects><Memo height=\"-5\"/></Objects></VeltLabel>",
                "height"},
        BadFile{"MarginsWiderThanPage",
                "<VeltLabel version=\"1\"><Page width=\"10\" marginLeft=\"6\" "
                "marginRight=\"5\"/></VeltLabel>",
                "поля"},
        BadFile{"OddRotation",
                "<VeltLabel version=\"1\"><Objects><BarCode rotation=\"45\"/></Objects>"
                "</VeltLabel>",
                "45"},
        BadFile{"UnknownSymbology",
                "<VeltLabel version=\"1\"><Objects><BarCode symbology=\"PDF417\"/></Objects>"
                "</VeltLabel>",
                "PDF417"},
        BadFile{"UnknownObject", "<VeltLabel version=\"1\"><Objects><Chart/></Objects></VeltLabel>",
                "Chart"},
        BadFile{"BadPicture",
                "<VeltLabel version=\"1\"><Objects><Picture>@@@</Picture></Objects>"
                "</VeltLabel>",
                "рисунка"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LabelTemplateFile, MissingFileIsReported) {
    LabelTemplate label;
    QString error;
    // A missing file is refused, and the error names it.
    EXPECT_FALSE(LoadLabelTemplateFile(Dir.filePath("нет.fr3"), label, error));
    EXPECT_TRUE(error.contains("нет.fr3"));
}

TEST_F(LabelTemplateFile, FailedSaveKeepsTheOldFile) {
    const QString path = Dir.filePath("Этикетка 1.fr3");
    QString error;
    ASSERT_TRUE(SaveLabelTemplateFile(BuiltInLabelTemplate(), path, error));
    // A save into a directory that does not exist must fail with an error message. The file saved
    // before it must still load as the built-in template.
    EXPECT_FALSE(SaveLabelTemplateFile(LabelTemplate{}, Dir.filePath("no/such/dir/x.fr3"), error));
    EXPECT_FALSE(error.isEmpty());
    LabelTemplate loaded;
    ASSERT_TRUE(LoadLabelTemplateFile(path, loaded, error));
    EXPECT_EQ(loaded, BuiltInLabelTemplate());
}

} // namespace
} // namespace velt
