// The daily and monthly archive tabs in the window, and the hooks through which the
// dispatcher and the worker's answer call reach them.
#include "ui/shell/form_brn_main.h"

#include "link/brn_thread.h"
#include "ui/tabs/archive_tab.h"

#include <QTabWidget>

namespace velt {

// Both tabs share one link. Its Queue goes through the window's command queue, and its Ready needs
// a link thread that reports ready. Each tab is itself a tab sheet, and the window keeps its count
// label and list view under its own names.
void TFormBrnMain::BuildArchiveTabs() {
    const TArchiveTab::BoardLink board{
        [this](const std::string& request) { QueueCommand(request); },
        [this] { return LinkThread && LinkThread->Ready; }};
    ArchiveDA = new TArchiveTab(ArchiveKind::Daily, board);
    ArchiveMA = new TArchiveTab(ArchiveKind::Monthly, board);
    TabSheetDA = ArchiveDA;
    TabSheetMA = ArchiveMA;
    LabelDACount = ArchiveDA->LabelCount;
    LabelMACount = ArchiveMA->LabelCount;
    ListViewDA = ArchiveDA->ListView;
    ListViewMA = ArchiveMA->ListView;
    PageControl1->addTab(TabSheetDA, QStringLiteral(" Суточный архив "));
    PageControl1->addTab(TabSheetMA, QStringLiteral(" Месячный архив "));
}

void TFormBrnMain::TabSheetDAShow() {
    ArchiveDA->TabSheetShow();
}

void TFormBrnMain::TabSheetMAShow() {
    ArchiveMA->TabSheetShow();
}

void TFormBrnMain::ArchiveCountAnswer(bool daily, const std::string& value) {
    (daily ? ArchiveDA : ArchiveMA)->CountAnswer(value);
}

void TFormBrnMain::ArchiveRecordAnswer(bool daily, const std::string& line) {
    (daily ? ArchiveDA : ArchiveMA)->RecordAnswer(line);
}

// The request is not sorted by archive here: both tabs get it, and each passes it to its own
// model.
void TFormBrnMain::ArchiveExchangeEnded(const std::string& request) {
    ArchiveDA->ExchangeEnded(request);
    ArchiveMA->ExchangeEnded(request);
}

void TFormBrnMain::ResetArchives() {
    ArchiveDA->Reset();
    ArchiveMA->Reset();
}

} // namespace velt
