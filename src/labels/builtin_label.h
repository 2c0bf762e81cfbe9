#pragma once

#include "labels/label_template.h"

namespace velt {

// The label design held by the program itself; a new template starts as a copy of it.
LabelTemplate BuiltInLabelTemplate();

// The brand text of its memo.
inline const QString BuiltInBrandText = QStringLiteral("ВЕЛТ-X  GSM");

} // namespace velt
