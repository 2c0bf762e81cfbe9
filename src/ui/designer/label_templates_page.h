#pragma once

#include <QStringList>
#include <QWidget>

class QFileDialog;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;

namespace velt {

// The settings dialog's label page: the template files of the data folder, which of them
// are printed and on which printer, and creating, editing, renaming, deleting, importing
// and exporting them. Marks and printers go straight into PrintableLabels.
class TLabelTemplatesPage : public QWidget {
    Q_OBJECT
public:
    explicit TLabelTemplatesPage(QWidget* parent = nullptr);

    void TabSheetLabelShow(); // fills the lists again from the data folder
    // Follows the selected template: its printer in ListBox1, the edit and delete buttons.
    void CheckListBox1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CheckListBox1ClickCheck(QListWidgetItem* item);
    void ButtonCreateBarCodeClick();
    void ButtonRepDelClick();
    void ButtonRepEditClick();
    void ListBox1Click();
    void pmRepRenaameClick();
    void pmRepExportClick();
    void pmRepImportClick();

    // Path of the selected template; empty while the lists fill or when none is selected.
    QString SelectedPath() const;
    // Asks before a template file is replaced by another one; true when the target is
    // free or the operator agreed and the old file is gone.
    bool MayReplace(const QString& target);
    void SelectPrinter(const QString& name);

    QListWidget* CheckListBox1;
    QPushButton* ButtonCreateBarCode;
    QPushButton* ButtonRepDel;
    QPushButton* ButtonRepEdit;
    QListWidget* ListBox1;
    QMenu* PopupMenuRep;
    QAction* pmRepRenaame;
    QAction* pmRepExport;
    QAction* pmRepImport;
    QFileDialog* SaveDialogRep;
    QFileDialog* OpenDialogRep;

    QStringList Paths; // parallel to the items of CheckListBox1
    bool Refilling = false;
    bool SelectingPrinter = false;
};

} // namespace velt
