// The daily and monthly archive tabs' controls and the dispatcher's hooks into them;
// reading and exporting the records come with the archives' work.
#include "ui/form_brn_main.h"

#include "storage/int_of_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velt {

namespace {

// Builds one archive page and hands its count label and list back through the reference parameters
// so the form can keep them.
QWidget* ArchivePage(const char* pageName, const char* countName, const char* buttonName,
                     const char* listName, QLabel*& count, QTreeWidget*& list) {
    // The page starts without a parent; addTab gives it the tab widget as owner, and its children
    // are owned through it.
    auto* page = new QWidget;
    page->setObjectName(pageName);
    auto* strip = new QHBoxLayout;
    auto* read = new QPushButton(QStringLiteral("Прочитать архив"), page);
    read->setObjectName(buttonName);
    count = new QLabel(page);
    count->setObjectName(countName);
    strip->addWidget(read);
    strip->addWidget(new QLabel(QStringLiteral("Записей:"), page));
    strip->addWidget(count);
    strip->addStretch(1);
    list = new QTreeWidget(page);
    list->setObjectName(listName);
    // No expand decoration, since records are flat rows.
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Счётчик"),
                           QStringLiteral("Температура"), QStringLiteral("События")});
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(strip);
    layout->addWidget(list, 1);
    return page;
}

} // namespace

// Both pages must be built before ArchiveCountAnswer or ResetArchives, which dereference the label
// pointers set here.
void TFormBrnMain::BuildArchiveTabs() {
    TabSheetDA = ArchivePage("TabSheetDA", "LabelDACount", "ButtonReadDA", "ListViewDA",
                             LabelDACount, ListViewDA);
    PageControl1->addTab(TabSheetDA, QStringLiteral(" Суточный архив "));
    TabSheetMA = ArchivePage("TabSheetMA", "LabelMACount", "ButtonReadMA", "ListViewMA",
                             LabelMACount, ListViewMA);
    PageControl1->addTab(TabSheetMA, QStringLiteral(" Месячный архив "));
}

void TFormBrnMain::ArchiveCountAnswer(bool daily, const std::string& value) {
    // The reference picks the daily or monthly count, so one path stores the value and the
    // matching label shows the number IntOfText made of the text.
    int32_t& count = daily ? DaCount : MaCount;
    count = IntOfText(value);
    (daily ? LabelDACount : LabelMACount)->setText(QString::number(count));
}

// Records are accepted and dropped; nothing is stored or listed.
void TFormBrnMain::ArchiveRecordAnswer(bool, const std::string&) {}

// Clears the counts and labels but leaves the lists' rows in place.
void TFormBrnMain::ResetArchives() {
    DaCount = 0;
    MaCount = 0;
    LabelDACount->clear();
    LabelMACount->clear();
}

} // namespace velt
