/*
 * The tab runs a paced archive read and shows its records. Button clicks ask the ArchiveModel for
 * requests, and Send puts them ahead on the board link. Answers come back through RecordAnswer,
 * CountAnswer and ExchangeEnded. Each new record becomes a list item held in PendingItems and a
 * point handed to the chart. ScheduleShow flushes at once when no read is active, otherwise
 * through a 100 ms single-shot timer. An answer that rewrites a known record marks the chart
 * stale, and the next flush redraws it from the records.
 */
#include "ui/tabs/archive_tab.h"

#include "archive/archive_format.h"
#include "ui/common/csv_export.h"
#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"
#include "ui/common/settings_access.h"
#include "ui/common/steady_label.h"
#include "ui/tabs/archive_chart.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace velt {

namespace {

// A header caption in UTF-8 and the column's starting width in pixels.
struct Column {
    const char* Caption;
    int Width;
};

// The timer is single-shot and is not restarted while it runs, so records arriving later never
// push the flush further back than this.
constexpr int ShowIntervalMs = 100;
// Appended to the progress text once the read was cancelled; it is also part of the widest text
// the progress label keeps room for.
const QString CancelledSuffix = QStringLiteral(", чтение прервано");
// The chart's share of the splitter in thousandths, and its settings key.
constexpr int ChartShareDefault = 450;
// The key inside the settings section named after the splitter, e.g. "SplitterDA".
constexpr const char* KeyChartShare = "ChartShare";

// The order matches the texts RecordAnswer gives each item. Column 0 stays left-aligned and the
// others are centred, in the header and in each item.
constexpr Column Columns[] = {
    {"№", 60},        {"Дата", 100}, {"Время", 100}, {"Счётчик, л", 110}, {"Температура, °С", 120},
    {"События", 120},
};

// QString::fromStdString reads the model's bytes as UTF-8.
QString Text(const std::string& ascii) {
    return QString::fromStdString(ascii);
}

} // namespace

// The "DA" or "MA" suffix keeps the two tabs' widgets, settings sections and column widths apart;
// the daily list, for example, is "ListViewDA". The progress bar and the Break button start
// hidden, and only ShowReadProgress shows them.
TArchiveTab::TArchiveTab(ArchiveKind kind, BoardLink board, QWidget* parent)
    : QWidget(parent), Archive(kind), Board(std::move(board)) {
    const bool daily = kind == ArchiveKind::Daily;
    const QString suffix = daily ? QStringLiteral("DA") : QStringLiteral("MA");
    setObjectName(QStringLiteral("TabSheet") + suffix);

    LabelCount = new QLabel(QStringLiteral("---"), this);
    LabelCount->setObjectName(QStringLiteral("Label") + suffix + QStringLiteral("Count"));
    LabelProgress = new QLabel(this);
    LabelProgress->setObjectName(QStringLiteral("Label") + suffix + QStringLiteral("Progress"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar") + suffix);
    ProgressBar->setFixedWidth(200);
    ProgressBar->hide();
    ButtonBreak = new QPushButton(QStringLiteral("Прервать"), this);
    ButtonBreak->setObjectName(QStringLiteral("ButtonBreak") + suffix);
    ButtonBreak->hide();
    ButtonRead = new QPushButton(QStringLiteral("Прочитать архив"), this);
    ButtonRead->setObjectName(QStringLiteral("ButtonRead") + suffix);

    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("Количество записей:"), this));
    strip->addWidget(LabelCount);
    strip->addStretch(1);
    strip->addWidget(LabelProgress);
    strip->addWidget(ProgressBar);
    strip->addWidget(ButtonBreak);
    strip->addWidget(ButtonRead);

    BuildListView(suffix);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu") + suffix);
    pmCsv = PopupMenu->addAction(QStringLiteral("Экспорт в CSV файл ..."));
    pmCsv->setObjectName(daily ? QStringLiteral("pmDaCsv") : QStringLiteral("pmMaCsv"));

    Chart = new TArchiveChart(suffix, this);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter") + suffix);
    Splitter->addWidget(ListView);
    Splitter->addWidget(Chart);
    Splitter->setCollapsible(0, false);
    // Before layout these are proportions: 550 and 450 give the chart 45% of the height until
    // RestoreSplit applies the saved share.
    Splitter->setSizes({1000 - ChartShareDefault, ChartShareDefault});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(Splitter, 1);

    ShowTimer = new QTimer(this);
    ShowTimer->setSingleShot(true);
    ShowTimer->setInterval(ShowIntervalMs);
    connect(ShowTimer, &QTimer::timeout, this, &TArchiveTab::ShowPendingItems);

    connect(ButtonRead, &QPushButton::clicked, this, &TArchiveTab::ButtonReadClick);
    connect(ButtonBreak, &QPushButton::clicked, this, &TArchiveTab::ButtonBreakClick);
    connect(pmCsv, &QAction::triggered, this, &TArchiveTab::pmCsvClick);
    // The signal gives the click in viewport coordinates, so they are mapped from the viewport,
    // not the tree, to place the menu under the cursor.
    connect(ListView, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });
    // Each drag of the handle writes the share at once.
    connect(Splitter, &QSplitter::splitterMoved, this, &TArchiveTab::SaveSplit);
}

// Items still waiting for the view are not the view's yet.
TArchiveTab::~TArchiveTab() {
    qDeleteAll(PendingItems);
}

void TArchiveTab::BuildListView(const QString& suffix) {
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView") + suffix);
    ListView->setRootIsDecorated(false);
    ListView->setUniformRowHeights(true); // rows are appended by the thousand during a read
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView->setIconSize(QSize(16, 16));
    ItemIcon = QIcon(SvgPixmap(QStringLiteral("database_16"), 16));
    auto* header = new QTreeWidgetItem;
    for (int i = 0; i < static_cast<int>(std::size(Columns)); ++i) {
        header->setText(i, QString::fromUtf8(Columns[i].Caption));
        if (i > 0) {
            header->setTextAlignment(i, Qt::AlignCenter);
        }
    }
    ListView->setHeaderItem(header);
    for (int i = 0; i < static_cast<int>(std::size(Columns)); ++i) {
        ListView->setColumnWidth(i, Columns[i].Width);
    }
}

void TArchiveTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restored on the first show only, so later shows keep the split the operator dragged to.
    if (!SplitRestored) {
        SplitRestored = true;
        RestoreSplit();
    }
}

void TArchiveTab::RestoreSplit() {
    // The clamp keeps a damaged setting within 0..1000 so neither size goes negative; for example,
    // 1200 becomes 1000 and the list gets nothing.
    const int share = std::clamp(
        ReadIniInt(Splitter->objectName().toLatin1().constData(), KeyChartShare, ChartShareDefault),
        0, 1000);
    Splitter->setSizes({1000 - share, share});
}

void TArchiveTab::SaveSplit() {
    const QList<int> sizes = Splitter->sizes();
    // The total is 0 before the splitter has a size, and nothing is written then. Sizes of 330 and
    // 270 store 270*1000/600 = 450.
    const int total = sizes.value(0) + sizes.value(1);
    if (total > 0) {
        WriteIniInt(Splitter->objectName().toLatin1().constData(), KeyChartShare,
                    sizes.value(1) * 1000 / total);
    }
}

void TArchiveTab::TabSheetShow() {
    // The count goes through the window's ordinary queue, not ahead of it like record requests.
    Board.Queue(Archive.CountRequest());
}

// The records read before stay, as the list keeps them by number: the view keeps them too.
void TArchiveTab::ButtonReadClick() {
    // Without a board the click does nothing and no progress appears.
    if (!Board.Ready()) {
        return;
    }
    Send(Archive.StartRead());
    ShowReadProgress();
}

void TArchiveTab::ButtonBreakClick() {
    // The model hears of the cancel first. Then requests not yet sent are dropped and reported
    // ended, items received so far are flushed, and the strip is updated, which hides Break once
    // WasCancelled holds.
    Archive.CancelRead();
    DropQueuedAhead();
    ShowPendingItems();
    ShowReadProgress();
}

void TArchiveTab::CountAnswer(const std::string& value) {
    Archive.TakeCount(value);
    LabelCount->setText(QString::number(Archive.Count()));
}

// One item per record, in the records' order, as the CSV export writes them: an answer for
// a record already there updates its item with the record as it now stands.
void TArchiveTab::RecordAnswer(const std::string& line) {
    // If the count is unchanged after the model took the answer, the answer rewrote a record
    // already known.
    const int known = Archive.Records().Count();
    const ArchiveRow row = Archive.TakeRecordAnswer(line);
    const ARCHIVE_RECORD_LIST& records = Archive.Records();
    if (records.Count() == known) {
        const int index = records.IndexOf(row.Number);
        const ARCHIVE_RECORD& record = *records.Get(index);
        const int shown = ListView->topLevelItemCount();
        // The list follows the records' order: the first `shown` records are in the view and the
        // rest are pending. With 120 shown, index 125 is PendingItems[5].
        QTreeWidgetItem* item =
            index < shown ? ListView->topLevelItem(index) : PendingItems[index - shown];
        // The texts come from the stored record as it now stands; only the caption comes from the
        // row.
        const QStringList texts{Text(row.Caption),
                                Text(ArchiveDateText(record.Time)),
                                Text(ArchiveTimeText(record.Time)),
                                QString::number(static_cast<uint32_t>(record.Counter)),
                                Text(ArchiveTemperatureText(record.Temperature)),
                                Text(ArchiveEventsText(record.State))};
        for (int i = 0; i < texts.size(); ++i) {
            item->setText(i, texts[i]);
        }
        // Bars stand between neighbouring records: drawn again from the records.
        ChartStale = true;
        ScheduleShow();
        return;
    }
    // A stale chart is redrawn from every record at the next flush, so adding this record now
    // would draw it twice.
    if (!ChartStale) {
        // A new record sits at the end of the list, which only appends.
        Chart->Add(*records.Get(records.Count() - 1));
    }
    auto* item = new QTreeWidgetItem(QStringList{Text(row.Caption), Text(row.Date), Text(row.Time),
                                                 Text(row.Counter), Text(row.Temperature),
                                                 Text(row.Events)});
    item->setIcon(0, ItemIcon);
    for (int i = 1; i < static_cast<int>(std::size(Columns)); ++i) {
        item->setTextAlignment(i, Qt::AlignCenter);
    }
    PendingItems.push_back(item);
    ScheduleShow();
}

void TArchiveTab::ExchangeEnded(const std::string& request) {
    Send(Archive.ExchangeEnded(request));
    // The model may answer an ended exchange with further requests. While the bar is visible, a
    // flush also brings the progress up to date, and the flush after the last exchange hides the
    // bar.
    if (!ProgressBar->isHidden()) {
        ScheduleShow();
    }
}

void TArchiveTab::ScheduleShow() {
    // Without an active read, such as a lone answer or the read's last one, the flush happens at
    // once. During a read, a timer already running also takes this record.
    if (!Archive.Progress().Active()) {
        ShowPendingItems();
    } else if (!ShowTimer->isActive()) {
        ShowTimer->start();
    }
}

void TArchiveTab::ShowPendingItems() {
    // Stopped so that a direct call, from Break or the end of a read, is not followed by a second
    // flush from the timer.
    ShowTimer->stop();
    if (!PendingItems.empty()) {
        ListView->addTopLevelItems(
            QList<QTreeWidgetItem*>(PendingItems.begin(), PendingItems.end()));
        PendingItems.clear();
        // The events legend is set as the tooltip once, with the first items.
        if (ListView->toolTip().isEmpty()) {
            ListView->setToolTip(QString::fromStdString(ArchiveEventsLegend()));
        }
    }
    if (ChartStale) {
        ChartStale = false;
        Chart->Clear();
        const ARCHIVE_RECORD_LIST& records = Archive.Records();
        for (int i = 0; i < records.Count(); ++i) {
            Chart->Add(*records.Get(i));
        }
    }
    // During a read the chart batches its own redraws as well. At the end it draws at once.
    if (Archive.Progress().Active()) {
        Chart->ShowSoon();
    } else {
        Chart->ShowPending();
    }
    if (!ProgressBar->isHidden()) {
        ShowReadProgress();
    }
}

// The records go, and with them their view: another board's rows must not stay beside
// this board's header.
void TArchiveTab::Reset() {
    // Dropped requests are reported to the model before Archive.Reset, while it still holds the
    // read they belonged to.
    DropQueuedAhead();
    ShowTimer->stop();
    // Pending items belong to the tab, not the view, so they are deleted here.
    qDeleteAll(PendingItems);
    PendingItems.clear();
    ListView->clear();
    Chart->Clear();
    // Cleared so that the next flush does not redraw the forgotten records.
    ChartStale = false;
    Archive.Reset();
    LabelCount->clear();
    LabelProgress->clear();
    ProgressBar->hide();
    ButtonBreak->hide();
}

void TArchiveTab::RestoreColumns() {
    ReadColumnWidths(ListView);
}

void TArchiveTab::SaveColumns() const {
    WriteColumnWidths(ListView);
}

void TArchiveTab::Send(const std::vector<std::string>& requests) {
    for (const std::string& request : requests) {
        // While the board is ready each request goes ahead of the queue. Once it is not, the read
        // is cancelled and this request, and each one after it, is reported ended.
        if (Board.Ready()) {
            Board.QueueAhead(request);
            continue;
        }
        // A request the window drops never ends, so the read would wait for it forever.
        Archive.CancelRead();
        Archive.ExchangeEnded(request);
    }
}

void TArchiveTab::DropQueuedAhead() {
    // Only requests with the model's record prefix are dropped, so a queued count request stays.
    for (const std::string& request : Board.DropAhead(Archive.RecordPrefix())) {
        Archive.ExchangeEnded(request);
    }
}

void TArchiveTab::ShowReadProgress() {
    const ArchiveRead& read = Archive.Progress();
    QString text = QString::fromStdString(read.ProgressText());
    if (read.WasCancelled()) {
        text += CancelledSuffix;
    }
    // Changed ten times a second while the read runs.
    HoldLabelSize(LabelProgress,
                  QString::fromStdString(ArchiveProgressText(read.Expected(), read.Expected())) +
                      CancelledSuffix);
    LabelProgress->setText(text);
    const bool active = read.Active();
    // While Expected is 0 the range stays 0..1, because QProgressBar draws 0..0 as a busy
    // indicator.
    ProgressBar->setMaximum(std::max(read.Expected(), 1));
    ProgressBar->setValue(read.Received());
    ProgressBar->setVisible(active);
    ButtonBreak->setVisible(active && !read.WasCancelled());
}

void TArchiveTab::pmCsvClick() {
    // The file is written by the model, not from the list's items.
    ExportCsvFile(this, [this](const std::string& file) { return Archive.ExportCsv(file); });
}

} // namespace velt
