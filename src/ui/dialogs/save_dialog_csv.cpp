#include "ui/dialogs/save_dialog_csv.h"

#include <QFileDialog>

namespace velt {

namespace {

QString RunSaveDialog(QWidget* owner, const QString& name, const QString& suffix,
                      const QString& filter) {
    QFileDialog dialog(owner);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters({filter, QStringLiteral("Все файлы (*)")});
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

} // namespace velt
