#pragma once

#include "journal/journal_entries.h"

#include <QWidget>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace velt {

class TJournalCharts;
class TJournalHub;
class TRadioGroup;

// The Journal tab ("TabSheetJournal"): the bench's verdicts of a shift, a day or all
// time with their send state and label, what does not add up among them, a summary and
// two charts; refused verdicts are sent again from here.
class TJournalTab : public QWidget {
    Q_OBJECT
public:
    TJournalTab(TJournalHub& journal, QWidget* parent = nullptr);

    // Reads the journal again for the period and search shown; while the tab is hidden
    // the read waits until it is shown.
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ButtonResendClick();
    void pmCopyClick();
    void pmCsvClick();
    void UpdateResend();

    TJournalHub& Hub;
    QLabel* LabelSummary;
    TRadioGroup* RadioGroupPeriod;
    QLineEdit* EditSerial;
    QPushButton* ButtonResend;
    QTreeWidget* ListView;
    QListWidget* ListMarks;
    TJournalCharts* Charts;
    QMenu* PopupMenu;
    QAction* pmCopy;
    QAction* pmCsv;
    // What the list shows, oldest first.
    std::vector<VerdictEntry> Verdicts;
    std::vector<LabelEntry> Labels;
    bool Stale = true;
};

} // namespace velt
