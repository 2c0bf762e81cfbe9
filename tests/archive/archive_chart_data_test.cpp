#include "archive/archive_chart_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace velt {
namespace {

constexpr uint32_t Day = 86400;

// A daily record: number, day, counter in litres, temperature, state.
ARCHIVE_RECORD Daily(int32_t number, int32_t counter, uint16_t state = 0, int32_t temperature = 0) {
    return {number, static_cast<uint32_t>(number) * Day, counter, temperature, 0, state};
}

struct Bar {
    int32_t Number;
    int64_t Litres;
    bool Backwards, Jump, Gap;
};

TEST(ArchiveChartData, ConsumptionPerInterval) {
    const int64_t dayLimit = 24 * PlausibleLitresPerHour;
    struct Case {
        const char* Name;
        std::vector<ARCHIVE_RECORD> Records;
        std::vector<Bar> Bars;
    } cases[] = {
        {"empty archive", {}, {}},
        {"single record", {Daily(0, 500)}, {}},
        {"normal", {Daily(0, 500), Daily(1, 620), Daily(2, 700)},
         {{1, 120, false, false, false}, {2, 80, false, false, false}}},
        {"equal readings", {Daily(0, 500), Daily(1, 500)}, {{1, 0, false, false, false}}},
        {"counter going backwards", {Daily(0, 500), Daily(1, 430), Daily(2, 450)},
         {{1, -70, true, false, false}, {2, 20, false, false, false}}},
        {"gap in record numbers", {Daily(3, 500), Daily(5, 700)}, {{5, 200, false, false, true}}},
        {"the list's order, not the numbers'", {Daily(2, 700), Daily(1, 500)},
         {{1, -200, true, false, true}}},
        {"a day's worth at most", {Daily(0, 0), Daily(1, dayLimit)}, {{1, dayLimit, false, false, false}}},
        {"a jump beyond it", {Daily(0, 0), Daily(1, dayLimit + 10)},
         {{1, dayLimit + 10, false, true, false}}},
        {"a gap allows for its days", {Daily(0, 0), Daily(2, 2 * dayLimit)},
         {{2, 2 * dayLimit, false, false, true}}},
        // 4294967286 as the list shows it, the garbage a "C=-1" leaves.
        {"counters compare as shown", {Daily(0, 10), Daily(1, -10)},
         {{1, 4294967276, false, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ArchiveChartData data;
        for (const ARCHIVE_RECORD& r : c.Records)
            data.Add(r);
        ASSERT_EQ(data.Points().size(), c.Records.size());
        ASSERT_EQ(data.Bars().size(), c.Bars.size());
        for (size_t i = 0; i < c.Bars.size(); ++i) {
            const ArchiveChartBar& got = data.Bars()[i];
            EXPECT_EQ(got.Number, c.Bars[i].Number) << i;
            EXPECT_EQ(got.Time, static_cast<uint32_t>(c.Bars[i].Number) * Day) << i;
            EXPECT_EQ(got.Litres, c.Bars[i].Litres) << i;
            EXPECT_EQ(got.Backwards, c.Bars[i].Backwards) << i;
            EXPECT_EQ(got.Jump, c.Bars[i].Jump) << i;
            EXPECT_EQ(got.Gap, c.Bars[i].Gap) << i;
            EXPECT_EQ(got.Implausible(), c.Bars[i].Backwards || c.Bars[i].Jump) << i;
        }
    }
}

TEST(ArchiveChartData, TimeStampsThatDoNotRiseAllowOneHour) {
    constexpr auto hour = static_cast<int32_t>(PlausibleLitresPerHour);
    ArchiveChartData data;
    data.Add({0, 5 * Day, 0, 0, 0, 0});
    data.Add({1, 5 * Day, hour, 0, 0, 0});
    data.Add({2, 4 * Day, 2 * hour, 0, 0, 0});
    ASSERT_EQ(data.Bars().size(), 2u);
    EXPECT_FALSE(data.Bars()[0].Jump);
    EXPECT_FALSE(data.Bars()[1].Jump);
    data.Add({3, 4 * Day, 3 * hour + 10, 0, 0, 0});
    EXPECT_TRUE(data.Bars()[2].Jump);
}

TEST(ArchiveChartData, PointsCarryTemperatureAndEventsButNotTheValveState) {
    ArchiveChartData data;
    data.Add(Daily(0, 100, 0x0020, -55));          // "L" alone: no event
    data.Add(Daily(1, 110, 0x0021 | 0x0080, 235)); // "K", "L" and a flag never shown
    data.Add(Daily(2, 120, 0x0A00, 0));            // "E" and "A"
    const auto& points = data.Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].Temperature, -55);
    EXPECT_EQ(points[0].Events, 0);
    EXPECT_EQ(points[1].Temperature, 235);
    EXPECT_EQ(points[1].Events, 0x0001);
    EXPECT_EQ(points[2].Events, 0x0A00);
    EXPECT_EQ(points[2].Time, 2 * Day);

    data.Clear();
    EXPECT_TRUE(data.Points().empty());
    data.Add(Daily(7, 100));
    EXPECT_TRUE(data.Bars().empty()) << "a cleared chart starts again without a bar";
}

} // namespace
} // namespace velt
