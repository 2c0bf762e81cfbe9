/*
 * Paints the prepared page of a label report centred in the widget as a white sheet with a shadow,
 * scaled to fit with a fixed border. The report paints its own contents after the painter's origin
 * is moved to the sheet's corner. With no report, or a page of zero or negative size, only the
 * background fill shows.
 */
#include "ui/designer/label_preview.h"

#include "labels/label_report.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace velt {

namespace {
constexpr int Border = 12; // pixels of background around the sheet
}

// The background comes from automatic filling with the palette's inactive Mid colour.
TLabelPreview::TLabelPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("frxPreview1");
    setMinimumSize(120, 80);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Mid));
    setPalette(colours);
}

void TLabelPreview::SetReport(const LabelReport* report) {
    Report = report;
    update();
}

void TLabelPreview::paintEvent(QPaintEvent*) {
    if (!Report) {
        return;
    }
    const LabelPage& page = Report->Prepared().Page;
    if (page.WidthMm <= 0 || page.HeightMm <= 0) {
        return;
    }
    // The smaller of the two axis scales keeps the whole sheet inside the border. For a 400×300
    // widget and a 58×40 mm page, (376/58 ≈ 6.48) and (276/40 = 6.9) give 6.48 px/mm, a sheet of
    // about 376×259 centred at (12, 20.5). The 0.1 floor keeps the scale positive when the widget
    // is smaller than the borders.
    const double pixelsPerMm = std::max(0.1, std::min((width() - 2 * Border) / page.WidthMm,
                                                      (height() - 2 * Border) / page.HeightMm));
    const QSizeF sheet(page.WidthMm * pixelsPerMm, page.HeightMm * pixelsPerMm);
    const QPointF origin((width() - sheet.width()) / 2, (height() - sheet.height()) / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow is drawn first and 3 px down and right, so only its right and bottom strips stay
    // visible under the sheet.
    painter.fillRect(QRectF(origin + QPointF(3, 3), sheet), QColor(0, 0, 0, 60));
    painter.fillRect(QRectF(origin, sheet), Qt::white);
    painter.translate(origin);
    Report->Paint(painter, pixelsPerMm);
}

} // namespace velt
