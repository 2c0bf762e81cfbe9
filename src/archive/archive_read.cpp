/*
 * Hands out an archive's record requests a few at a time and tracks which are outstanding and
 * which records have arrived. Start resets everything. TakeRequests fills up to RequestsAhead
 * outstanding requests, ExchangeEnded frees a slot when one of this read's requests ends, and
 * RecordArrived counts each asked-for record once. Active stays true while something is left to
 * ask or to wait for.
 */
#include "archive/archive_read.h"

#include "storage/int_of_text.h"

namespace velt {

std::string_view ArchiveRecordPrefix(ArchiveKind kind) {
    return kind == ArchiveKind::Daily ? "@DR" : "@MR";
}

std::string ArchiveCountRequest(ArchiveKind kind) {
    return kind == ArchiveKind::Daily ? "@DA?" : "@MA?";
}

std::string ArchiveRecordRequest(ArchiveKind kind, int32_t number) {
    return std::string(ArchiveRecordPrefix(kind)) + std::to_string(number) + "?";
}

void ArchiveRead::Start(int32_t count) {
    Count = count > 0 ? count : 0;
    Issued = 0;
    ReceivedCount = 0;
    Cancelled = false;
    Outstanding.clear();
    Arrived.clear();
}

std::vector<std::string> ArchiveRead::TakeRequests() {
    std::vector<std::string> requests;
    // Example: with a count of 10 and nothing outstanding, requests 0 to 3 are returned; after one
    // of them ends, the next call returns only 4.
    while (!Cancelled && Issued < Count && Outstanding.size() < RequestsAhead) {
        requests.push_back(ArchiveRecordRequest(Kind, Issued));
        Outstanding.insert(Issued);
        ++Issued;
    }
    // Arrived is grown to cover every issued number, so RecordArrived can index any number below
    // Issued.
    Arrived.resize(static_cast<size_t>(Issued));
    return requests;
}

bool ArchiveRead::ExchangeEnded(std::string_view request) {
    const std::string_view prefix = ArchiveRecordPrefix(Kind);
    if (!request.starts_with(prefix))
        return false;
    // The number after the prefix is read back from the request text and removed from Outstanding;
    // the result is false when that number was not outstanding, for example after Start began a
    // new read.
    return Outstanding.erase(IntOfText(request.substr(prefix.size()))) > 0;
}

void ArchiveRead::RecordArrived(int32_t number) {
    // Only records this read asked for count; stray or repeated answers do not.
    if (number < 0 || number >= Issued || Arrived[static_cast<size_t>(number)])
        return;
    Arrived[static_cast<size_t>(number)] = true;
    ++ReceivedCount;
}

bool ArchiveRead::Active() const {
    // After Cancel, Active stays true until every request already queued has ended.
    const bool allAsked = Cancelled || Issued == Count;
    return !(allAsked && Outstanding.empty());
}

std::string ArchiveProgressText(int32_t received, int32_t count) {
    return "Получено записей: " + std::to_string(received) + " из " + std::to_string(count);
}

std::string ArchiveRead::ProgressText() const {
    return ArchiveProgressText(ReceivedCount, Count);
}

} // namespace velt
