#pragma once

#include "archive/archive_model.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velt {

class TArchiveChart;

// One archive tab of the main window, daily or monthly: the count, the list view of the
// records read beside their chart, the paced read with its progress and the CSV export.
// The two tabs are two instances; their controls carry the names of their archive
// ("ListViewDA", "pmMaCsv", "ChartViewDA"...).
class TArchiveTab : public QWidget {
    Q_OBJECT
public:
    // The window's side of the board link.
    struct BoardLink {
        std::function<void(const std::string&)> Queue; // the window's QueueCommand
        std::function<bool()> Ready;                   // a board takes requests now
        // A record request queued ahead: its answer comes without the worker waiting.
        std::function<void(const std::string&)> QueueAhead;
        // The requests with this prefix queued ahead and not yet on the wire, dropped.
        std::function<std::vector<std::string>(const std::string&)> DropAhead;
    };

    TArchiveTab(ArchiveKind kind, BoardLink board, QWidget* parent = nullptr);
    ~TArchiveTab() override;

    // The tab was opened: the board's count is asked for.
    void TabSheetShow();

    // From the answer dispatcher and the worker's answer call.
    void CountAnswer(const std::string& value);
    void RecordAnswer(const std::string& line);
    void ExchangeEnded(const std::string& request);
    // The board went away: count, records and their view forgotten, the read ended.
    void Reset();

    const ArchiveModel& Model() const { return Archive; }

    // The list's column widths in the settings, under the list's name.
    void RestoreColumns();
    void SaveColumns() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ButtonReadClick();
    void ButtonBreakClick();
    void pmCsvClick();
    void BuildListView(const QString& suffix);
    void Send(const std::vector<std::string>& requests);
    // An aborted or forgotten read leaves nothing on the board's queue.
    void DropQueuedAhead();
    void ShowReadProgress();
    // Items and progress reach the screen a few times a second while a read runs: a
    // repaint per record would cost more than the record's time on the wire.
    void ShowPendingItems();
    void ScheduleShow();
    // The operator's split between list and chart, in the section named after the
    // splitter; read when the tab is first shown, when the settings are open.
    void RestoreSplit();
    void SaveSplit();

    QLabel* LabelCount = nullptr;
    QPushButton* ButtonRead = nullptr;
    QTreeWidget* ListView = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* pmCsv = nullptr;
    QLabel* LabelProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* ButtonBreak = nullptr;
    ArchiveModel Archive;
    BoardLink Board;
    std::vector<QTreeWidgetItem*> PendingItems;
    QTimer* ShowTimer = nullptr;
    QSplitter* Splitter = nullptr;
    TArchiveChart* Chart = nullptr;
    bool SplitRestored = false;
    bool ChartStale = false; // a record changed: the chart is drawn again from the records
    QIcon ItemIcon;          // "DataBase 16"
};

} // namespace velt
