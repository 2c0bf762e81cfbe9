/*
 * The settings page that lists the data folder's template files in CheckListBox1, keeping their
 * paths row for row in Paths, and the available printers in ListBox1. Ticking a template stores it
 * in PrintableLabels with the selected printer, and unticking removes it. TabSheetLabelShow
 * rebuilds the list from disk at construction, on every show and after each file operation; the
 * Refilling flag stops the list's own signals from writing back meanwhile. SelectPrinter moves the
 * printer selection with SelectingPrinter set, so those moves are not saved as the operator's
 * choice. Rename, delete, import and export act on the selected file, ask through MayReplace
 * before replacing one, and report file errors in a message box.
 */
#include "ui/designer/label_templates_page.h"

#include "labels/label_report_list.h"
#include "labels/template_folder.h"
#include "storage/app_folders.h"
#include "ui/common/settings_access.h"
#include "ui/designer/form_barcode.h"
#include "ui/dialogs/form_inp_text.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>

namespace velt {

namespace {

const QString TemplateFilter = QStringLiteral("Файлы этикеток (*.fr3)");

// Callers append file names to this directly, with no separator in between.
QString Folder() {
    return QString::fromStdString(DataFolder());
}

// Builds a Qt, non-native file dialog filtered to .fr3 templates; the default suffix turns a typed
// "shelf" into "shelf.fr3". The page is its parent, so the one dialog is reused on every export or
// import.
QFileDialog* TemplateDialog(QWidget* parent, const char* name, const QString& title) {
    auto* dialog = new QFileDialog(parent, title, QString(), TemplateFilter);
    dialog->setObjectName(name);
    dialog->setDefaultSuffix(QStringLiteral("fr3"));
    dialog->setOptions(QFileDialog::DontUseNativeDialog);
    return dialog;
}

// The new name without blanks and control characters around it.
QString CleanName(const QString& text) {
    // Trims both ends of blanks and of every character below 32, leaving inner blanks: " Box 1
    // \x07" becomes "Box 1", and an all-blank text becomes empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c.unicode() < 32; };
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// The message goes on the first line and QFile's own error text on the second.
void ReportFileFailure(QWidget* owner, const QString& what, const QFile& file) {
    ShowError(owner, what + "\n" + file.errorString(), QStringLiteral("Этикетка"));
}

} // namespace

TLabelTemplatesPage::TLabelTemplatesPage(QWidget* parent) : QWidget(parent) {
    setObjectName("LabelTemplatesPage");
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName("CheckListBox1");
    CheckListBox1->setToolTip(
        QStringLiteral("Отмеченные этикетки будут выводится на соответствующий принтер..."));
    CheckListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ButtonCreateBarCode = new QPushButton(QStringLiteral("Создать"), this);
    ButtonCreateBarCode->setObjectName("ButtonCreateBarCode");
    ButtonRepDel = new QPushButton(QStringLiteral("Удалить"), this);
    ButtonRepDel->setObjectName("ButtonRepDel");
    // Edit and delete start disabled; CheckListBox1Click enables them once a template is selected.
    ButtonRepDel->setEnabled(false);
    ButtonRepEdit = new QPushButton(QStringLiteral("Изменить"), this);
    ButtonRepEdit->setObjectName("ButtonRepEdit");
    ButtonRepEdit->setEnabled(false);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setToolTip(QStringLiteral("Доступные принтеры..."));

    PopupMenuRep = new QMenu(this);
    PopupMenuRep->setObjectName("PopupMenuRep");
    pmRepRenaame = PopupMenuRep->addAction(QStringLiteral("Переименовать"));
    pmRepRenaame->setObjectName("pmRepRenaame");
    PopupMenuRep->addSeparator();
    pmRepExport = PopupMenuRep->addAction(QStringLiteral("Экспорт..."));
    pmRepExport->setObjectName("pmRepExport");
    pmRepImport = PopupMenuRep->addAction(QStringLiteral("Импорт..."));
    pmRepImport->setObjectName("pmRepImport");

    SaveDialogRep = TemplateDialog(this, "SaveDialogRep", QStringLiteral("Экспорт этикетки"));
    SaveDialogRep->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialogRep->setFileMode(QFileDialog::AnyFile);
    OpenDialogRep = TemplateDialog(this, "OpenDialogRep", QStringLiteral("Импорт этикетки"));
    OpenDialogRep->setFileMode(QFileDialog::ExistingFile);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Печатаемые этикетки"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Принтер этикетки"), this), 0, 1);
    layout->addWidget(CheckListBox1, 1, 0);
    layout->addWidget(ListBox1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCreateBarCode);
    buttons->addWidget(ButtonRepEdit);
    buttons->addWidget(ButtonRepDel);
    buttons->addStretch(1);
    layout->addLayout(buttons, 2, 0, 1, 2);

    // The saved printer is read before the list fills; SelectPrinter picks its row only on an
    // exact name match, and otherwise selects nothing.
    const QString printer = SetupText("Printer", QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        ListBox1->addItem(name);
    }
    SelectPrinter(printer);

    // currentRowChanged follows the selection and itemChanged follows the check marks; both
    // handlers return at once while Refilling is set.
    connect(CheckListBox1, &QListWidget::currentRowChanged, this,
            &TLabelTemplatesPage::CheckListBox1Click);
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            &TLabelTemplatesPage::CheckListBox1ClickCheck);
    connect(CheckListBox1, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenuRep->popup(CheckListBox1->viewport()->mapToGlobal(at)); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TLabelTemplatesPage::ListBox1Click);
    connect(ButtonCreateBarCode, &QPushButton::clicked, this,
            &TLabelTemplatesPage::ButtonCreateBarCodeClick);
    connect(ButtonRepDel, &QPushButton::clicked, this, &TLabelTemplatesPage::ButtonRepDelClick);
    connect(ButtonRepEdit, &QPushButton::clicked, this, &TLabelTemplatesPage::ButtonRepEditClick);
    connect(pmRepRenaame, &QAction::triggered, this, &TLabelTemplatesPage::pmRepRenaameClick);
    connect(pmRepExport, &QAction::triggered, this, &TLabelTemplatesPage::pmRepExportClick);
    connect(pmRepImport, &QAction::triggered, this, &TLabelTemplatesPage::pmRepImportClick);
    // Fills the list once now; showEvent refills it on every show, so files changed elsewhere
    // appear.
    TabSheetLabelShow();
}

void TLabelTemplatesPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    TabSheetLabelShow();
}

// An empty name or one not in the list gives row -1, no printer. SelectingPrinter stays set during
// the move so that ListBox1Click ignores it.
void TLabelTemplatesPage::SelectPrinter(const QString& name) {
    SelectingPrinter = true;
    const auto found =
        name.isEmpty() ? QList<QListWidgetItem*>() : ListBox1->findItems(name, Qt::MatchExactly);
    ListBox1->setCurrentRow(found.isEmpty() ? -1 : ListBox1->row(found.front()));
    SelectingPrinter = false;
}

void TLabelTemplatesPage::TabSheetLabelShow() {
    Refilling = true;
    // The printer is cleared first so that no stale printer stays shown while the list is rebuilt.
    SelectPrinter(QString());
    CheckListBox1->clear();
    // Paths is rebuilt in step with the items, so item i of CheckListBox1 is always Paths[i].
    Paths.clear();
    for (const QString& path : TemplateFilesIn(Folder())) {
        Paths << path;
        auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The mark shows only whether PrintableLabels has an entry for the full path.
        item->setCheckState(PrintableLabels.Find(path.toStdString()) ? Qt::Checked : Qt::Unchecked);
        CheckListBox1->addItem(item);
    }
    Refilling = false;
    // With Refilling cleared, the selection handler runs once to set the buttons and the printer
    // for the current row, if there is one.
    CheckListBox1Click();
}

QString TLabelTemplatesPage::SelectedPath() const {
    const int row = CheckListBox1->currentRow();
    return Refilling || row < 0 || row >= Paths.size() ? QString() : Paths[row];
}

void TLabelTemplatesPage::CheckListBox1Click() {
    if (Refilling) {
        return;
    }
    // Clearing first means a template without an entry shows no printer, rather than the previous
    // template's printer.
    SelectPrinter(QString());
    const QString path = SelectedPath();
    ButtonRepEdit->setEnabled(!path.isEmpty());
    ButtonRepDel->setEnabled(!path.isEmpty());
    // Only a marked template has an entry; its stored printer is selected if that name is still in
    // the list.
    if (const LABEL_REPORT* entry = PrintableLabels.Find(path.toStdString());
        entry && !path.isEmpty()) {
        SelectPrinter(QString::fromStdString(entry->PRN));
    }
}

void TLabelTemplatesPage::CheckListBox1ClickCheck(QListWidgetItem* item) {
    if (Refilling) {
        return;
    }
    // The box clicked is the template meant, selected or not.
    const int row = CheckListBox1->row(item);
    if (row < 0 || row >= Paths.size()) {
        return;
    }
    // If this changes the row, CheckListBox1Click runs first and resets ListBox1 to the template's
    // stored printer, or to none. The printer read below is whatever remains selected.
    CheckListBox1->setCurrentRow(row);
    const std::string path = Paths[row].toStdString();
    if (item->checkState() == Qt::Checked) {
        const QListWidgetItem* printer = ListBox1->currentItem();
        // With no printer selected, the entry stores an empty printer name.
        PrintableLabels.Set(path, printer ? printer->text().toStdString() : std::string());
    } else {
        PrintableLabels.Remove(path);
    }
}

void TLabelTemplatesPage::ListBox1Click() {
    const QListWidgetItem* printer = ListBox1->currentItem();
    if (Refilling || SelectingPrinter || !printer) {
        return;
    }
    // Each operator pick becomes the saved default printer, whether or not a template is selected.
    WriteIniText(SetupSection, "Printer", printer->text());
    // The pick also becomes the printer of the selected template, but only if that template is
    // marked.
    if (LABEL_REPORT* entry = PrintableLabels.Find(SelectedPath().toStdString())) {
        entry->PRN = printer->text().toStdString();
    }
}

void TLabelTemplatesPage::ButtonCreateBarCodeClick() {
    {
        TFormBarcode form(this, TFormBarcode::Preview, QString(), QStringLiteral("83700001"),
                          QString(), QString());
        form.exec();
    }
    TabSheetLabelShow();
}

void TLabelTemplatesPage::ButtonRepEditClick() {
    const QString path = SelectedPath();
    if (path.isEmpty()) {
        return;
    }
    const LABEL_REPORT* entry = PrintableLabels.Find(path.toStdString());
    // Design mode gets the template path and its stored printer, or an empty printer for an
    // unmarked template; the list is not refilled afterward.
    TFormBarcode form(this, TFormBarcode::Design, QString(), QString(),
                      entry ? QString::fromStdString(entry->PRN) : QString(), path);
    form.exec();
}

void TLabelTemplatesPage::ButtonRepDelClick() {
    const QString path = SelectedPath();
    // Nothing happens unless a template is selected and the operator answers Да.
    if (path.isEmpty() || !AskYesNo(this, "Действительно удалить файл '" + path + "' ?",
                                    QStringLiteral("Внимание"))) {
        return;
    }
    QFile file(path);
    // A failed removal is reported, and the list is refilled either way.
    if (!file.remove()) {
        ReportFileFailure(this, "Не удалось удалить файл «" + path + "».", file);
    }
    TabSheetLabelShow();
}

bool TLabelTemplatesPage::MayReplace(const QString& target) {
    if (!QFileInfo::exists(target)) {
        return true;
    }
    const QString name = QFileInfo(target).completeBaseName();
    if (!AskYesNo(this, "Этикетка «" + name + "» уже есть. Заменить её?",
                  QStringLiteral("Внимание"))) {
        return false;
    }
    // The old file must go first, because QFile::rename and QFile::copy do not overwrite an
    // existing target.
    QFile old(target);
    if (!old.remove()) {
        ReportFileFailure(this, "Не удалось заменить файл «" + target + "».", old);
        return false;
    }
    // Its entry goes too, since that path will now hold a different template.
    PrintableLabels.Remove(target.toStdString());
    return true;
}

void TLabelTemplatesPage::pmRepRenaameClick() {
    const QString path = SelectedPath();
    if (path.isEmpty()) {
        return;
    }
    ButtonRepDel->setEnabled(true);
    // The item's text, the file's base name, is offered for editing.
    QString text = CheckListBox1->currentItem()->text();
    if (!InputText(this, QStringLiteral("Изменение названия"),
                   QStringLiteral("Введите новое название этикетки..."), text)) {
        return;
    }
    const QString name = CleanName(text);
    if (name.isEmpty()) {
        return;
    }
    // A name is a file name in the data folder, never a path out of it.
    if (name.contains('/') || name == "." || name == "..") {
        ShowError(this, "Название «" + name + "» не годится для имени файла.",
                  QStringLiteral("Изменение названия"));
        return;
    }
    // For example, "Box 2" becomes Folder() + "Box 2" + TemplateExtension.
    const QString target = Folder() + name + TemplateExtension;
    // Renaming to the same name does nothing; otherwise an existing target is confirmed and
    // removed first.
    if (target == path || !MayReplace(target)) {
        return;
    }
    QFile file(path);
    if (!file.rename(target)) {
        ReportFileFailure(this, "Не удалось переименовать файл «" + path + "».", file);
    } else if (LABEL_REPORT* entry = PrintableLabels.Find(path.toStdString())) {
        entry->FN = target.toStdString();
    }
    TabSheetLabelShow();
}

void TLabelTemplatesPage::pmRepExportClick() {
    const QString path = SelectedPath();
    if (path.isEmpty() || SaveDialogRep->exec() != QDialog::Accepted ||
        SaveDialogRep->selectedFiles().isEmpty()) {
        return;
    }
    // Only the first selected file is used.
    const QString target = SaveDialogRep->selectedFiles().front();
    // Copying a file onto itself would first delete it.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        return;
    }
    QFile::remove(target); // the dialog asked before overwriting
    QFile file(path);
    if (!file.copy(target)) {
        ReportFileFailure(this, "Не удалось сохранить этикетку в «" + target + "».", file);
    }
}

void TLabelTemplatesPage::pmRepImportClick() {
    if (OpenDialogRep->exec() != QDialog::Accepted || OpenDialogRep->selectedFiles().isEmpty()) {
        return;
    }
    const QString source = OpenDialogRep->selectedFiles().front();
    // The copy keeps only the base name: a chosen ".../Shelf.fr3" lands at Folder() + "Shelf" +
    // TemplateExtension.
    const QString target = Folder() + QFileInfo(source).completeBaseName() + TemplateExtension;
    // A source already at the target path is skipped; otherwise the same replace check as renaming
    // applies.
    if (QFileInfo(source).absoluteFilePath() != target && MayReplace(target)) {
        QFile file(source);
        if (!file.copy(target)) {
            ReportFileFailure(this, "Не удалось импортировать «" + source + "».", file);
        }
    }
    // Refills after a copy, a failed copy or a skip; only cancelling the dialog returns without
    // refilling.
    TabSheetLabelShow();
}

} // namespace velt
