/*
 * Handles mouse editing in a designer. HandlePoints places an object's grips, HandleAt finds the
 * grip or body under a point, DragHandle turns a drag of that grip into new bounds, and
 * NewLabelObject gives a new object its default size and text. A line's Bounds are kept
 * un-normalized, with the top-left as its start and the bottom-right as its end, so a negative
 * width or height is meaningful. Boxes are normalized before their grips are worked out.
 */
#include "labels/label_editing.h"

#include <algorithm>
#include <cmath>

namespace velt {

std::vector<std::pair<LabelHandle, QPointF>> HandlePoints(const LabelObject& object) {
    const QRectF r = object.Bounds;
    // The end point may lie above or to the left of the start, so the rectangle is used as it is.
    if (object.Kind == LabelObjectKind::Line) {
        return {{LabelHandle::LineStart, r.topLeft()}, {LabelHandle::LineEnd, r.bottomRight()}};
    }
    // Normalizing puts the grips on the drawn corners even when the stored width or height is
    // negative.
    const QRectF n = r.normalized();
    const QPointF c = n.center();
    return {{LabelHandle::TopLeft, n.topLeft()},         {LabelHandle::Top, {c.x(), n.top()}},
            {LabelHandle::TopRight, n.topRight()},       {LabelHandle::Right, {n.right(), c.y()}},
            {LabelHandle::BottomRight, n.bottomRight()}, {LabelHandle::Bottom, {c.x(), n.bottom()}},
            {LabelHandle::BottomLeft, n.bottomLeft()},   {LabelHandle::Left, {n.left(), c.y()}}};
}

LabelHandle HandleAt(const LabelObject& object, QPointF point, double tolerance) {
    // Grips are tested in HandlePoints order against a square of half-side tolerance, so where
    // grips overlap on a tiny box the first one in that order wins. Only then does ObjectContains
    // decide between Body and None.
    for (const auto& [handle, centre] : HandlePoints(object)) {
        if (std::abs(point.x() - centre.x()) <= tolerance &&
            std::abs(point.y() - centre.y()) <= tolerance) {
            return handle;
        }
    }
    return ObjectContains(object, point, tolerance) ? LabelHandle::Body : LabelHandle::None;
}

QRectF DragHandle(const LabelObject& object, LabelHandle handle, QPointF delta, double minSize) {
    const QRectF r = object.Bounds;
    switch (handle) {
    case LabelHandle::None:
        return r;
    case LabelHandle::Body:
        return r.translated(delta);
    // The end stays fixed: bounds (10,10,100,0) dragged by (5,-5) give start (15,5) and size
    // (95,5), so the bottom-right stays at (110,10).
    case LabelHandle::LineStart: {
        const QPointF start = r.topLeft() + delta;
        return QRectF(start, QSizeF(r.right() - start.x(), r.bottom() - start.y()));
    }
    case LabelHandle::LineEnd:
        // Growing the size moves only the end point; the start stays at the top-left.
        return QRectF(r.topLeft(), r.size() + QSizeF(delta.x(), delta.y()));
    default:
        break;
    }
    // Each moved edge is clamped against the opposite edge so the box keeps at least minSize. For
    // example, with left 0, right 10 and minSize 4, dragging Left by +8 gives left = min(8, 6) =
    // 6.
    const QRectF n = r.normalized();
    double left = n.left();
    double top = n.top();
    double right = n.right();
    double bottom = n.bottom();
    const bool moveLeft = handle == LabelHandle::TopLeft || handle == LabelHandle::Left ||
                          handle == LabelHandle::BottomLeft;
    const bool moveRight = handle == LabelHandle::TopRight || handle == LabelHandle::Right ||
                           handle == LabelHandle::BottomRight;
    const bool moveTop = handle == LabelHandle::TopLeft || handle == LabelHandle::Top ||
                         handle == LabelHandle::TopRight;
    const bool moveBottom = handle == LabelHandle::BottomLeft || handle == LabelHandle::Bottom ||
                            handle == LabelHandle::BottomRight;
    if (moveLeft) {
        left = std::min(left + delta.x(), right - minSize);
    }
    if (moveRight) {
        right = std::max(right + delta.x(), left + minSize);
    }
    if (moveTop) {
        top = std::min(top + delta.y(), bottom - minSize);
    }
    if (moveBottom) {
        bottom = std::max(bottom + delta.y(), top + minSize);
    }
    // The result is built from normalized edges, so it is normalized even if the stored bounds
    // were not.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

LabelObject NewLabelObject(LabelObjectKind kind, QPointF at, const LabelTemplate& label) {
    LabelObject object;
    object.Kind = kind;
    object.Name = label.FreeName(kind);
    QSizeF size;
    switch (kind) {
    case LabelObjectKind::Memo:
        size = {150, 30};
        object.Text = "Текст";
        object.Font.Size = 16;
        break;
    case LabelObjectKind::Barcode:
        size = {220, 72};
        object.Text = "[IMEI]";
        object.Font.Size = 12;
        break;
    case LabelObjectKind::Line:
        // A new line is horizontal: its height is zero, so its end lies level with `at`.
        size = {150, 0};
        break;
    case LabelObjectKind::Rectangle:
        size = {150, 60};
        break;
    case LabelObjectKind::Picture:
        size = {80, 80};
        break;
    }
    object.Bounds = QRectF(at, size);
    return object;
}

} // namespace velt
