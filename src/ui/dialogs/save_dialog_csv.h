#pragma once

#include <QString>

class QWidget;

namespace velt {

// The save dialog of the CSV exports ("SaveDialogCsv", default extension "csv"): the
// chosen file's path, empty when the operator cancelled.
QString RunSaveDialogCsv(QWidget* owner);

// The same for saved charts: "SaveDialogPng", default extension "png".
QString RunSaveDialogPng(QWidget* owner);

// The same for a diagnostics bundle: "SaveDialogDiagnostics", default extension "tar.gz",
// starting from `proposed`.
QString RunSaveDialogDiagnostics(QWidget* owner, const QString& proposed);

} // namespace velt
