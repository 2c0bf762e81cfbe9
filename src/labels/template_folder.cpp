/*
 * Lists a folder's label templates and picks an unused file name for a new one; both append names
 * straight to the folder path, so it must end with a separator.
 */
#include "labels/template_folder.h"

#include <QDir>
#include <QFileInfo>

namespace velt {

QStringList TemplateFilesIn(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(
        {"*" + TemplateExtension}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        paths << folder + entry.fileName();
    }
    return paths;
}

QString FreeTemplatePath(const QString& folder) {
    // Tries "Этикетка 1", "Этикетка 2" and so on until a name has no file; the loop has no upper
    // bound.
    for (int n = 1;; ++n) {
        const QString path = folder + "Этикетка " + QString::number(n) + TemplateExtension;
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
}

} // namespace velt
