#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velt {

enum class ArchiveKind { Daily, Monthly };

// "@DR" or "@MR": what every record request of the archive starts with.
std::string_view ArchiveRecordPrefix(ArchiveKind kind);
// "@DA?" or "@MA?".
std::string ArchiveCountRequest(ArchiveKind kind);
// "@DR<n>?" or "@MR<n>?", n in decimal.
std::string ArchiveRecordRequest(ArchiveKind kind, int32_t number);
// "Получено записей: <received> из <count>".
std::string ArchiveProgressText(int32_t received, int32_t count);

// One read of an archive: requests for records 0 .. count - 1 in rising order, handed
// out a few at a time so that the board's task queue stays short and the read can be
// cancelled at once, with the progress the operator sees.
class ArchiveRead {
public:
    // Requests queued but not yet answered or failed; enough to keep the link busy.
    static constexpr size_t RequestsAhead = 4;

    explicit ArchiveRead(ArchiveKind kind) : Kind(kind) {}

    // Starts a new read of `count` records (none when count <= 0), forgetting the last.
    void Start(int32_t count);
    // The requests to queue now; empty when enough are under way, all are out or the
    // read was cancelled.
    std::vector<std::string> TakeRequests();
    // An exchange ended, answered or failed. True when `request` is one of this read's.
    bool ExchangeEnded(std::string_view request);
    // A record answer with this number arrived.
    void RecordArrived(int32_t number);
    // No more requests; those already queued still end.
    void Cancel() { Cancelled = true; }

    int32_t Expected() const { return Count; }
    // Distinct records of this read answered so far.
    int32_t Received() const { return ReceivedCount; }
    bool Active() const;
    bool WasCancelled() const { return Cancelled; }
    // "Получено записей: <received> из <count>".
    std::string ProgressText() const;

private:
    ArchiveKind Kind;
    int32_t Count = 0;
    int32_t Issued = 0;
    int32_t ReceivedCount = 0;
    bool Cancelled = false;
    std::set<int32_t> Outstanding;
    std::vector<bool> Arrived; // by record number, grows with Issued
};

} // namespace velt
