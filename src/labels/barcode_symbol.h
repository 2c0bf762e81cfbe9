#pragma once

#include "labels/label_template.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace velt {

// An encoded barcode in module units, quiet zones included, ready to be scaled into
// an object's box.
struct BarcodeSymbol {
    bool Matrix = false; // 2D symbol: modules keep their square shape
    double Width = 0;    // modules
    double Height = 1;   // modules; linear symbols are 1 high and stretched to the box
    std::vector<QRectF> Bars;
    QString Text; // human-readable text, without Code 39's start and stop asterisks
};

// Encodes `text` with libzint. The text is checked first, so that a character the
// symbology cannot carry is refused with a clear message instead of being changed.
bool EncodeBarcode(const BarcodeSettings& settings, const QString& text, BarcodeSymbol& symbol,
                   QString& error);

QString SymbologyTitle(BarcodeSymbology symbology);

} // namespace velt
