/*
 * Ties together an archive's reported count, its ArchiveRead and its record list. The count sets
 * how many records StartRead asks for, each ended exchange frees a slot for further requests, and
 * each record answer is parsed into the list and marked as arrived.
 */
#include "archive/archive_model.h"

#include "archive/archive_csv.h"
#include "storage/int_of_text.h"

namespace velt {

void ArchiveModel::TakeCount(std::string_view value) {
    // Start turns a count below 1 into zero, so the next read asks for nothing.
    RecordCount = IntOfText(value);
}

std::vector<std::string> ArchiveModel::StartRead() {
    Read.Start(RecordCount);
    return Read.TakeRequests();
}

std::vector<std::string> ArchiveModel::ExchangeEnded(std::string_view request) {
    if (!Read.ExchangeEnded(request))
        return {};
    return Read.TakeRequests();
}

ArchiveRow ArchiveModel::TakeRecordAnswer(std::string_view line) {
    // The answer is stored even when the current read did not ask for it; RecordArrived then
    // leaves it out of the progress.
    ArchiveRow row = ParseArchiveRecord(line, RecordList);
    Read.RecordArrived(row.Number);
    return row;
}

void ArchiveModel::Reset() {
    RecordCount = 0;
    RecordList.Clear();
    // Start(0) leaves Active() false and the progress at "0 из 0".
    Read.Start(0);
}

bool ArchiveModel::ExportCsv(const std::string& fileName) const {
    return ExportArchiveCsv(RecordList, fileName);
}

} // namespace velt
