/*
 * Draws two small charts of the journal's verdicts. The constructor builds each chart once and
 * keeps pointers to its bar sets, series and axes. Show refills those same objects in place from
 * VerdictsPerHour and FaultPareto, so no series or axis is rebuilt. The left chart stacks good and
 * faulty boards for each hour bucket. The right chart shows bar counts for at most ShownFaultsMax
 * fault texts, plus a line of their cumulative percentage on its own 0–100 axis on the right. Both
 * count axes are scaled by CountRange so their ticks fall on whole numbers.
 */
#include "ui/tabs/journal_charts.h"

#include "journal/journal_chart_data.h"
#include "ui/common/skinned_chart_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace velt {

namespace {

// More fault texts than this would not fit under a small chart; the rest are the tail.
constexpr int ShownFaultsMax = 8;
// A longer label keeps 17 characters and gets "…", which makes 18.
constexpr int FaultLabelLength = 18;
// Title, legend and axis labels take most of a small chart; below this the bars vanish.
constexpr int ChartsMinimumHeight = 180;

const QColor GoodColour(0x3c, 0x9a, 0x5f);
// Both charts use this colour for faulty boards, so the two read alike.
const QColor FaultyColour(0xd6, 0x33, 0x2e);
const QColor CumulativeColour(0xe0, 0x8a, 0x1e);

QBarSet* NewSet(const QString& name, const QColor& colour) {
    auto* set = new QBarSet(name);
    set->setColor(colour);
    // The border has the fill colour, so a bar shows no outline of another colour.
    set->setBorderColor(colour);
    return set;
}

void Replace(QBarSet* set, const QList<qreal>& values) {
    // The set stays attached to its series and axes, and only its values change.
    set->remove(0, set->count());
    set->append(values);
}

// A count axis from zero whose ticks fall on whole numbers.
void CountRange(QValueAxis* axis, int highest) {
    // Step is a quarter of the top, rounded up. For highest 10: step (10+3)/4 = 3, ticks (10+2)/3
    // = 4, range 0–12 with 5 ticks at 0, 3, 6, 9 and 12. For highest 0 the top is raised to 1,
    // which gives range 0–1 with 2 ticks, so an empty chart still has a usable axis.
    const int top = std::max(highest, 1);
    const int step = (top + 3) / 4;
    const int ticks = (top + step - 1) / step;
    axis->setRange(0, ticks * step);
    axis->setTickCount(ticks + 1);
}

QString HourLabel(const LocalDateTime& hour, bool withDate) {
    // For example "08:00", or "03.11 08:00" with the date, which is day then month.
    const QString time = QStringLiteral("%1:00").arg(hour.Hour, 2, 10, QLatin1Char('0'));
    if (!withDate) {
        return time;
    }
    return QStringLiteral("%1.%2 ")
               .arg(hour.Day, 2, 10, QLatin1Char('0'))
               .arg(hour.Month, 2, 10, QLatin1Char('0')) +
           time;
}

// Short enough for the axis, and never twice the same: an axis keeps each label once.
QString FaultLabel(const std::string& text, const QStringList& taken) {
    // simplified() trims the ends and turns inner runs of whitespace into single spaces.
    QString label = QString::fromStdString(text).simplified();
    if (label.isEmpty()) {
        // An empty text would leave the bar with a blank category.
        label = QStringLiteral("—");
    }
    if (label.size() > FaultLabelLength) {
        label = label.left(FaultLabelLength - 1) + QStringLiteral("…");
    }
    const QString base = label;
    // A repeat gets " (2)", then " (3)", and so on until the label is free. This also separates
    // different texts whose cut forms came out the same.
    for (int n = 2; taken.contains(label); ++n) {
        label = base + QStringLiteral(" (%1)").arg(n);
    }
    return label;
}

} // namespace

TJournalCharts::TJournalCharts(QWidget* parent) : QWidget(parent) {
    setObjectName("JournalCharts");
    setMinimumHeight(ChartsMinimumHeight);
    BuildHours();
    BuildFaults();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Hours, 1);
    row->addWidget(Faults, 1);
}

void TJournalCharts::BuildHours() {
    Hours = new TSkinnedChartView(QStringLiteral("ChartViewJournalHours"),
                                  QStringLiteral("pmJournalHoursPng"), this);
    Good = NewSet(QStringLiteral("Исправны"), GoodColour);
    Faulty = NewSet(QStringLiteral("Неисправны"), FaultyColour);
    // Stacked, so each bar's height is the hour's total, the same Good + Faulty sum that ShowHours
    // scales the axis by.
    auto* stack = new QStackedBarSeries;
    stack->append(Good);
    stack->append(Faulty);
    QChart* plot = Hours->chart();
    plot->setTitle(QStringLiteral("Платы по часам"));
    plot->addSeries(stack);
    HourAxis = new QBarCategoryAxis;
    BoardAxis = new QValueAxis;
    BoardAxis->setLabelFormat(QStringLiteral("%d"));
    plot->addAxis(HourAxis, Qt::AlignBottom);
    plot->addAxis(BoardAxis, Qt::AlignLeft);
    stack->attachAxis(HourAxis);
    stack->attachAxis(BoardAxis);
    Hours->FollowSkin();
}

void TJournalCharts::BuildFaults() {
    Faults = new TSkinnedChartView(QStringLiteral("ChartViewJournalFaults"),
                                   QStringLiteral("pmJournalFaultsPng"), this);
    FaultCounts = NewSet(QStringLiteral("Неисправности"), FaultyColour);
    auto* bars = new QBarSeries;
    bars->append(FaultCounts);
    // The line shares the category axis with the bars, so each point sits over its fault's bar,
    // but it is scaled on PercentAxis.
    Cumulative = new QLineSeries;
    Cumulative->setName(QStringLiteral("Накопленный %"));
    Cumulative->setColor(CumulativeColour);
    Cumulative->setPointsVisible(true);
    QChart* plot = Faults->chart();
    plot->setTitle(QStringLiteral("Неисправности"));
    plot->addSeries(bars);
    plot->addSeries(Cumulative);
    FaultAxis = new QBarCategoryAxis;
    CountAxis = new QValueAxis;
    CountAxis->setLabelFormat(QStringLiteral("%d"));
    PercentAxis = new QValueAxis;
    PercentAxis->setRange(0, 100);
    // Three ticks: 0, 50 and 100.
    PercentAxis->setTickCount(3);
    PercentAxis->setLabelFormat(QStringLiteral("%d%%"));
    plot->addAxis(FaultAxis, Qt::AlignBottom);
    plot->addAxis(CountAxis, Qt::AlignLeft);
    plot->addAxis(PercentAxis, Qt::AlignRight);
    bars->attachAxis(FaultAxis);
    bars->attachAxis(CountAxis);
    Cumulative->attachAxis(FaultAxis);
    Cumulative->attachAxis(PercentAxis);
    Faults->FollowSkin();
}

void TJournalCharts::Show(const std::vector<VerdictEntry>& verdicts) {
    ShowHours(verdicts);
    ShowFaults(verdicts);
}

void TJournalCharts::ShowHours(const std::vector<VerdictEntry>& verdicts) {
    const std::vector<HourBucket> buckets = VerdictsPerHour(verdicts);
    // Only the first and last buckets are compared, so labels carry a date only when those two
    // fall on different days.
    const bool withDate =
        !buckets.empty() && (buckets.front().Hour.Day != buckets.back().Hour.Day ||
                             buckets.front().Hour.Month != buckets.back().Hour.Month ||
                             buckets.front().Hour.Year != buckets.back().Hour.Year);
    QStringList labels;
    QList<qreal> good;
    QList<qreal> faulty;
    int highest = 0;
    for (const HourBucket& bucket : buckets) {
        labels << HourLabel(bucket.Hour, withDate);
        good << bucket.Good;
        faulty << bucket.Faulty;
        highest = std::max(highest, bucket.Good + bucket.Faulty);
    }
    // The old categories are cleared first; appending alone would keep earlier hours on the axis.
    HourAxis->clear();
    HourAxis->append(labels);
    Replace(Good, good);
    Replace(Faulty, faulty);
    CountRange(BoardAxis, highest);
}

void TJournalCharts::ShowFaults(const std::vector<VerdictEntry>& verdicts) {
    std::vector<FaultShare> shares = FaultPareto(verdicts);
    // The cut does not rescale what is kept: each point keeps the CumulativePercent that
    // FaultPareto gave it.
    if (shares.size() > ShownFaultsMax) {
        shares.resize(ShownFaultsMax);
    }
    QStringList labels;
    QList<qreal> counts;
    QList<QPointF> cumulative;
    for (const FaultShare& share : shares) {
        // The point's x is the index of the category about to be added: 0 for the first bar, 1 for
        // the second, and so on.
        cumulative << QPointF(labels.size(), share.CumulativePercent);
        // Receives the labels so far, so the new one cannot repeat an earlier one.
        labels << FaultLabel(share.Text, labels);
        counts << share.Count;
    }
    FaultAxis->clear();
    FaultAxis->append(labels);
    Replace(FaultCounts, counts);
    Cumulative->replace(cumulative);
    // Scaled by the first share's count, which relies on FaultPareto putting the largest count
    // first; with no shares, the range is 0–1.
    CountRange(CountAxis, shares.empty() ? 0 : shares.front().Count);
}

} // namespace velt
