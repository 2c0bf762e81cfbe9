#include "archive/archive_chart_data.h"

#include "archive/archive_format.h"

#include <algorithm>

namespace velt {

namespace {

constexpr int64_t SecondsPerHour = 3600;

ArchiveChartBar Interval(const ARCHIVE_RECORD& from, const ARCHIVE_RECORD& to) {
    ArchiveChartBar bar;
    bar.Number = to.Number;
    bar.Time = to.Time;
    // The list shows counters unsigned, so differences are taken of those values.
    bar.Litres = int64_t{static_cast<uint32_t>(to.Counter)} - static_cast<uint32_t>(from.Counter);
    bar.Backwards = bar.Litres < 0;
    // Time stamps that do not rise tell nothing of the interval: one hour is allowed then.
    const int64_t seconds = int64_t{to.Time} - from.Time;
    const int64_t allowed = std::max(seconds, SecondsPerHour) * PlausibleLitresPerHour;
    bar.Jump = bar.Litres * SecondsPerHour > allowed;
    bar.Gap = int64_t{to.Number} - from.Number != 1;
    return bar;
}

} // namespace

void ArchiveChartData::Clear() {
    BarList.clear();
    PointList.clear();
}

void ArchiveChartData::Add(const ARCHIVE_RECORD& record) {
    if (!PointList.empty())
        BarList.push_back(Interval(Last, record));
    const auto events = static_cast<uint16_t>(ArchiveShownEvents(record.State) & ~ValveOpenAllowed);
    PointList.push_back({record.Number, record.Time, record.Temperature, events});
    Last = record;
}

} // namespace velt
