#pragma once

#include "labels/label_template.h"

#include <QPointF>
#include <QRectF>

#include <utility>
#include <vector>

namespace velt {

// The grips of a selected object that a designer lets the mouse drag.
enum class LabelHandle {
    None,
    Body, // moves the whole object
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left,
    LineStart, // lines have a grip at each end instead of the eight of a box
    LineEnd
};

// The grip of `object` under `point` (report units) within `tolerance`, grips first.
LabelHandle HandleAt(const LabelObject& object, QPointF point, double tolerance);

// Centres of an object's grips, for drawing them.
std::vector<std::pair<LabelHandle, QPointF>> HandlePoints(const LabelObject& object);

// Bounds after dragging `handle` by `delta`. A box never gets smaller than `minSize`
// and never turns inside out; a line keeps the end that is not dragged.
QRectF DragHandle(const LabelObject& object, LabelHandle handle, QPointF delta, double minSize = 4);

// A new object of a kind with a free name and a size that suits it, its top-left
// corner at `at`.
LabelObject NewLabelObject(LabelObjectKind kind, QPointF at, const LabelTemplate& label);

} // namespace velt
