#pragma once

#include <QString>
#include <QStringList>

namespace velt {

inline const QString TemplateExtension = QStringLiteral(".fr3");

// Full paths of the template files in a folder (ending "/"), regular files only, in the
// order the file system gives them.
QStringList TemplateFilesIn(const QString& folder);

// folder + "Этикетка N.fr3" for the smallest N from 1 whose file does not exist yet.
QString FreeTemplatePath(const QString& folder);

} // namespace velt
