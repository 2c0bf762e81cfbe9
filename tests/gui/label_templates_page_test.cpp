// The settings dialog's label page: template files of the data folder and their marks.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "label_dialog_recorder.h"
#include "label_files.h"

#include "labels/label_report.h"
#include "labels/label_report_list.h"
#include "storage/app_folders.h"
#include "ui/common/settings_access.h"
#include "ui/designer/label_templates_page.h"
#include "ui/dialogs/form_inp_text.h"
#include "ui/dialogs/form_ok_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace velt {
namespace {

// Fixture for the label page tests: settings come from VeltMaster.ini, and the printable list is
// cleared at both ends, so marks left by one test cannot reach another.
class LabelPage : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettings("VeltMaster.ini");
        PrintableLabels.Clear();
    }
    void TearDown() override {
        PrintableLabels.Clear();
        CloseSettings();
    }

    // Saves an empty report as name.fr3. When a marker is given, it is appended as an XML comment
    // so later checks can tell which template a file came from. An ASSERT failure here returns
    // only from this helper; the test goes on.
    static void MakeTemplate(const QString& name, const QByteArray& marker = {}) {
        LabelReport report;
        ASSERT_TRUE(report.SaveToFile(LabelFolder() + name + ".fr3"));
        if (!marker.isEmpty()) {
            QFile file(LabelFolder() + name + ".fr3");
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("<!-- " + marker + " -->\n");
        }
    }

    // Whole file contents, or an empty array when the file cannot be opened, so a missing file
    // compares as empty.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The page's template check list and printer list, found by their object names.
    static QListWidget* Templates(TLabelTemplatesPage& page) {
        return Child<QListWidget>(&page, "CheckListBox1");
    }
    static QListWidget* Printers(TLabelTemplatesPage& page) {
        return Child<QListWidget>(&page, "ListBox1");
    }

    // Item texts sorted, so comparisons do not depend on the order the page lists files in.
    static QStringList Items(TLabelTemplatesPage& page) {
        QStringList names;
        for (int i = 0; i < Templates(page)->count(); ++i) {
            names << Templates(page)->item(i)->text();
        }
        names.sort();
        return names;
    }

    // Makes the one item whose text equals name current; zero or several matches fail the test.
    static void Select(TLabelTemplatesPage& page, const QString& name) {
        const auto found = Templates(page)->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        Templates(page)->setCurrentItem(found.front());
    }

    // Action for the text input dialog: writes text into its Edit1 field and presses its OK
    // handler, failing if the dialog is of another type.
    static std::function<void(QDialog*)> Type(const QString& text) {
        return [text](QDialog* dialog) {
            auto* input = qobject_cast<TFormInpText*>(dialog);
            ASSERT_NE(input, nullptr);
            Child<QLineEdit>(input, "Edit1")->setText(text);
            input->sBitBtnClick();
        };
    }
    // Action for the yes/no dialog: presses OK when yes, Cancel otherwise.
    static std::function<void(QDialog*)> Answer(bool yes) {
        return [yes](QDialog* dialog) {
            auto* ask = qobject_cast<TFormOkDialog*>(dialog);
            ASSERT_NE(ask, nullptr);
            yes ? ask->sBitBtnOkClick() : ask->sBitBtnCancelClick();
        };
    }
    // Action for a file dialog: selects path and closes it as accepted.
    static std::function<void(QDialog*)> Choose(const QString& path) {
        return [path](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            // accept() would check the file against a folder listing still loading.
            dialog->done(QDialog::Accepted);
        };
    }

    TempDataFolder Data;
};

TEST_F(LabelPage, CreateTakesTheSmallestFreeNumberAndLeavesItUnchecked) {
    TLabelTemplatesPage page;
    EXPECT_TRUE(Items(page).isEmpty());
    {
        ModalRecorder dialogs; // the new template's preview, closed at once
        Child<QPushButton>(&page, "ButtonCreateBarCode")->click();
        EXPECT_EQ(dialogs.Seen().size(), 1);
    }
    EXPECT_EQ(Items(page), QStringList{"Этикетка 1"});
    // With 1 and 3 taken, the next creation must fill the gap and take 2, not 4.
    MakeTemplate("Этикетка 3");
    // Re-reads the data folder so the file made behind the page's back is listed.
    page.TabSheetLabelShow();
    {
        ModalRecorder dialogs;
        Child<QPushButton>(&page, "ButtonCreateBarCode")->click();
    }
    EXPECT_EQ(Items(page), (QStringList{"Этикетка 1", "Этикетка 2", "Этикетка 3"}));
    LabelReport created;
    // The new file must load as a report, not just exist.
    EXPECT_TRUE(created.LoadFromFile(LabelFolder() + "Этикетка 2.fr3"));
    for (int i = 0; i < Templates(page)->count(); ++i) {
        EXPECT_EQ(Templates(page)->item(i)->checkState(), Qt::Unchecked);
    }
}

TEST_F(LabelPage, FolderNamedLikeATemplateIsNotListed) {
    MakeTemplate("Этикетка 1");
    // A folder whose name ends in .fr3 must be skipped, leaving only the real file.
    QDir(LabelFolder()).mkdir("Папка.fr3");
    TLabelTemplatesPage page;
    EXPECT_EQ(Items(page), QStringList{"Этикетка 1"});
}

TEST_F(LabelPage, MarksAndPrintersGoIntoThePrintableList) {
    MakeTemplate("Этикетка 1");
    TLabelTemplatesPage page;
    // The only printer entry, so the last row below is PrinterA.
    Printers(page)->addItem("PrinterA");
    const std::string path = (LabelFolder() + "Этикетка 1.fr3").toStdString();

    Select(page, "Этикетка 1");
    EXPECT_TRUE(Child<QPushButton>(&page, "ButtonRepEdit")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&page, "ButtonRepDel")->isEnabled());
    Templates(page)->currentItem()->setCheckState(Qt::Checked);
    // Checking the item adds an entry keyed by the template's full path as a std::string.
    ASSERT_NE(PrintableLabels.Find(path), nullptr);
    EXPECT_EQ(PrintableLabels.Find(path)->PRN, ""); // no printer selected

    // A printer chosen for a marked template is also the default label printer.
    QListWidget* printers = Printers(page);
    printers->setCurrentRow(printers->count() - 1);
    EXPECT_EQ(PrintableLabels.Find(path)->PRN, "PrinterA");
    EXPECT_EQ(SetupText("Printer", ""), "PrinterA");

    // With the printer selection cleared, clicking the template again must restore PrinterA from
    // its entry.
    Printers(page)->setCurrentRow(-1);
    Select(page, "Этикетка 1");
    page.CheckListBox1Click();
    EXPECT_EQ(Printers(page)->currentItem()->text(), "PrinterA");

    Templates(page)->currentItem()->setCheckState(Qt::Unchecked);
    EXPECT_EQ(PrintableLabels.Find(path), nullptr);
}

TEST_F(LabelPage, DeleteAsksFirst) {
    MakeTemplate("Этикетка 1");
    TLabelTemplatesPage page;
    const QString path = LabelFolder() + "Этикетка 1.fr3";
    // First declines, then confirms; the recorder is made anew each pass, so Seen() holds only
    // that pass's dialog.
    for (bool yes : {false, true}) {
        Select(page, "Этикетка 1");
        ModalRecorder dialogs;
        dialogs.Then(Answer(yes));
        Child<QPushButton>(&page, "ButtonRepDel")->click();
        ASSERT_EQ(dialogs.Seen().size(), 1);
        // The question names the full path of the file.
        EXPECT_TRUE(dialogs.Seen()[0].contains("Действительно удалить файл '" + path + "' ?"));
        EXPECT_EQ(QFile::exists(path), !yes);
    }
    // After the confirmed delete the template is gone from the list too.
    EXPECT_TRUE(Items(page).isEmpty());
}

TEST_F(LabelPage, RenameMovesTheFileAndItsMark) {
    MakeTemplate("Этикетка 1", "first");
    TLabelTemplatesPage page;
    // The mark is set before TabSheetLabelShow, so the page reads it before the rename.
    PrintableLabels.Set((LabelFolder() + "Этикетка 1.fr3").toStdString(), "PrinterA");
    page.TabSheetLabelShow();
    Select(page, "Этикетка 1");
    ModalRecorder dialogs;
    // Leading spaces and a trailing tab must be trimmed from the new name.
    dialogs.Then(Type("  Плата GTRX\t"));
    Child<QAction>(&page, "pmRepRenaame")->trigger();
    EXPECT_EQ(Items(page), QStringList{"Плата GTRX"});
    // The marker shows the file was moved, not recreated.
    EXPECT_TRUE(Contents(LabelFolder() + "Плата GTRX.fr3").contains("first"));
    ASSERT_EQ(PrintableLabels.Count(), 1);
    EXPECT_EQ(PrintableLabels.At(0)->FN, (LabelFolder() + "Плата GTRX.fr3").toStdString());
    EXPECT_EQ(PrintableLabels.At(0)->PRN, "PrinterA");
    EXPECT_EQ(Templates(page)->item(0)->checkState(), Qt::Checked);
}

// Names that change nothing: the template keeps its file and the operator is told only
// where the name cannot be a file name.
TEST_F(LabelPage, RenameToNothingNewKeepsTheTemplate) {
    MakeTemplate("Этикетка 1", "first");
    TLabelTemplatesPage page;
    for (const QString& name : {QString(" \t"), QString("Этикетка 1"), QString("../Этикетка 1")}) {
        Select(page, "Этикетка 1");
        ModalRecorder dialogs;
        dialogs.Then(Type(name));
        Child<QAction>(&page, "pmRepRenaame")->trigger();
        // Only the name with a slash brings a second dialog, the message that it cannot be a file
        // name.
        EXPECT_EQ(dialogs.Seen().size(), name.contains('/') ? 2 : 1) << name.toStdString();
        EXPECT_EQ(Items(page), QStringList{"Этикетка 1"});
        EXPECT_TRUE(Contents(LabelFolder() + "Этикетка 1.fr3").contains("first"));
    }
    // Nothing may have been written to the parent folder through ../.
    EXPECT_TRUE(QDir(LabelFolder() + "..").entryList({"*.fr3"}).isEmpty());
}

// Renaming or importing onto another template's name asks before that template is lost.
TEST_F(LabelPage, ReplacingAnotherTemplateAsksFirst) {
    MakeTemplate("Этикетка 1", "first");
    MakeTemplate("Этикетка 2", "second");
    TLabelTemplatesPage page;
    for (bool yes : {false, true}) {
        Select(page, "Этикетка 1");
        ModalRecorder dialogs;
        // Two actions: the new name, then the answer to the question about replacing Этикетка 2.
        dialogs.Then(Type("Этикетка 2"));
        dialogs.Then(Answer(yes));
        Child<QAction>(&page, "pmRepRenaame")->trigger();
        ASSERT_EQ(dialogs.Seen().size(), 2);
        EXPECT_TRUE(dialogs.Seen()[1].contains("«Этикетка 2» уже есть"));
        // Confirming puts the first template's contents under the second name and removes the old
        // file; declining leaves both.
        EXPECT_TRUE(Contents(LabelFolder() + "Этикетка 2.fr3").contains(yes ? "first" : "second"));
        EXPECT_EQ(QFile::exists(LabelFolder() + "Этикетка 1.fr3"), !yes);
    }
    // After the confirmed pass only the renamed template remains.
    EXPECT_EQ(Items(page), QStringList{"Этикетка 2"});

    QTemporaryDir elsewhere;
    // The source has an upper-case extension yet must still collide with Этикетка 2.fr3.
    QFile::copy(LabelFolder() + "Этикетка 2.fr3", elsewhere.filePath("Этикетка 2.FR3"));
    // Recreated with its own marker, so keeping it can be told apart from importing the copy,
    // which holds first.
    QFile::remove(LabelFolder() + "Этикетка 2.fr3");
    MakeTemplate("Этикетка 2", "kept");
    ModalRecorder dialogs;
    dialogs.Then(Choose(elsewhere.filePath("Этикетка 2.FR3")));
    // Declines the replacement; the folder's file must stay as it was.
    dialogs.Then(Answer(false));
    Child<QAction>(&page, "pmRepImport")->trigger();
    EXPECT_TRUE(Contents(LabelFolder() + "Этикетка 2.fr3").contains("kept"));
}

TEST_F(LabelPage, ImportCopiesIntoTheDataFolderUnchecked) {
    QTemporaryDir elsewhere;
    // An upper-case extension, which the import is expected to store as .fr3.
    const QString source = elsewhere.filePath("Label.FR3");
    LabelReport report;
    ASSERT_TRUE(report.SaveToFile(source));
    TLabelTemplatesPage page;
    ModalRecorder dialogs;
    dialogs.Then(Choose(source));
    Child<QAction>(&page, "pmRepImport")->trigger();
    // Only the file dialog appears; no question is asked when the name is free.
    EXPECT_EQ(dialogs.Seen().size(), 1);
    EXPECT_EQ(Contents(LabelFolder() + "Label.fr3"), Contents(source));
    EXPECT_EQ(Items(page), QStringList{"Label"});
    EXPECT_EQ(Templates(page)->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(LabelPage, ExportCopiesTheSelectedTemplate) {
    MakeTemplate("Этикетка 1", "first");
    TLabelTemplatesPage page;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("Копия.fr3");
    Select(page, "Этикетка 1");
    ModalRecorder dialogs;
    dialogs.Then(Choose(target));
    Child<QAction>(&page, "pmRepExport")->trigger();
    // The exported copy must match the source byte for byte.
    EXPECT_EQ(Contents(target), Contents(LabelFolder() + "Этикетка 1.fr3"));
}

} // namespace
} // namespace velt
