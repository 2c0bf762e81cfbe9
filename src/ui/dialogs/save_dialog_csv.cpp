/*
 * Runs a modal Qt save-file dialog and returns the chosen path, or an empty string when the
 * operator cancels. Three public wrappers fix the object name, default suffix and main filter for
 * CSV, PNG and tar.gz files. Only the diagnostics one passes a proposed file name. Each dialog
 * also offers a catch-all filter.
 */
#include "ui/dialogs/save_dialog_csv.h"

#include <QFileDialog>

namespace velt {

namespace {

QString RunSaveDialog(QWidget* owner, const QString& name, const QString& suffix,
                      const QString& filter, const QString& proposed = {}) {
    QFileDialog dialog(owner);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt appends the default suffix when the typed name has none, so "report" is saved as
    // "report.csv".
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters({filter, QStringLiteral("Все файлы (*)")});
    if (!proposed.isEmpty()) {
        dialog.selectFile(proposed);
    }
    // An accepted dialog with no selected file counts as a cancel, so callers only need to test
    // for an empty result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString RunSaveDialogCsv(QWidget* owner) {
    return RunSaveDialog(owner, QStringLiteral("SaveDialogCsv"), QStringLiteral("csv"),
                         QStringLiteral("Файлы CSV (*.csv)"));
}

QString RunSaveDialogPng(QWidget* owner) {
    return RunSaveDialog(owner, QStringLiteral("SaveDialogPng"), QStringLiteral("png"),
                         QStringLiteral("Изображения PNG (*.png)"));
}

QString RunSaveDialogDiagnostics(QWidget* owner, const QString& proposed) {
    return RunSaveDialog(owner, QStringLiteral("SaveDialogDiagnostics"), QStringLiteral("tar.gz"),
                         QStringLiteral("Архивы tar.gz (*.tar.gz)"), proposed);
}

} // namespace velt
