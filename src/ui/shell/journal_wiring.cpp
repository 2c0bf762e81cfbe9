// The verdict journal in the window: its tab, the status bar's count of unsent verdicts,
// the Setup tab's history line, and the board's answers they rest on.
#include "ui/common/journal_hub.h"
#include "ui/dialogs/form_message.h"
#include "ui/shell/form_brn_main.h"
#include "ui/shell/unsent_counter.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_history_line.h"
#include "ui/tabs/journal_tab.h"
#include "ui/tabs/setup_tab.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace velt {

void TFormBrnMain::BuildJournal() {
    JournalService = new TJournalHub(this);
    LastAnswers = new TBoardAnswers(*this, this);

    TabSheetJournal = new TJournalTab(*JournalService);
    PageControl1->addTab(TabSheetJournal, QStringLiteral(" Журнал "));

    LabelUnsent = new TUnsentCounter(statusBar());
    // Permanent: a passing status message must not hide it.
    statusBar()->addPermanentWidget(LabelUnsent);
    connect(LabelUnsent, &TUnsentCounter::Clicked, this,
            [this] { PageControl1->setCurrentWidget(TabSheetJournal); });
    connect(JournalService, &TJournalHub::Changed, LabelUnsent,
            [this] { LabelUnsent->ShowCount(JournalService->Store().UnsentCount()); });

    auto* history = new TBoardHistoryLine(*JournalService, TabSheetSetup);
    TabSheetSetup->AddHistoryLine(history);
    connect(LastAnswers, &TBoardAnswers::SerialAnswered, history, &TBoardHistoryLine::SerialKnown);
    connect(LastAnswers, &TBoardAnswers::Cleared, history, &TBoardHistoryLine::Clear);
}

void TFormBrnMain::OpenJournal() {
    if (!JournalService->Open()) {
        // The window works without it; the operator must know verdicts are not kept.
        QTimer::singleShot(0, this, [this] {
            ShowError(this, QStringLiteral("Журнал не открыт: ") + JournalService->OpenError(),
                      QStringLiteral("Ошибка"));
        });
    }
    LabelUnsent->ShowCount(JournalService->Store().UnsentCount());
}

} // namespace velt
