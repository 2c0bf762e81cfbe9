// The database tab and the verdict panel of the Setup tab; their work comes with the
// production records.
#include "ui/form_brn_main.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velt {

// Builds two parts: the verdict row inside sPanel7, with an editable combo box and a write button
// disabled at first, and the database page added to PageControl1, with a serial-number field, a
// fetch button and a five-column list.
void TFormBrnMain::BuildDatabaseTab() {
    auto* verdict = new QHBoxLayout(sPanel7);
    verdict->setContentsMargins(12, 4, 12, 4);
    verdict->addWidget(new QLabel(QStringLiteral("Запись в базу данных"), sPanel7));
    ComboBoxError = new QComboBox(sPanel7);
    ComboBoxError->setObjectName("ComboBoxError");
    // Editable, so an entry not in the list can be typed.
    ComboBoxError->setEditable(true);
    verdict->addWidget(ComboBoxError, 1);
    ButtonToDB = new QPushButton(QStringLiteral("Записать"), sPanel7);
    ButtonToDB->setObjectName("ButtonToDB");
    ButtonToDB->setEnabled(false);
    verdict->addWidget(ButtonToDB);

    // Created without a parent; addTab reparents it to the tab widget.
    TabSheetDataBase = new QWidget;
    TabSheetDataBase->setObjectName("TabSheetDataBase");
    PageControl1->addTab(TabSheetDataBase, QStringLiteral(" База данных "));
    // The strip has no parent of its own; page->addLayout below takes it in.
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("S/N"), TabSheetDataBase));
    EditDbSerNum = new QLineEdit(TabSheetDataBase);
    EditDbSerNum->setObjectName("EditDbSerNum");
    strip->addWidget(EditDbSerNum);
    auto* get = new QPushButton(QStringLiteral("Получить"), TabSheetDataBase);
    get->setObjectName("ButtonDbGet");
    strip->addWidget(get);
    strip->addStretch(1);
    ListViewDb = new QTreeWidget(TabSheetDataBase);
    ListViewDb->setObjectName("ListViewDb");
    // No root decoration: the list is flat, so no indent is kept for expand arrows.
    ListViewDb->setRootIsDecorated(false);
    ListViewDb->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Время"),
                                 QStringLiteral("Запись"), QStringLiteral("Код"),
                                 QStringLiteral("Наладчик")});
    auto* page = new QVBoxLayout(TabSheetDataBase);
    page->addLayout(strip);
    // Stretch 1 gives the list all spare height.
    page->addWidget(ListViewDb, 1);
}

} // namespace velt
