/*
 * Writes an archive's records to a CSV file through CsvWriter: a header line, then one line per
 * record in list order, with each field formatted by the same text functions the list views use.
 */
#include "archive/archive_csv.h"

#include "archive/archive_format.h"
#include "storage/csv_writer.h"

namespace velt {

bool ExportArchiveCsv(const ARCHIVE_RECORD_LIST& records, const std::string& fileName) {
    CsvWriter csv;
    if (!csv.Create(fileName))
        return false;
    csv.WriteLine({"N", "Date", "Time", "Counter", "Temperature", "PCorr", "State"});
    // N is the record's position in the list plus 1, not its board Number, so records that arrived
    // out of order are numbered as they are listed.
    for (int i = 0; i < records.Count(); ++i) {
        const ARCHIVE_RECORD& record = *records.Get(i);
        csv.WriteLine({std::to_string(i + 1), ArchiveDateText(record.Time),
                       ArchiveTimeText(record.Time), std::to_string(record.Counter),
                       ArchiveTemperatureText(record.Temperature), std::to_string(record.PCorr),
                       ArchiveEventsText(record.State)});
    }
    return csv.Close();
}

} // namespace velt
