#pragma once

#include "journal/journal_entries.h"

#include <QWidget>
#include <vector>

class QBarCategoryAxis;
class QBarSet;
class QLineSeries;
class QValueAxis;

namespace velt {

class TSkinnedChartView;

// The Journal tab's two small charts of the verdicts shown: boards per clock hour, good
// and faulty stacked ("ChartViewJournalHours"), and the Pareto of the fault texts with
// the cumulative percentage ("ChartViewJournalFaults").
class TJournalCharts : public QWidget {
    Q_OBJECT
public:
    explicit TJournalCharts(QWidget* parent = nullptr);

    void Show(const std::vector<VerdictEntry>& verdicts);

private:
    void BuildHours();
    void BuildFaults();
    void ShowHours(const std::vector<VerdictEntry>& verdicts);
    void ShowFaults(const std::vector<VerdictEntry>& verdicts);

    TSkinnedChartView* Hours;
    QBarSet* Good;
    QBarSet* Faulty;
    QBarCategoryAxis* HourAxis;
    QValueAxis* BoardAxis;

    TSkinnedChartView* Faults;
    QBarSet* FaultCounts;
    QLineSeries* Cumulative;
    QBarCategoryAxis* FaultAxis;
    QValueAxis* CountAxis;
    QValueAxis* PercentAxis;
};

} // namespace velt
