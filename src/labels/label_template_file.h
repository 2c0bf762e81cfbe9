#pragma once

#include "labels/label_template.h"

#include <QByteArray>
#include <QString>

namespace velt {

// The ".fr3" file of a label template, UTF-8 XML:
//   <VeltLabel version="1">
//     <Page width= height= marginLeft= ... (mm)/>  <Print printer=/>
//     <Variables><Variable category= name= value=/>...</Variables>  <Script>...</Script>
//     <Objects><Memo|BarCode|Line|Rectangle|Picture name= left= top= width= height= ...>
//   </VeltLabel>
// Numbers are written in their shortest exact form, so a template saved again is the
// same file. Readers fail with a message for the operator (a foreign report file, a newer
// format, a bad value with its line) and never accept half a template; attributes left
// out take their defaults, so a file may be written by hand.
QByteArray WriteLabelTemplate(const LabelTemplate& label);
bool ReadLabelTemplate(const QByteArray& xml, LabelTemplate& label, QString& error);

bool SaveLabelTemplateFile(const LabelTemplate& label, const QString& path, QString& error);
bool LoadLabelTemplateFile(const QString& path, LabelTemplate& label, QString& error);

} // namespace velt
