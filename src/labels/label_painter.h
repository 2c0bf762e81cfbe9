#pragma once

#include "labels/prepared_label.h"

#include <QPainter>

namespace velt {

// Where report units land on a page painted at `PixelsPerMm` with its top-left corner at
// the origin: objects are placed from the top-left corner inside the margins. A designer
// maps mouse positions back with ToUnits.
struct LabelDeviceMapping {
    LabelPage Page;
    double PixelsPerMm = 1;

    double PixelsPerUnit() const { return PixelsPerMm / ReportUnitsPerMm; }
    QSizeF PageSize() const { return {Page.WidthMm * PixelsPerMm, Page.HeightMm * PixelsPerMm}; }
    QPointF ToDevice(QPointF units) const;
    QRectF ToDevice(const QRectF& units) const;
    QPointF ToUnits(QPointF device) const;
};

// Paints a prepared label onto the painter's device with the page's top-left corner at
// the painter's origin; `pixelsPerMm` is in device pixels, so the same call serves a
// preview at any zoom, an image, a PDF file and a printer.
void PaintLabel(QPainter& painter, const PreparedLabel& label, double pixelsPerMm);

} // namespace velt
