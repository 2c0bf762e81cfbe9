#pragma once

#include <QString>

namespace velt {

struct LabelTemplate;

// The data folder as a Qt path; it ends in a separator, so a file name can follow.
QString LabelFolder();
// Saves `label` as `name` in the data folder and returns its path; a failure fails the test.
QString SaveLabelTemplate(const QString& name, const LabelTemplate& label);

} // namespace velt
