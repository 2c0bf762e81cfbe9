#pragma once

#include "labels/label_template.h"

#include <QByteArray>
#include <QString>

namespace velt {

// The ".fr3" file of a label template: XML with the root element "VeltLabel".
// Readers fail with a message for the operator; they never accept half a template.
QByteArray WriteLabelTemplate(const LabelTemplate& label);
bool ReadLabelTemplate(const QByteArray& xml, LabelTemplate& label, QString& error);

bool SaveLabelTemplateFile(const LabelTemplate& label, const QString& path, QString& error);
bool LoadLabelTemplateFile(const QString& path, LabelTemplate& label, QString& error);

} // namespace velt
