// The verdict journal in the window: its tab, the status bar's count of unsent verdicts,
// the Setup tab's history line, and the board's answers they rest on.
#include "ui/common/amber.h"
#include "ui/common/journal_hub.h"
#include "ui/dialogs/form_message.h"
#include "ui/shell/form_brn_main.h"
#include "ui/shell/unsent_counter.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_history_line.h"
#include "ui/tabs/journal_tab.h"
#include "ui/tabs/setup_tab.h"

#include <QLabel>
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

namespace {

// What the operator is told once about a journal set aside or off at start; empty when
// the journal opened as it should.
QString JournalStartNotice(const JournalStart& start, const QString& offReason) {
    QString notice;
    if (!start.DamagedName.empty()) {
        notice = QStringLiteral("Файл журнала повреждён и отложен в папке данных под именем "
                                "«%1».\nНачат новый журнал; перенесено неотправленных записей: %2.")
                     .arg(QString::fromStdString(start.DamagedName))
                     .arg(start.Carried);
    }
    if (start.State == JournalStart::Outcome::Off) {
        if (!notice.isEmpty()) {
            notice += QStringLiteral("\n");
        }
        notice += QStringLiteral("Журнал не открыт: %1.\nЗаписи в БД будут отправляться на "
                                 "сервер напрямую, без журнала.")
                      .arg(offReason);
    }
    return notice;
}

} // namespace

void TFormBrnMain::OpenJournal() {
    auto* off = new QLabel(QStringLiteral("Журнал отключён"), statusBar());
    off->setObjectName("LabelJournalOff");
    off->setStyleSheet(AmberTextStyle);
    statusBar()->addPermanentWidget(off);
    connect(JournalService, &TJournalHub::OffChanged, off, [this, off](bool isOff) {
        off->setVisible(isOff);
        off->setToolTip(QStringLiteral("Записи в БД отправляются на сервер напрямую: ") +
                        JournalService->OffReason());
    });
    const JournalStart& start = JournalService->Open();
    off->setVisible(JournalService->IsOff());
    if (const QString notice = JournalStartNotice(start, JournalService->OffReason());
        !notice.isEmpty()) {
        // After the window is up, so that the box stands over it.
        QTimer::singleShot(0, this, [this, notice] {
            ShowMessageBox(this, notice, QStringLiteral("Журнал"), NoAutoClose, true);
        });
    }
    LabelUnsent->ShowCount(JournalService->Store().UnsentCount());
}

} // namespace velt
