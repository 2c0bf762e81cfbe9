/*
 * Turns a list of verdicts into the data for two charts: good and faulty counts per clock hour,
 * and fault texts ranked by frequency with running percentages. VerdictsPerHour groups verdicts in
 * a map keyed by each hour's calendar milliseconds, so buckets come out in time order. It fills in
 * the empty hours between the first and last only when the span is short. FaultPareto counts the
 * faulty texts in first-seen order, then stable-sorts them by count so that ties keep that order.
 */
#include "journal/journal_chart_data.h"

#include <algorithm>
#include <map>

namespace velt {

namespace {

constexpr int64_t MillisecondsPerHour = 3600 * 1000;

LocalDateTime HourOf(const LocalDateTime& t) {
    // Through the calendar so that the day of the week stays right.
    return AddMilliseconds({t.Year, t.Month, t.Day, t.Hour, 0, 0}, 0);
}

} // namespace

std::vector<HourBucket> VerdictsPerHour(const std::vector<VerdictEntry>& verdicts) {
    std::map<int64_t, HourBucket> hours; // by the hour's calendar milliseconds
    for (const VerdictEntry& entry : verdicts) {
        const LocalDateTime hour = HourOf(entry.At);
        // try_emplace builds a bucket only for the first verdict of an hour; verdicts at 09:05 and
        // 09:50 both key to 09:00 and add to one bucket.
        HourBucket& bucket = hours.try_emplace(CalendarMilliseconds(hour), HourBucket{hour}).first->second;
        (entry.Result == 0 ? bucket.Good : bucket.Faulty) += 1;
    }
    if (hours.empty())
        return {};
    const int64_t first = hours.begin()->first;
    const int64_t last = hours.rbegin()->first;
    // Example: first 08:00, last 10:00 gives 2 < ContiguousHoursMax, so 09:00 is added; hours
    // already present are left as they are, and the loop stops before `last`, which already
    // exists.
    if ((last - first) / MillisecondsPerHour < ContiguousHoursMax) {
        for (int64_t at = first; at < last; at += MillisecondsPerHour)
            hours.try_emplace(at, HourBucket{AddMilliseconds(hours.begin()->second.Hour, at - first)});
    }
    std::vector<HourBucket> buckets;
    buckets.reserve(hours.size());
    for (const auto& [at, bucket] : hours)
        buckets.push_back(bucket);
    return buckets;
}

std::vector<FaultShare> FaultPareto(const std::vector<VerdictEntry>& verdicts) {
    std::vector<FaultShare> shares; // in the order of each text's first verdict
    std::map<std::string, size_t> index;
    int total = 0;
    for (const VerdictEntry& entry : verdicts) {
        if (entry.Result == 0)
            continue;
        // `index` maps a text to its slot in `shares`, so the first faulty verdict with a text
        // appends a slot; any nonzero Result counts as faulty.
        const auto [at, added] = index.try_emplace(entry.Text, shares.size());
        if (added)
            shares.push_back({entry.Text});
        ++shares[at->second].Count;
        ++total;
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const FaultShare& a, const FaultShare& b) { return a.Count > b.Count; });
    int running = 0;
    for (FaultShare& share : shares) {
        running += share.Count;
        // Example: counts 3 and 1 give 75 and then 100. With no faulty verdicts `shares` is empty,
        // so this never divides by a zero total.
        share.CumulativePercent = 100.0 * running / total;
    }
    return shares;
}

} // namespace velt
