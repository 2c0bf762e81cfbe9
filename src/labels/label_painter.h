#pragma once

#include "labels/prepared_label.h"

#include <QPainter>

namespace velt {

// Paints a prepared label onto the painter's device with the page's top-left corner at
// the painter's origin; `pixelsPerMm` is in device pixels, so the same call serves a
// preview at any zoom, an image, a PDF file and a printer.
void PaintLabel(QPainter& painter, const PreparedLabel& label, double pixelsPerMm);

} // namespace velt
