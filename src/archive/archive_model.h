#pragma once

#include "archive/archive_read.h"
#include "archive/archive_record_list.h"
#include "archive/archive_record_parser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velt {

// One of the board's two archives as its tab holds it: the record count the board last
// reported, the records received and the read in progress. Every returned request is
// meant for the window's QueueCommand.
class ArchiveModel {
public:
    explicit ArchiveModel(ArchiveKind kind) : Kind(kind), Read(kind) {}

    // "@DA?" or "@MA?", sent whenever the tab is shown.
    std::string CountRequest() const { return ArchiveCountRequest(Kind); }
    std::string RecordPrefix() const { return std::string(ArchiveRecordPrefix(Kind)); }
    // The value of a "DA=" or "MA=" answer.
    void TakeCount(std::string_view value);
    int32_t Count() const { return RecordCount; }

    // Starts reading records 0 .. Count() - 1 and returns the first requests.
    std::vector<std::string> StartRead();
    // Every ended exchange, answered or failed, goes through here; returns the next
    // requests of the read (none when the request was not one of it).
    std::vector<std::string> ExchangeEnded(std::string_view request);
    // A "$DR..." or "$MR..." answer line: stored in Records() and returned as item texts.
    ArchiveRow TakeRecordAnswer(std::string_view line);
    void CancelRead() { Read.Cancel(); }
    const ArchiveRead& Progress() const { return Read; }

    // The board went away: count 0, no records, no read.
    void Reset();

    const ARCHIVE_RECORD_LIST& Records() const { return RecordList; }
    bool ExportCsv(const std::string& fileName) const;

private:
    ArchiveKind Kind;
    int32_t RecordCount = 0;
    ARCHIVE_RECORD_LIST RecordList;
    ArchiveRead Read;
};

} // namespace velt
