#include "ui/common/csv_export.h"

#include "ui/dialogs/form_message.h"
#include "ui/dialogs/save_dialog_csv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velt {

QString ExportCsvFile(QWidget* owner, const std::function<bool(const std::string&)>& write) {
    const QString fileName = RunSaveDialogCsv(owner);
    if (fileName.isEmpty()) {
        return {};
    }
    // An export that did not reach the file is said so rather than left unnoticed.
    if (!write(QFile::encodeName(fileName).toStdString())) {
        ShowError(owner,
                  QStringLiteral("Не удалось записать файл ") +
                      QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()),
                  QStringLiteral("Экспорт в CSV"));
        return {};
    }
    return fileName;
}

} // namespace velt
