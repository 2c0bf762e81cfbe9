#pragma once

#include "archive/archive_record_list.h"

#include <string>

namespace velt {

// Writes the records in list order as "N;Date;Time;Counter;Temperature;PCorr;State;"
// lines, header first, replacing `fileName`. False when the file could not be created
// or not every line reached it.
bool ExportArchiveCsv(const ARCHIVE_RECORD_LIST& records, const std::string& fileName);

} // namespace velt
