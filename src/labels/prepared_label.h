#pragma once

#include "labels/barcode_symbol.h"
#include "labels/label_template.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velt {

// Asked for the value of a "[NAME]" placeholder; nullopt leaves the template's own
// variable value, or the placeholder itself when the template has no such variable.
using LabelValueCallback = std::function<std::optional<QString>(const QString& name)>;

struct PreparedObject {
    LabelObject Object; // texts with their placeholders replaced
    BarcodeSymbol Symbol;
    QString Error; // why a barcode could not be encoded; painted in its place
    QImage Image;  // decoded picture
};

// A label filled with its values and with its barcodes encoded: what is painted.
struct PreparedLabel {
    LabelPage Page;
    std::vector<PreparedObject> Objects;
    QStringList Errors; // one line per object that cannot be shown as designed
};

PreparedLabel PrepareLabel(const LabelTemplate& label, const LabelValueCallback& values);

// Replaces every "[NAME]" in `text`.
QString ExpandVariables(const QString& text, const LabelTemplate& label,
                        const LabelValueCallback& values);

} // namespace velt
