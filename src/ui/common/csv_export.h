#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace velt {

// "Экспорт в CSV файл ..." of the archive, database and journal tabs: asks for the file,
// has `write` write it (the file's name in the system's encoding) and tells the operator
// when it could not be written. The file written, empty when the operator cancelled or
// the file could not be written.
QString ExportCsvFile(QWidget* owner, const std::function<bool(const std::string&)>& write);

} // namespace velt
