#include "archive/archive_record_parser.h"

#include "archive/archive_format.h"
#include "storage/int_of_text.h"

#include <algorithm>
#include <optional>

namespace velt {

namespace {

// The number after the first occurrence of `key`, if the key occurs.
std::optional<int32_t> ValueAfter(std::string_view line, std::string_view key) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    return IntOfText(line.substr(at + key.size()));
}

} // namespace

ArchiveRow ParseArchiveRecord(std::string_view line, ARCHIVE_RECORD_LIST& records) {
    ArchiveRow row;
    // The number follows "$DR" or "$MR".
    row.Number = IntOfText(line.substr(std::min<size_t>(3, line.size())));
    row.Caption = std::to_string(int64_t{row.Number} + 1) + ".";
    ARCHIVE_RECORD& record = records.FindOrAdd(row.Number);

    if (const auto time = ValueAfter(line, "=")) {
        record.Time = static_cast<uint32_t>(*time);
        row.Date = ArchiveDateText(record.Time);
        row.Time = ArchiveTimeText(record.Time);
    }
    if (const auto counter = ValueAfter(line, "C=")) {
        // Modulo 2^32 like the board's own arithmetic; only garbage gets that far.
        record.Counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) * 10u);
        row.Counter = std::to_string(static_cast<uint32_t>(record.Counter));
    }
    if (const auto temperature = ValueAfter(line, "T=")) {
        record.Temperature = *temperature;
        row.Temperature = ArchiveTemperatureText(record.Temperature);
    }
    if (const auto pcorr = ValueAfter(line, "P="))
        record.PCorr = *pcorr;
    if (const auto state = ValueAfter(line, "S=")) {
        record.State = static_cast<uint16_t>(*state);
        row.Events = ArchiveEventsText(record.State);
    } else {
        // assign(1, '-') rather than = "-": GCC 12 reports a false -Wrestrict on the latter.
        row.Events.assign(1, '-');
    }
    return row;
}

} // namespace velt
