// "Сохранить диагностику ...": the bench's logs, settings and recent journal in one file
// for the maintainer.
#include "storage/app_folders.h"
#include "ui/common/diagnostic_log.h"
#include "ui/common/diagnostics_saver.h"
#include "ui/common/journal_hub.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/save_dialog_csv.h"
#include "ui/shell/form_brn_main.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace velt {

namespace {

// Name and value pairs for the saved file: the program's file version, the build type with the
// compiler's version string, and the Qt version running next to the one built with.
std::vector<std::pair<std::string, std::string>> AboutLines() {
    return {{"Program", std::string("VeltMaster ") + VELT_FILE_VERSION},
            {"Build", std::string(VELT_BUILD_TYPE) + ", " + __VERSION__},
            {"Qt", std::string(qVersion()) + " (built with " QT_VERSION_STR ")"}};
}

} // namespace

void TFormBrnMain::mSaveDiagnosticsClick() {
    // While a save is still running the command does nothing, so no second save starts.
    if (DiagnosticsSaver->Busy()) {
        return;
    }
    // The proposed name carries the time to the second, so saves in a row do not offer the same
    // file.
    const QString proposed =
        QDir::home().filePath(QStringLiteral("veltmaster-diagnostics-%1.tar.gz")
                                  .arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
    const QString fileName = RunSaveDialogDiagnostics(this, proposed);
    if (fileName.isEmpty()) {
        return;
    }
    qCInfo(VeltUi).noquote() << "saving diagnostics to" << fileName;

    DiagnosticsInput input;
    input.DataFolder = DataFolder();
    // Handed to the saver to flush the diagnostic log and return its file names; the log it points
    // at must outlive the save.
    input.FlushLog = [log = DiagLog.get()] {
        log->Flush();
        return log->FileNames();
    };
    input.About = AboutLines();
    const bool journalOff = JournalService->IsOff();
    // With the journal off no store is given, and the state line carries the reason instead of
    // "open".
    input.JournalStore = journalOff ? nullptr : &JournalService->Store();
    input.JournalState =
        journalOff ? "off: " + JournalService->OffReason().toStdString() : std::string("open");

    auto* item = findChild<QAction*>("mSaveDiagnostics");
    // The menu item stays disabled until the saver's callback runs, which enables it again whether
    // or not the save worked.
    item->setEnabled(false);
    DiagnosticsSaver->Start(
        std::move(input), QFile::encodeName(fileName).toStdString(),
        [this, item, fileName](const QString& error) {
            item->setEnabled(true);
            if (error.isEmpty()) {
                qCInfo(VeltUi).noquote() << "diagnostics saved to" << fileName;
                ShowInfo(this, QStringLiteral("Диагностика сохранена в файл\n") + fileName,
                         QStringLiteral("Внимание"), NoAutoClose);
            } else {
                ShowError(this,
                          QStringLiteral("Не удалось сохранить диагностику в "
                                         "файл\n%1\n\n%2")
                              .arg(fileName, error),
                          QStringLiteral("Ошибка"));
            }
        });
}

} // namespace velt
