/*
 * Renders a prepared label onto any QPainter device. PaintLabel builds a LabelDeviceMapping from
 * the page and the pixels-per-millimetre scale, fills the page white, then draws the objects in
 * list order, later ones over earlier ones. Each object is drawn inside its own save/restore, so
 * its pen, brush, font, clip or transform does not carry over to the next. Sizes in report units
 * are multiplied by pixels per unit, and fonts are converted to points from the device's logical
 * DPI, so a label looks alike at any zoom or resolution. Barcodes arrive already encoded in module
 * units and are only scaled and rotated here.
 */
#include "labels/label_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>

namespace velt {

namespace {

// Font sizes are in report pixels; the device may have any resolution.
QFont DeviceFont(const LabelFont& font, double pixelsPerUnit, const QPaintDevice* device) {
    QFont result(font.Family);
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    // Points are pixels × 72 / dpi: a 12-unit font at 2 pixels per unit on a 96 dpi device is 24
    // px, which is 18 pt. A device with no usable DPI counts as 96, and the 0.1 floor keeps the
    // size positive.
    result.setPointSizeF(std::max(0.1, font.Size * pixelsPerUnit * 72.0 / dpi));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    // The preview and the print must lay text out alike at every resolution.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

Qt::Alignment AlignmentOf(const LabelObject& object) {
    // Any HAlign other than Center or Right gives left alignment, and any VAlign other than Center
    // or Bottom gives top alignment.
    Qt::Alignment h = object.HAlign == LabelHAlign::Center  ? Qt::AlignHCenter
                      : object.HAlign == LabelHAlign::Right ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    Qt::Alignment v = object.VAlign == LabelVAlign::Center   ? Qt::AlignVCenter
                      : object.VAlign == LabelVAlign::Bottom ? Qt::AlignBottom
                                                             : Qt::AlignTop;
    return h | v;
}

QPen LinePen(const LabelObject& object, double pixelsPerUnit) {
    QPen pen(object.LineColor, object.LineWidth * pixelsPerUnit);
    // Flat caps and miter joins stop a line at its end points and keep frame corners square,
    // instead of reaching half a pen width beyond them.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void PaintMemo(QPainter& painter, const LabelObject& object, const QRectF& box, double ppu) {
    // The fill goes first so that the frame and the text lie on top of it.
    painter.fillRect(box, object.FillColor);
    if (object.Frame && object.LineWidth > 0) {
        painter.setPen(LinePen(object, ppu));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    painter.save();
    // Clipping keeps long text inside the box. The clip is intersected with any existing clip and
    // is undone by the restore below.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(DeviceFont(object.Font, ppu, painter.device()));
    painter.setPen(object.Font.Color);
    int flags = static_cast<int>(AlignmentOf(object));
    if (object.WordWrap) {
        flags |= Qt::TextWordWrap;
    }
    painter.drawText(box, flags, object.Text);
    painter.restore();
}

void PaintBarcodeError(QPainter& painter, const PreparedObject& item, const QRectF& box,
                       double ppu) {
    // The failed barcode is shown as a red frame one report unit wide with the error message
    // inside it.
    painter.setPen(QPen(Qt::red, ppu));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    LabelFont font = item.Object.Font;
    // The font is capped at 11 units so that a large barcode-text font does not crowd out the
    // message.
    font.Size = std::min(font.Size, 11.0);
    painter.setFont(DeviceFont(font, ppu, painter.device()));
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, item.Error);
}

// Draws the symbol into a box of `size` at the painter's origin (already rotated).
void PaintSymbol(QPainter& painter, const PreparedObject& item, QSizeF size, double ppu) {
    const BarcodeSymbol& symbol = item.Symbol;
    const BarcodeSettings& settings = item.Object.Barcode;
    // Zoom, kept within 0.1 to 1, is the share of the box width the symbol may use; the symbol is
    // centred and the rest stays blank.
    const double usable = size.width() * std::clamp(settings.Zoom, 0.1, 1.0);
    const QFont font = DeviceFont(item.Object.Font, ppu, painter.device());
    const bool showText = settings.ShowText && !symbol.Matrix && !symbol.Text.isEmpty();
    // The text takes one line height at the bottom and the bars get the rest. A box shorter than
    // the line gives zero-height bars rather than a negative height.
    const double textHeight = showText ? QFontMetricsF(font, painter.device()).height() : 0;
    const double barsHeight = std::max(0.0, size.height() - textHeight);

    // A linear symbol is one module high, so a module spans the whole bar height. Its width fills
    // the usable width: 100 modules in 200 px gives 2 px per module.
    double moduleWidth = usable / symbol.Width;
    double moduleHeight = barsHeight;
    double top = 0;
    if (symbol.Matrix) {
        // Matrix modules stay square, sized by the tighter direction and centred vertically. For
        // example, a 20×20 symbol in a 200×100 px box at Zoom 1 gets min(10, 5) = 5 px modules, a
        // top of 0 and a left of 50.
        moduleWidth = std::min(usable / symbol.Width, size.height() / symbol.Height);
        moduleHeight = moduleWidth;
        top = (size.height() - moduleHeight * symbol.Height) / 2;
    }
    const double left = (size.width() - moduleWidth * symbol.Width) / 2;

    painter.save();
    // Antialiasing is off for the bars so their edges are not blended with the background.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // Bars are filled in the font colour, and the text below uses the same colour.
    painter.setBrush(item.Object.Font.Color);
    for (const QRectF& bar : symbol.Bars) {
        painter.drawRect(QRectF(left + bar.x() * moduleWidth, top + bar.y() * moduleHeight,
                                bar.width() * moduleWidth, bar.height() * moduleHeight));
    }
    painter.restore();
    if (showText) {
        painter.setFont(font);
        painter.setPen(item.Object.Font.Color);
        painter.drawText(QRectF(0, barsHeight, size.width(), textHeight),
                         Qt::AlignHCenter | Qt::AlignTop, symbol.Text);
    }
}

void PaintBarcode(QPainter& painter, const PreparedObject& item, const QRectF& box, double ppu) {
    if (!item.Error.isEmpty()) {
        PaintBarcodeError(painter, item, box, ppu);
        return;
    }
    // The rotation is brought into 0..359 even when it is negative: -90 gives (-90 + 360) % 360 =
    // 270.
    const int rotation = ((item.Object.Barcode.Rotation % 360) + 360) % 360;
    const bool sideways = rotation == 90 || rotation == 270;
    // For quarter turns the symbol is laid out with width and height swapped, so it fills the box
    // once it is rotated.
    const QSizeF size = sideways ? box.size().transposed() : box.size();
    painter.save();
    // The rotation is about the box centre: the origin moves to the centre, turns, then moves back
    // by half the laid-out size, so PaintSymbol draws from its own origin.
    painter.translate(box.center());
    painter.rotate(rotation);
    painter.translate(-size.width() / 2, -size.height() / 2);
    PaintSymbol(painter, item, size, ppu);
    painter.restore();
}

void PaintPicture(QPainter& painter, const PreparedObject& item, const QRectF& box) {
    // A picture with no image draws nothing, not even a placeholder frame.
    if (item.Image.isNull()) {
        return;
    }
    QRectF target = box;
    // With KeepAspect the image is scaled to the largest size that fits and is centred in the box;
    // without it, the image is stretched to fill the box.
    if (item.Object.KeepAspect) {
        const QSizeF fitted = QSizeF(item.Image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), fitted);
        target.moveCenter(box.center());
    }
    painter.drawImage(target, item.Image);
}

} // namespace

QPointF LabelDeviceMapping::ToDevice(QPointF units) const {
    // The device position is the top-left margin in mm × PixelsPerMm, plus the units ×
    // PixelsPerUnit.
    return QPointF(Page.MarginLeftMm, Page.MarginTopMm) * PixelsPerMm + units * PixelsPerUnit();
}

QRectF LabelDeviceMapping::ToDevice(const QRectF& units) const {
    // Only the corner gets the margin offset; the size is scaled alone, so a negative size stays
    // negative.
    return QRectF(ToDevice(units.topLeft()), units.size() * PixelsPerUnit());
}

QPointF LabelDeviceMapping::ToUnits(QPointF device) const {
    // This is the inverse of ToDevice for points. The result is not clipped to the page, so a
    // point outside the margins gives negative or out-of-range units.
    return (device - QPointF(Page.MarginLeftMm, Page.MarginTopMm) * PixelsPerMm) / PixelsPerUnit();
}

void PaintLabel(QPainter& painter, const PreparedLabel& label, double pixelsPerMm) {
    const LabelDeviceMapping mapping{label.Page, pixelsPerMm};
    const double ppu = mapping.PixelsPerUnit();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The white fill covers the whole page in device pixels, margins included.
    painter.fillRect(QRectF(QPointF(), mapping.PageSize()), Qt::white);
    for (const auto& item : label.Objects) {
        const LabelObject& object = item.Object;
        const QRectF box = mapping.ToDevice(object.Bounds);
        painter.save();
        switch (object.Kind) {
        case LabelObjectKind::Memo:
            PaintMemo(painter, object, box, ppu);
            break;
        case LabelObjectKind::Barcode:
            PaintBarcode(painter, item, box, ppu);
            break;
        case LabelObjectKind::Line:
            // A zero LineWidth draws no line. The line's box is not normalized, so its top-left
            // and bottom-right are the start and end.
            if (object.LineWidth > 0) {
                painter.setPen(LinePen(object, ppu));
                painter.drawLine(box.topLeft(), box.bottomRight());
            }
            break;
        case LabelObjectKind::Rectangle:
            // A zero LineWidth leaves only the fill. Normalizing draws a box with a negative size
            // in the same place.
            painter.setPen(object.LineWidth > 0 ? LinePen(object, ppu) : QPen(Qt::NoPen));
            painter.setBrush(object.FillColor);
            painter.drawRect(box.normalized());
            break;
        case LabelObjectKind::Picture:
            PaintPicture(painter, item, box);
            break;
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace velt
