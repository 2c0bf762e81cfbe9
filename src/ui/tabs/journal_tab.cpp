/*
 * Shows the journal hub's verdicts and labels for the chosen period and serial number. Refresh is
 * triggered by the period radio group, the serial edit and the hub's Changed signal. When the tab
 * is hidden, Refresh only marks it Stale and showEvent does the read later. One read fills the
 * summary, the tree, the list of reconcile marks and the charts, and keeps Verdicts and Labels for
 * the CSV export. Resend is enabled only while the selection holds a refused row. It queues those
 * rows again and notifies the hub, whose Changed signal then refreshes the tab.
 */
#include "ui/tabs/journal_tab.h"

#include "journal/journal_period.h"
#include "journal/journal_view.h"
#include "labels/label_report_list.h"
#include "platform/clock.h"
#include "ui/common/amber.h"
#include "ui/common/csv_export.h"
#include "ui/common/form_placement.h"
#include "ui/common/journal_hub.h"
#include "ui/common/radio_group.h"
#include "ui/common/settings_access.h"
#include "ui/tabs/journal_charts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velt {

namespace {

// The send-state column. Resend matches its text against SendStateText(SendState::Refused), and a
// row's last error is shown as its tooltip.
constexpr int StateColumn = 5;

QStringList Texts(const std::vector<std::string>& fields) {
    QStringList texts;
    for (const std::string& field : fields) {
        texts << QString::fromStdString(field);
    }
    return texts;
}

} // namespace

TJournalTab::TJournalTab(TJournalHub& journal, QWidget* parent) : QWidget(parent), Hub(journal) {
    setObjectName("TabSheetJournal");
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName("LabelJournalSummary");
    RadioGroupPeriod = new TRadioGroup(
        "RadioGroupJournalPeriod", QStringLiteral("Период"),
        {QStringLiteral("Смена"), QStringLiteral("Сегодня"), QStringLiteral("Всё")}, this);
    // The radio items are in JournalPeriod order, because Refresh casts ItemIndex straight to the
    // enum.
    RadioGroupPeriod->SetItemIndex(static_cast<int>(JournalPeriod::Shift));
    EditSerial = new QLineEdit(this);
    EditSerial->setObjectName("EditJournalSerial");
    EditSerial->setPlaceholderText(QStringLiteral("Серийный номер"));
    // Clearing emits textChanged, so it refreshes the list like any other edit.
    EditSerial->setClearButtonEnabled(true);
    ButtonResend = new QPushButton(QStringLiteral("Отправить снова"), this);
    ButtonResend->setObjectName("ButtonJournalResend");

    ListView = new QTreeWidget(this);
    ListView->setObjectName("ListViewJournal");
    // Same columns as the CSV file, so a copy and an export line up.
    ListView->setHeaderLabels(Texts(JournalCsvHeader()));
    ListView->setRootIsDecorated(false);
    // Lets several refused rows be sent again in one press.
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListMarks = new QListWidget(this);
    ListMarks->setObjectName("ListJournalMarks");
    ListMarks->setMaximumHeight(90);
    ListMarks->setStyleSheet(QStringLiteral("color: %1;").arg(AmberColor));
    Charts = new TJournalCharts(this);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenuJournal");
    pmCopy = PopupMenu->addAction(QStringLiteral("Копировать"));
    pmCopy->setObjectName("pmJournalCopy");
    pmCsv = PopupMenu->addAction(QStringLiteral("Экспорт в CSV файл ..."));
    pmCsv->setObjectName("pmJournalCsv");
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });

    auto* filters = new QHBoxLayout;
    filters->addWidget(RadioGroupPeriod);
    filters->addWidget(EditSerial, 1);
    filters->addWidget(ButtonResend);
    auto* page = new QVBoxLayout(this);
    page->addWidget(LabelSummary);
    page->addLayout(filters);
    page->addWidget(ListView, 3);
    page->addWidget(ListMarks);
    page->addWidget(Charts, 2);

    connect(RadioGroupPeriod, &TRadioGroup::Click, this, &TJournalTab::Refresh);
    connect(EditSerial, &QLineEdit::textChanged, this, &TJournalTab::Refresh);
    connect(ButtonResend, &QPushButton::clicked, this, &TJournalTab::ButtonResendClick);
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TJournalTab::UpdateResend);
    connect(pmCopy, &QAction::triggered, this, &TJournalTab::pmCopyClick);
    connect(pmCsv, &QAction::triggered, this, &TJournalTab::pmCsvClick);
    connect(&Hub, &TJournalHub::Changed, this, &TJournalTab::Refresh);
    // Nothing is selected yet, so Resend starts disabled.
    UpdateResend();
}

void TJournalTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Stale starts true, so the first time the tab is shown it reads the journal.
    if (Stale) {
        Refresh();
    }
}

void TJournalTab::Refresh() {
    // Hub changes while the tab is hidden cost nothing beyond this flag; one read happens when the
    // tab is shown.
    if (!isVisible()) {
        Stale = true;
        return;
    }
    Stale = false;
    const auto period = static_cast<JournalPeriod>(RadioGroupPeriod->ItemIndex());
    // The period start is taken from the configured shift start (or DefaultShiftStarts) and now;
    // the optional result is passed to the journal as it is.
    const std::optional<LocalDateTime> since = PeriodStart(
        period, SetupText(KeyShiftStarts, QString::fromLatin1(DefaultShiftStarts)).toStdString(),
        LocalNow());
    const std::string serial = EditSerial->text().trimmed().toStdString();
    Journal& journal = Hub.Store();
    // Kept as members so the CSV export writes what was last read.
    Verdicts = journal.Verdicts(since, serial);
    Labels = journal.Labels(since, serial);

    LabelSummary->setText(
        QString::fromStdString(SummaryLine(Verdicts) + RunSummary(journal.Runs(since))));
    ListView->clear();
    for (const VerdictEntry& entry : Verdicts) {
        auto* item = new QTreeWidgetItem(ListView, Texts(JournalCsvFields(entry, Labels)));
        // The entry's Id is kept with the row, and Resend takes it from here instead of from the
        // row's text.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(entry.Id));
        // The error is shown only while the verdict is not sent; once it is sent, an old error
        // would be misleading.
        if (!entry.LastError.empty() && entry.State != SendState::Sent) {
            item->setToolTip(StateColumn, QString::fromStdString(entry.LastError));
        }
        item->setToolTip(0, QString::fromStdString(BoardConfigText(entry.Config)));
    }
    // The list is oldest first, so the newest rows are in view.
    ListView->scrollToBottom();

    ListMarks->clear();
    for (const ReconcileMark& mark : Reconcile(Verdicts, Labels, PrintableLabels.Count() > 0)) {
        ListMarks->addItem(QString::fromStdString(mark.Serial + " — " + mark.Text));
    }
    // Hidden when there are no marks, so the list takes no room.
    ListMarks->setVisible(ListMarks->count() > 0);
    Charts->Show(Verdicts);
    // The rebuild cleared the selection, so Resend is checked again.
    UpdateResend();
}

void TJournalTab::UpdateResend() {
    bool refused = false;
    for (const QTreeWidgetItem* item : ListView->selectedItems()) {
        refused = refused || item->text(StateColumn) == SendStateText(SendState::Refused);
    }
    ButtonResend->setEnabled(refused);
}

void TJournalTab::ButtonResendClick() {
    Hub.RefreshServerConfig();
    for (const QTreeWidgetItem* item : ListView->selectedItems()) {
        // Rows of any other state in the selection are skipped.
        if (item->text(StateColumn) == SendStateText(SendState::Refused)) {
            Hub.Sender().Resend(item->data(0, Qt::UserRole).toLongLong());
        }
    }
    // The hub's Changed signal runs Refresh, which shows the new send states.
    Hub.NotifyChanged();
}

void TJournalTab::pmCopyClick() {
    // The selected rows in list order, or all of them when none is selected.
    const bool all = ListView->selectedItems().isEmpty();
    QString text;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView->topLevelItem(i);
        if (!all && !item->isSelected()) {
            continue;
        }
        QStringList cells;
        for (int column = 0; column < ListView->columnCount(); ++column) {
            cells << item->text(column);
        }
        // Cells are tab-separated and rows end in CRLF, so the text pastes into a spreadsheet as
        // rows and columns.
        text += cells.join('\t') + QStringLiteral("\r\n");
    }
    CopyTextToClipboard(text);
}

void TJournalTab::pmCsvClick() {
    // Writes the Verdicts and Labels from the last read, not the tree's cell texts.
    ExportCsvFile(
        this, [this](const std::string& file) { return WriteJournalCsv(file, Verdicts, Labels); });
}

} // namespace velt
