// The template window and the label designer.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "label_dialog_recorder.h"
#include "label_files.h"

#include "labels/builtin_label.h"
#include "labels/label_report.h"
#include "ui/designer/form_barcode.h"
#include "ui/designer/label_design_canvas.h"
#include "ui/designer/label_designer.h"
#include "ui/designer/label_preview.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace velt {
namespace {

// Scans the prepared objects of the report the form built and returns the first whose name
// matches. A miss adds a non-fatal test failure and returns nullptr.
const PreparedObject* Prepared(const TFormBarcode& form, const QString& name) {
    for (const PreparedObject& object : form.Report().Prepared().Objects) {
        if (object.Object.Name == name) {
            return &object;
        }
    }
    ADD_FAILURE() << "no prepared object " << name.toStdString();
    return nullptr;
}

// Counts pixels whose gray level is below 100 on Qt's 0–255 scale. A blank white grab gives 0, so
// a count above a threshold shows that the preview drew bars and text.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 100;
        }
    }
    return dark;
}

// Renames the built-in barcode to BarCode3 and adds a copy named BarCodeNComp, so that the
// constructor's arguments can be traced to objects. With "N17", "83700009" and "", BarCode3 gets
// "83700009" and BarCodeNComp gets "N17". Memo1 expands [IMEI]/[NCOMP]/[PO]/[YEAR] to
// "83700009/N17//" followed by the current year, because [PO] comes from the empty argument.
TEST(FormBarcode, PreviewShowsTheBenchTextsInTheNamedObjectsAndVariables) {
    TempDataFolder data;
    LabelTemplate label = BuiltInLabelTemplate();
    label.Find("BarCode")->Name = "BarCode3";
    LabelObject ncomp = *label.Find("BarCode3");
    ncomp.Name = "BarCodeNComp";
    label.Objects.push_back(ncomp);
    label.Find("Memo1")->Text = "[IMEI]/[NCOMP]/[PO]/[YEAR]";
    // The template is saved inside the temporary data folder made on the line above, so `data`
    // must be constructed first.
    const QString path = SaveLabelTemplate("Этикетка 1.fr3", label);

    TFormBarcode form(nullptr, TFormBarcode::Preview, "N17", "83700009", "", path);
    EXPECT_EQ(form.windowTitle(), "Штрих-код этикетка");
    EXPECT_EQ(Prepared(form, "BarCode3")->Object.Text, "83700009");
    EXPECT_EQ(Prepared(form, "BarCodeNComp")->Object.Text, "N17");
    EXPECT_EQ(Prepared(form, "Memo1")->Object.Text,
              "83700009/N17//" + QString::number(QDate::currentDate().year()));
    // The form is shown before the grab so that the preview is laid out and painted. The threshold
    // of 500 dark pixels rules out an empty page.
    form.show();
    EXPECT_GT(DarkPixels(Child<TLabelPreview>(&form, "frxPreview1")->grab().toImage()), 500);
}

TEST(FormBarcode, MissingTemplateIsMadeFromTheBuiltInDesign) {
    TempDataFolder data;
    const QString path = LabelFolder() + "Пропала.fr3";
    // The path does not exist yet. The form writes the built-in design there and reports no error,
    // and reloading the file proves that the saved template equals BuiltInLabelTemplate().
    TFormBarcode form(nullptr, TFormBarcode::Preview, "", "83700001", "", path);
    EXPECT_TRUE(form.LastError().isEmpty());
    LabelReport saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    EXPECT_EQ(saved.Template(), BuiltInLabelTemplate());

    // A screenshot is taken only when VELT_SCREENSHOT_DIR is set; otherwise the form is never
    // shown.
    if (const QByteArray docs = qgetenv("VELT_SCREENSHOT_DIR"); !docs.isEmpty()) {
        form.show();
        form.grab().save(QString::fromUtf8(docs) + "/label_preview_window.png");
    }
}

// A file that is not a label template is said so, and never overwritten or printed.
TEST(FormBarcode, UnreadableTemplateIsReportedAndKept) {
    TempDataFolder data;
    const QString path = LabelFolder() + "Чужой.fr3";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Gives the file contents the loader does not accept as a label template, so that the form has
    // something to keep untouched.
    file.write("<TfrxReport Version=\"4.0\"/>");
    file.close();
    TFormBarcode form(nullptr, TFormBarcode::Preview, "", "83700001", "", path);
    EXPECT_FALSE(form.LastError().isEmpty());
    EXPECT_FALSE(form.DirectPrint());
    // The recorder is created before exec() so that the error box raised inside exec() is counted:
    // exactly one dialog. Reading the file back afterwards shows its bytes are unchanged.
    ModalRecorder dialogs;
    form.exec();
    ASSERT_EQ(dialogs.Seen().size(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<TfrxReport Version=\"4.0\"/>");
}

TEST(FormBarcode, DesignModeAndF3OpenTheDesigner) {
    TempDataFolder data;
    const QString path = SaveLabelTemplate("Этикетка 1.fr3", BuiltInLabelTemplate());
    {
        // The inner scope destroys this form and its recorder before the second form is built. In
        // Design mode, exec() shows the designer as its one modal dialog and returns Rejected, and
        // the form itself never stays visible.
        TFormBarcode form(nullptr, TFormBarcode::Design, "", "", "", path);
        ModalRecorder dialogs;
        EXPECT_EQ(form.exec(), QDialog::Rejected);
        ASSERT_EQ(dialogs.Seen().size(), 1);
        EXPECT_FALSE(form.isVisible());
    }
    TFormBarcode form(nullptr, TFormBarcode::Preview, "", "83700001", "", path);
    form.show();
    bool designer = false;
    ModalRecorder dialogs;
    // The callback checks the type of the dialog that F3 opens and rejects it, so keyClick returns
    // and the test can go on.
    dialogs.Then([&designer](QDialog* d) {
        designer = qobject_cast<TFormLabelDesigner*>(d) != nullptr;
        d->reject();
    });
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_TRUE(designer);
}

// The designer opens on a path in the label folder with the built-in template, and is shown at
// zoom index 0. At that zoom, one report unit is about one pixel, so pixel drags map to comparable
// unit moves.
class Designer : public ::testing::Test {
protected:
    Designer()
        : Path(LabelFolder() + "Этикетка 1.fr3"), Form(nullptr, Path, BuiltInLabelTemplate()) {
        Form.show();
        Child<QComboBox>(&Form, "ComboZoom")
            ->setCurrentIndex(0); // 100 %: one report unit is one pixel or so
    }
    ~Designer() override { Form.hide(); }

    TLabelDesignCanvas& Canvas() { return *Child<TLabelDesignCanvas>(&Form, "DesignCanvas"); }
    template <typename T> T* Control(const char* name) { return Child<T>(&Form, name); }
    // Returns the template object at the canvas's selected index. This is meaningful only while
    // something is selected.
    const LabelObject& Selected() { return Form.Template().Objects.at(Canvas().Selected()); }

    // Members initialise in declaration order. The data folder comes first so that LabelFolder()
    // on Path, and the form built after it, point into the temporary folder.
    TempDataFolder Data;
    QString Path;
    TFormLabelDesigner Form;
};

// Drags of 20 px by 10 px are checked against half those amounts, which leaves room for zoom
// rounding. A move must keep the size unchanged; a drag on the bottom-right grip must keep the
// top-left corner and shrink the width.
TEST_F(Designer, MouseSelectsMovesAndResizes) {
    const LabelObject memo = *Form.Template().Find("Memo1");
    const QPoint centre = Canvas().ToWidget(memo.Bounds.center());
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(Selected().Name, "Memo1");
    QTest::mouseMove(&Canvas(), centre + QPoint(20, 10));
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, centre + QPoint(20, 10));
    const QPointF moved = Selected().Bounds.topLeft() - memo.Bounds.topLeft();
    EXPECT_GT(moved.x(), 10);
    EXPECT_GT(moved.y(), 5);
    EXPECT_EQ(Selected().Bounds.size(), memo.Bounds.size());

    // The bottom-right grip resizes.
    const QRectF before = Selected().Bounds;
    const QPoint grip = Canvas().ToWidget(before.bottomRight());
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(&Canvas(), grip + QPoint(-30, 0));
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, grip + QPoint(-30, 0));
    EXPECT_EQ(Selected().Bounds.topLeft(), before.topLeft());
    EXPECT_LT(Selected().Bounds.width(), before.width() - 15);

    // Undo steps back one drag at a time.
    Form.Undo();
    EXPECT_EQ(Selected().Bounds, before);
    Form.Undo();
    EXPECT_EQ(Selected().Bounds, memo.Bounds);
    EXPECT_FALSE(Control<QAction>("ActionUndo")->isEnabled());
}

TEST_F(Designer, ArrowKeysMoveAndShiftArrowsResize) {
    const QRectF start = Form.Template().Find("BarCode")->Bounds;
    Canvas().Select(Form.Template().IndexOf("BarCode"));
    // One arrow press moves the selection by one unit, so Right then Down gives
    // start.translated(1, 1). Shift+Left takes one unit off the width.
    QTest::keyClick(&Canvas(), Qt::Key_Right);
    QTest::keyClick(&Canvas(), Qt::Key_Down);
    EXPECT_EQ(Selected().Bounds, start.translated(1, 1));
    QTest::keyClick(&Canvas(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Selected().Bounds.width(), start.width() - 1);
    Form.Undo(); // a run of key presses is one step
    EXPECT_EQ(Selected().Bounds, start);
}

// With nothing selected the panel shows the label's own size.
TEST_F(Designer, PageSizeIsEditedWhenNothingIsSelected) {
    // Select(-1) clears the selection, so the spin boxes edit the page size instead of an object.
    // Each setValue is a separate undo step, which is why two Undo calls are needed to return to
    // the built-in page, whose width the spin box shows as 70.
    Canvas().Select(-1);
    Control<QDoubleSpinBox>("SpinPageWidth")->setValue(58);
    Control<QDoubleSpinBox>("SpinPageHeight")->setValue(30);
    EXPECT_EQ(Form.Template().Page.WidthMm, 58);
    EXPECT_EQ(Form.Template().Page.HeightMm, 30);
    Form.Undo();
    Form.Undo();
    EXPECT_EQ(Form.Template().Page, BuiltInLabelTemplate().Page);
    EXPECT_EQ(Control<QDoubleSpinBox>("SpinPageWidth")->value(), 70);
}

TEST_F(Designer, NewMemoWithAVariableDeleteAndSave) {
    // The new memo is the third object, after the built-in template's two, and it becomes the
    // selection that MemoText edits.
    Form.AddObject(LabelObjectKind::Memo);
    ASSERT_EQ(Form.Template().Objects.size(), 3u);
    auto* text = Control<QPlainTextEdit>("MemoText");
    auto* variables = Control<QListWidget>("ListVariables");
    text->setPlainText("Год ");
    // Moving the cursor to the end makes the double-clicked variable land after "Год ", giving
    // "Год [YEAR]". The signal is emitted directly rather than through a mouse double click.
    text->moveCursor(QTextCursor::End);
    const auto year = variables->findItems("YEAR", Qt::MatchExactly);
    ASSERT_EQ(year.size(), 1);
    variables->setCurrentItem(year.front());
    emit variables->itemDoubleClicked(year.front());
    EXPECT_EQ(Selected().Text, "Год [YEAR]");

    // Deleting an object and undoing the deletion restores it under the same name.
    Canvas().Select(Form.Template().IndexOf("BarCode"));
    Control<QAction>("ActionDelete")->trigger();
    EXPECT_EQ(Form.Template().Find("BarCode"), nullptr);
    Form.Undo();
    EXPECT_NE(Form.Template().Find("BarCode"), nullptr);

    if (const QByteArray docs = qgetenv("VELT_SCREENSHOT_DIR"); !docs.isEmpty()) {
        Form.resize(1000, 700);
        Child<QComboBox>(&Form, "ComboZoom")->setCurrentIndex(2);
        Canvas().Select(Form.Template().IndexOf("BarCode"));
        Form.grab().save(QString::fromUtf8(docs) + "/label_designer.png");
    }

    // Rejecting a form that has changes asks whether to save them. Accepting that one question
    // saves the file, and reloading it yields the same template the form holds.
    ModalRecorder dialogs;
    dialogs.Then([](QDialog* ask) { ask->accept(); }); // "Сохранить изменения?" yes
    Form.reject();
    ASSERT_EQ(dialogs.Seen().size(), 1);
    LabelReport saved;
    ASSERT_TRUE(saved.LoadFromFile(Path)) << saved.LastError().toStdString();
    EXPECT_EQ(saved.Template(), Form.Template());
}

} // namespace
} // namespace velt
