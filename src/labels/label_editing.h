#pragma once

#include "labels/label_template.h"

#include <QPointF>
#include <QRectF>

#include <deque>
#include <optional>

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

// Snapshots of a template for undo and redo; a template is a plain value.
class LabelEditHistory {
public:
    explicit LabelEditHistory(size_t limit = 100) : Limit(limit) {}

    // Call before a change with the template as it was; clears the redo list.
    void Record(const LabelTemplate& before);
    // The template to go back to, given the current one; nullopt when nothing is left.
    std::optional<LabelTemplate> Undo(const LabelTemplate& current);
    std::optional<LabelTemplate> Redo(const LabelTemplate& current);
    bool CanUndo() const { return !Past.empty(); }
    bool CanRedo() const { return !Future.empty(); }
    void Clear();

private:
    // Moves one snapshot from `from` to the caller, leaving `current` on `to`.
    static std::optional<LabelTemplate> Step(std::deque<LabelTemplate>& from,
                                             std::deque<LabelTemplate>& to,
                                             const LabelTemplate& current);

    size_t Limit;
    std::deque<LabelTemplate> Past;
    std::deque<LabelTemplate> Future;
};

} // namespace velt
