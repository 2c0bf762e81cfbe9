#pragma once

#include "archive/archive_record.h"

#include <cstdint>
#include <vector>

namespace velt {

// More than this flows through no domestic meter: 1.2 times the Qmax of a G6 (10 m³/h),
// where the board closes its valve.
inline constexpr int64_t PlausibleLitresPerHour = 12000;

// The consumption between two records that follow each other in the list.
struct ArchiveChartBar {
    int32_t Number = 0; // the record that closes the interval
    uint32_t Time = 0;  // its time stamp
    int64_t Litres = 0; // counter difference, negative when the counter went backwards
    bool Backwards = false;
    bool Jump = false; // more than PlausibleLitresPerHour over the interval's hours
    bool Gap = false;  // the two records' numbers do not follow each other

    bool Implausible() const { return Backwards || Jump; }
};

// One record's reading as the chart's temperature line and event marks show it.
struct ArchiveChartPoint {
    int32_t Number = 0;
    uint32_t Time = 0;
    int32_t Temperature = 0; // tenths of a degree
    uint16_t Events = 0;     // shown flags, without the valve's everyday "L"
};

// The data behind an archive chart, fed record by record in the list's order so that a
// read in progress only ever appends.
class ArchiveChartData {
public:
    void Clear();
    void Add(const ARCHIVE_RECORD& record);

    // One bar per pair of neighbouring records, one point per record.
    const std::vector<ArchiveChartBar>& Bars() const { return BarList; }
    const std::vector<ArchiveChartPoint>& Points() const { return PointList; }

private:
    std::vector<ArchiveChartBar> BarList;
    std::vector<ArchiveChartPoint> PointList;
    ARCHIVE_RECORD Last;
};

} // namespace velt
