#pragma once

#include "labels/label_editing.h"
#include "labels/label_template.h"

#include <QWidget>

namespace velt {

// The designer's sheet: paints a template at a zoom, lets the mouse select objects and
// drag them or their grips, and the arrow keys move (Shift: resize) the selected one.
class TLabelDesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TLabelDesignCanvas(LabelTemplate& label, QWidget* parent = nullptr);

    void SetZoom(double zoom); // 1 = the label's real size on the screen
    double Zoom() const { return ZoomFactor; }
    int Selected() const { return SelectedIndex; }
    void Select(int index);
    // Device pixels per millimetre at the current zoom.
    double PixelsPerMm() const;
    QPoint ToWidget(QPointF units) const;
    // Call after the template changed from outside (undo, property panel).
    void Refresh();

signals:
    void SelectionChanged(int index);
    // Emitted before an object changes, so that the designer can keep the template as it
    // was for undo; changes with the same non-empty key in a row are one step.
    void EditStarting(const QString& key);
    void Edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF ToUnits(QPointF widget) const;
    void UpdateCursor(QPointF units);

    LabelTemplate& Label;
    double ZoomFactor = 2;
    int SelectedIndex = -1;
    LabelHandle Dragging = LabelHandle::None;
    bool DragChanged = false;
    QPointF DragStart;
    LabelObject DragOriginal;
};

} // namespace velt
