/*
 * Draws an archive as consumption bars, a temperature line and event markers, all built from the
 * records held in Chart. Add only feeds Chart; ShowSoon arms a one-second single-shot timer, and
 * ShowPending then appends just the bars added since the last show, replaces both lines whole and
 * refits the axes. Clear empties Chart, the shown counts and every series together. Date labels
 * are laid out again after each show and resize, since how many fit depends on the plot width.
 */
#include "ui/tabs/archive_chart.h"

#include "archive/archive_format.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace velt {

namespace {

const QColor BarColour(0x3b, 0x82, 0xc4);
const QColor MarkedColour(0xd6, 0x33, 0x2e);
const QColor TemperatureColour(0xe0, 0x8a, 0x1e);
// Records that arrive within a second of the first unshown one are drawn together.
constexpr int ShowIntervalMs = 1000;
// Room a date label takes under the bars, in pixels.
constexpr int DateLabelWidth = 80;

QString Date(uint32_t boardTime) {
    return QString::fromStdString(ArchiveDateText(boardTime));
}

// Litres of a bar and what is wrong with it, for its tool tip.
QString BarTip(const ArchiveChartBar& bar) {
    QString tip = Date(bar.Time) + QStringLiteral(": %1 л").arg(bar.Litres);
    if (bar.Backwards) {
        tip += QStringLiteral("\nсчётчик пошёл назад");
    }
    if (bar.Jump) {
        tip += QStringLiteral("\nрасход больше возможного");
    }
    if (bar.Gap) {
        tip += QStringLiteral("\nзаписи идут не подряд");
    }
    return tip;
}

// Bars stand between the readings that bound them: record k sits at k - 0.5.
qreal RecordX(size_t index) {
    // Record 0 sits at -0.5 and record 3 at 2.5, so bar k lies between records k and k+1.
    return static_cast<qreal>(index) - 0.5;
}

} // namespace

// Any suffix other than "DA" takes the "pmMaChartPng" name.
TArchiveChart::TArchiveChart(const QString& suffix, QWidget* parent)
    : TSkinnedChartView(QStringLiteral("ChartView") + suffix,
                        suffix == QLatin1String("DA") ? QStringLiteral("pmDaChartPng")
                                                      : QStringLiteral("pmMaChartPng"),
                        parent) {
    Consumption = new QBarSet(QStringLiteral("Расход, л"));
    Consumption->setColor(BarColour);
    Consumption->setBorderColor(BarColour);
    Consumption->setSelectedColor(MarkedColour);
    auto* bars = new QBarSeries;
    bars->setBarWidth(0.9);
    bars->append(Consumption);
    Temperature = new QLineSeries;
    Temperature->setName(QStringLiteral("Температура, °С"));
    Temperature->setColor(TemperatureColour);
    Events = new QScatterSeries;
    Events->setName(QStringLiteral("События"));
    Events->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    Events->setMarkerSize(7);
    Events->setColor(MarkedColour);
    Events->setBorderColor(MarkedColour);

    QChart* plot = chart();
    plot->addSeries(bars);
    plot->addSeries(Temperature);
    plot->addSeries(Events);
    // A value axis labelled at chosen bars: hundreds of dates do not fit under the bars.
    Dates = new QCategoryAxis;
    Dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The axis starts at -0.5 to meet RecordX of the first record.
    Dates->setStartValue(-0.5);
    Litres = new QValueAxis;
    Litres->setLabelFormat(QStringLiteral("%d"));
    Degrees = new QValueAxis;
    Degrees->setLabelFormat(QStringLiteral("%d"));
    plot->addAxis(Dates, Qt::AlignBottom);
    plot->addAxis(Litres, Qt::AlignLeft);
    plot->addAxis(Degrees, Qt::AlignRight);
    bars->attachAxis(Dates);
    bars->attachAxis(Litres);
    for (QXYSeries* line : {static_cast<QXYSeries*>(Temperature), static_cast<QXYSeries*>(Events)}) {
        line->attachAxis(Dates);
        line->attachAxis(Degrees);
    }
    ShowTimer = new QTimer(this);
    ShowTimer->setSingleShot(true);
    ShowTimer->setInterval(ShowIntervalMs);
    connect(ShowTimer, &QTimer::timeout, this, &TArchiveChart::ShowPending);
    connect(Consumption, &QBarSet::hovered, this, &TArchiveChart::ShowBarTip);
    connect(Events, &QScatterSeries::hovered, this, &TArchiveChart::ShowEventTip);
    FollowSkin();
    // Clear leaves the axes at their empty ranges, 0 to 1 litres and -1 to 1 degrees, with no date
    // labels.
    Clear();
}

void TArchiveChart::Clear() {
    ShowTimer->stop();
    Chart.Clear();
    // Zero counts make the next ShowPending draw the whole archive again.
    ShownBars = 0;
    ShownPoints = 0;
    Consumption->remove(0, Consumption->count());
    Temperature->clear();
    Events->clear();
    LabelDates();
    Litres->setRange(0, 1);
    Degrees->setRange(-1, 1);
}

void TArchiveChart::Add(const ARCHIVE_RECORD& record) {
    Chart.Add(record);
}

void TArchiveChart::LabelDates() {
    for (const QString& label : Dates->categoriesLabels()) {
        Dates->remove(label);
    }
    const auto& bars = Chart.Bars();
    const int count = static_cast<int>(bars.size());
    // One slot per bar, at least one: 95 bars span -0.5 to 94.5, none span -0.5 to 0.5.
    Dates->setRange(-0.5, std::max(count, 1) - 0.5);
    const int room = std::max(2, static_cast<int>(chart()->plotArea().width()) / DateLabelWidth);
    // An 800-pixel plot has room for 10 labels, so 95 bars give step (95 + 9) / 10 = 10 and labels
    // at bars 0, 10, ..., 90; a plot under 160 pixels still gets room for 2.
    const int step = std::max(1, (count + room - 1) / room);
    for (int i = 0; i < count; i += step) {
        QString label = Date(bars[static_cast<size_t>(i)].Time);
        // An axis takes each label once; a date twice in the archive gets its record number.
        if (Dates->categoriesLabels().contains(label)) {
            // The number is widened before one is added, so its largest value does not wrap.
            label += QStringLiteral(" (%1)").arg(int64_t{bars[static_cast<size_t>(i)].Number} + 1);
        }
        Dates->append(label, i);
    }
}

void TArchiveChart::resizeEvent(QResizeEvent* event) {
    TSkinnedChartView::resizeEvent(event);
    LabelDates();
}

void TArchiveChart::ShowSoon() {
    // An armed timer is left running, so a steady stream of records is still shown a second after
    // the first one rather than put off each time.
    if (!ShowTimer->isActive()) {
        ShowTimer->start();
    }
}

void TArchiveChart::ShowPending() {
    ShowTimer->stop();
    const auto& bars = Chart.Bars();
    const auto& points = Chart.Points();
    // Nothing is drawn while the point count is unchanged; an empty archive with counts at zero
    // returns here, so points is never empty below.
    if (ShownPoints == points.size()) {
        return;
    }
    // The new bars in one append: each append lays all bars out anew.
    QList<qreal> litres;
    QList<int> marked;
    for (size_t i = ShownBars; i < bars.size(); ++i) {
        litres << static_cast<qreal>(bars[i].Litres);
        // Implausible bars and bars with Gap set are selected, which draws them in MarkedColour.
        if (bars[i].Implausible() || bars[i].Gap) {
            marked << static_cast<int>(i);
        }
    }
    // The lines are replaced whole: appending a list adds its points one by one, and
    // each point lays the whole line out again.
    QList<QPointF> temperatures;
    QList<QPointF> events;
    temperatures.reserve(static_cast<qsizetype>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        // Temperature is kept in tenths of a degree: 235 is drawn at 23.5.
        const QPointF at(RecordX(i), points[i].Temperature / 10.0);
        temperatures << at;
        if (points[i].Events != 0) {
            events << at;
        }
    }
    Consumption->append(litres);
    Consumption->selectBars(marked);
    Temperature->replace(temperatures);
    Events->replace(events);
    ShownBars = bars.size();
    ShownPoints = points.size();
    LabelDates();

    // Ranges over everything shown, with a margin so that no bar touches the frame.
    const auto [lowBar, highBar] = std::minmax_element(
        bars.begin(), bars.end(),
        [](const ArchiveChartBar& a, const ArchiveChartBar& b) { return a.Litres < b.Litres; });
    if (lowBar != bars.end()) {
        // Five percent of margin, with zero always in range and at least 1 on top: a high of 200
        // litres gives 0 to 210 before nice numbers, a low of -40 gives -42.
        Litres->setRange(std::min<qreal>(0, lowBar->Litres * 1.05),
                         std::max<qreal>(1, highBar->Litres * 1.05));
        Litres->applyNiceNumbers();
        // Counters near 2^31 make ten-digit labels that the axis cuts to "...": past a
        // million the labels are short ("2.1e+09").
        const qreal widest = std::max(std::abs(Litres->min()), std::abs(Litres->max()));
        // A top of 2147483647 litres takes "%.2g" and shows as 2.1e+09; 500000 still takes "%d".
        Litres->setLabelFormat(widest < 1e6 ? QStringLiteral("%d") : QStringLiteral("%.2g"));
    }
    const auto [lowPoint, highPoint] = std::minmax_element(
        points.begin(), points.end(), [](const ArchiveChartPoint& a, const ArchiveChartPoint& b) {
            return a.Temperature < b.Temperature;
        });
    // Degrees get a one-degree margin past whole degrees: tenths from -52 to 231 give -7 to 24
    // before nice numbers.
    Degrees->setRange(std::floor(lowPoint->Temperature / 10.0) - 1,
                      std::ceil(highPoint->Temperature / 10.0) + 1);
    Degrees->applyNiceNumbers();
}

void TArchiveChart::ShowBarTip(bool hovered, int index) {
    if (!hovered || index < 0 || static_cast<size_t>(index) >= Chart.Bars().size()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), BarTip(Chart.Bars()[static_cast<size_t>(index)]), this);
}

void TArchiveChart::ShowEventTip(const QPointF& point, bool hovered) {
    // The marker's x goes back to its record: 2.5 + 0.5 rounds to record 3.
    const auto index = static_cast<size_t>(std::lround(point.x() + 0.5));
    if (!hovered || index >= Chart.Points().size()) {
        QToolTip::hideText();
        return;
    }
    const ArchiveChartPoint& record = Chart.Points()[index];
    QToolTip::showText(QCursor::pos(),
                       Date(record.Time) + QStringLiteral(": ") +
                           QString::fromStdString(ArchiveEventsText(record.Events)),
                       this);
}

} // namespace velt
