#pragma once

#include "archive/archive_chart_data.h"
#include "ui/common/skinned_chart_view.h"

class QBarSet;
class QCategoryAxis;
class QTimer;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace velt {

// The chart of an archive tab: the consumption of each interval between neighbouring
// records as bars, marked when the counter went backwards, jumped or skipped records;
// the temperature of each record as a line on its own axis, records with events marked
// on it. Records come in as the read brings them and reach the series in batches.
class TArchiveChart : public TSkinnedChartView {
    Q_OBJECT
public:
    // `suffix` is "DA" or "MA": the view is "ChartView<suffix>".
    TArchiveChart(const QString& suffix, QWidget* parent = nullptr);

    void Clear();
    // A record as the list shows it, at the list's end; drawn at the next ShowPending().
    void Add(const ARCHIVE_RECORD& record);
    // Draws the records added since the last time, at once.
    void ShowPending();
    // The same within a second, while a read runs: every update redraws all bars and
    // costs the read more the longer the archive grows.
    void ShowSoon();

    const ArchiveChartData& Data() const { return Chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Dates under as many bars as there is room for, evenly spaced.
    void LabelDates();
    void ShowBarTip(bool hovered, int index);
    void ShowEventTip(const QPointF& point, bool hovered);

    ArchiveChartData Chart;
    QTimer* ShowTimer;
    size_t ShownBars = 0;
    size_t ShownPoints = 0;
    QBarSet* Consumption;
    QLineSeries* Temperature;
    QScatterSeries* Events;
    QCategoryAxis* Dates;
    QValueAxis* Litres;
    QValueAxis* Degrees;
};

} // namespace velt
