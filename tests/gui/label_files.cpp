/*
 * Gives tests the data folder as a QString and saves label templates into it.
 */
#include "label_files.h"

#include "labels/label_report.h"
#include "storage/app_folders.h"

#include <gtest/gtest.h>

namespace velt {

QString LabelFolder() {
    return QString::fromStdString(DataFolder());
}

QString SaveLabelTemplate(const QString& name, const LabelTemplate& label) {
    LabelReport report;
    report.SetTemplate(label);
    const QString path = LabelFolder() + name;
    // EXPECT rather than ASSERT, so the path is returned even when saving fails.
    EXPECT_TRUE(report.SaveToFile(path)) << report.LastError().toStdString();
    return path;
}

} // namespace velt
