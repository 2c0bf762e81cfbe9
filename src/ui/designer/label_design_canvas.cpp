/*
 * Draws a label template on a white sheet inside a desk and lets the operator select and reshape
 * its objects. Points go through LabelDeviceMapping built from the page and PixelsPerMm, offset by
 * Gap. A press grabs a grip of the selected object or selects the object under it, and moves then
 * reshape the object from a copy taken at the press; arrow keys nudge or resize it. Changes are
 * bracketed by EditStarting and Edited.
 */
#include "ui/designer/label_design_canvas.h"

#include "labels/label_painter.h"
#include "labels/prepared_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace velt {

namespace {

constexpr int Gap = 16; // pixels of desk around the sheet
// Side of a grip square in screen pixels; divided by pixels per unit, it is also the hit
// tolerance.
constexpr double GripPixels = 6;

// What the sheet shows while designing: placeholders stay visible in memos, and a
// barcode whose text is a placeholder shows a sample symbol.
PreparedLabel DesignView(const LabelTemplate& label) {
    // A copy, so the sample text never reaches the template being edited.
    LabelTemplate view = label;
    for (LabelObject& object : view.Objects) {
        if (object.Kind == LabelObjectKind::Barcode && object.Text.contains('[')) {
            object.Text = QStringLiteral("83700001");
        }
    }
    return PrepareLabel(
        view, [](const QString& name) -> std::optional<QString> { return '[' + name + ']'; });
}

Qt::CursorShape CursorFor(LabelHandle handle) {
    switch (handle) {
    case LabelHandle::TopLeft:
    case LabelHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case LabelHandle::TopRight:
    case LabelHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case LabelHandle::Top:
    case LabelHandle::Bottom:
        return Qt::SizeVerCursor;
    case LabelHandle::Left:
    case LabelHandle::Right:
        return Qt::SizeHorCursor;
    case LabelHandle::LineStart:
    case LabelHandle::LineEnd:
        return Qt::CrossCursor;
    case LabelHandle::Body:
        return Qt::SizeAllCursor;
    case LabelHandle::None:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

TLabelDesignCanvas::TLabelDesignCanvas(LabelTemplate& label, QWidget* parent)
    : QWidget(parent), Label(label) {
    setObjectName("DesignCanvas");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette().color(QPalette::Mid));
    setPalette(colours);
    Refresh();
}

double TLabelDesignCanvas::PixelsPerMm() const {
    // logicalDpiX pixels per inch over 25.4 mm per inch, times zoom; for example, 96 dpi at zoom 1
    // gives about 3.78 pixels per millimetre.
    return ZoomFactor * logicalDpiX() / 25.4;
}

void TLabelDesignCanvas::SetZoom(double zoom) {
    ZoomFactor = zoom;
    Refresh();
}

void TLabelDesignCanvas::Refresh() {
    // A selection past the end, as after objects were removed, is dropped without
    // SelectionChanged.
    if (SelectedIndex >= static_cast<int>(Label.Objects.size())) {
        SelectedIndex = -1;
    }
    const LabelDeviceMapping map{Label.Page, PixelsPerMm()};
    // The page at this scale plus Gap on every side; for example, a 300x200 page becomes a 332x232
    // widget.
    setFixedSize(map.PageSize().toSize() + QSize(2 * Gap, 2 * Gap));
    update();
}

void TLabelDesignCanvas::Select(int index) {
    if (index != SelectedIndex) {
        SelectedIndex = index;
        update();
        emit SelectionChanged(index);
    }
}

QPointF TLabelDesignCanvas::ToUnits(QPointF widget) const {
    return LabelDeviceMapping{Label.Page, PixelsPerMm()}.ToUnits(widget - QPointF(Gap, Gap));
}

QPoint TLabelDesignCanvas::ToWidget(QPointF units) const {
    return (LabelDeviceMapping{Label.Page, PixelsPerMm()}.ToDevice(units) + QPointF(Gap, Gap))
        .toPoint();
}

void TLabelDesignCanvas::paintEvent(QPaintEvent*) {
    const LabelDeviceMapping map{Label.Page, PixelsPerMm()};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(Gap, Gap);
    const QRectF sheet(QPointF(), map.PageSize());
    // The shadow is the sheet shifted 3 pixels right and down in translucent black, drawn first so
    // that the sheet covers all but its edge.
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    const double ppm = map.PixelsPerMm;
    const QRectF inside(
        Label.Page.MarginLeftMm * ppm, Label.Page.MarginTopMm * ppm,
        (Label.Page.WidthMm - Label.Page.MarginLeftMm - Label.Page.MarginRightMm) * ppm,
        (Label.Page.HeightMm - Label.Page.MarginTopMm - Label.Page.MarginBottomMm) * ppm);
    painter.setPen(QPen(QColor(170, 170, 220), 1, Qt::DashLine));
    painter.drawRect(inside);
    PaintLabel(painter, DesignView(Label), ppm);

    // Every object's outline, so that empty memos and thin lines can be found.
    for (int i = 0; i < static_cast<int>(Label.Objects.size()); ++i) {
        painter.setPen(QPen(i == SelectedIndex ? QColor(0, 120, 215) : QColor(190, 190, 190), 1,
                            i == SelectedIndex ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(map.ToDevice(Label.Objects[i].Bounds));
    }
    if (SelectedIndex >= 0) {
        painter.setPen(QPen(QColor(0, 90, 180), 1));
        painter.setBrush(Qt::white);
        for (const auto& [handle, point] : HandlePoints(Label.Objects[SelectedIndex])) {
            const QPointF centre = map.ToDevice(point);
            painter.drawRect(QRectF(centre - QPointF(GripPixels / 2, GripPixels / 2),
                                    QSizeF(GripPixels, GripPixels)));
        }
    }
}

void TLabelDesignCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF units = ToUnits(event->position());
    // The grip size converted to template units, so a hit stays 6 screen pixels wide at any zoom.
    const double tolerance =
        GripPixels / LabelDeviceMapping{Label.Page, PixelsPerMm()}.PixelsPerUnit();
    LabelHandle handle = LabelHandle::None;
    if (SelectedIndex >= 0) {
        handle = HandleAt(Label.Objects[SelectedIndex], units, tolerance);
    }
    // Off the grips, the object under the point is selected, or none (-1), and a hit is dragged by
    // its body.
    if (handle == LabelHandle::None) {
        Select(Label.ObjectAt(units, tolerance));
        handle = SelectedIndex >= 0 ? LabelHandle::Body : LabelHandle::None;
    }
    Dragging = handle;
    DragChanged = false;
    DragStart = units;
    if (SelectedIndex >= 0) {
        // Each move applies the whole delta since the press to this copy, so the result depends
        // only on the current point.
        DragOriginal = Label.Objects[SelectedIndex];
    }
}

void TLabelDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF units = ToUnits(event->position());
    // Without a drag, a move only updates the cursor shape; mouse tracking delivers moves with no
    // button held.
    if (Dragging == LabelHandle::None || SelectedIndex < 0) {
        UpdateCursor(units);
        return;
    }
    const QPointF delta = units - DragStart;
    if (!DragChanged) {
        // Less than one unit of combined x and y travel counts as no move, so a plain click
        // neither edits nor sends EditStarting; for example, a delta of (0.4, 0.5) is ignored.
        if (qAbs(delta.x()) + qAbs(delta.y()) < 1) {
            return; // a click is not a move
        }
        emit EditStarting(QString());
        DragChanged = true;
    }
    Label.Objects[SelectedIndex].Bounds = DragHandle(DragOriginal, Dragging, delta);
    update();
    emit Edited();
}

void TLabelDesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    Dragging = LabelHandle::None;
}

void TLabelDesignCanvas::UpdateCursor(QPointF units) {
    const double tolerance =
        GripPixels / LabelDeviceMapping{Label.Page, PixelsPerMm()}.PixelsPerUnit();
    LabelHandle handle = LabelHandle::None;
    if (SelectedIndex >= 0) {
        handle = HandleAt(Label.Objects[SelectedIndex], units, tolerance);
    }
    if (handle == LabelHandle::None && Label.ObjectAt(units, tolerance) >= 0) {
        handle = LabelHandle::Body;
    }
    setCursor(CursorFor(handle));
}

void TLabelDesignCanvas::keyPressEvent(QKeyEvent* event) {
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (SelectedIndex < 0) {
        return;
    }
    // Shift resizes from the bottom-right corner (a line's end); Ctrl takes bigger steps.
    if (event->modifiers() & Qt::ControlModifier) {
        // Steps are in template units: 1, or 10 with Ctrl.
        step *= 10;
    }
    LabelObject& object = Label.Objects[SelectedIndex];
    const bool line = object.Kind == LabelObjectKind::Line;
    const LabelHandle handle = !(event->modifiers() & Qt::ShiftModifier) ? LabelHandle::Body
                               : line                                    ? LabelHandle::LineEnd
                                                                         : LabelHandle::BottomRight;
    // Named "keys", unlike a drag's empty name; every key press sends its own EditStarting.
    emit EditStarting(QStringLiteral("keys"));
    // Unlike a drag, each key applies its step to the current bounds, so the steps add up.
    object.Bounds = DragHandle(object, handle, step);
    update();
    emit Edited();
}

} // namespace velt
