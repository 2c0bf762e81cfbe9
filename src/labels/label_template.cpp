/*
 * Hit testing and naming for template objects. ObjectContains decides whether a point falls on one
 * object, and ObjectAt walks the objects from last to first with it, so the topmost painted object
 * wins. FreeName probes IndexOf with growing numbers until it builds a name that is not yet taken.
 */
#include "labels/label_template.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace velt {

namespace {

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // A line whose two corners coincide has no direction, so the distance is simply to that single
    // point.
    if (lengthSquared == 0) {
        return QLineF(p, a).length();
    }
    // Projects p onto the line through a and b and clamps the position to the segment; with
    // a=(0,0) and b=(10,0), p=(5,3) gives t=0.5 and distance 3, while p=(15,0) clamps t to 1 and
    // gives 5.
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

} // namespace

bool ObjectContains(const LabelObject& object, QPointF point, double tolerance) {
    if (object.Kind == LabelObjectKind::Line) {
        return DistanceToSegment(point, object.Bounds.topLeft(), object.Bounds.bottomRight()) <=
               tolerance;
    }
    // Normalizing lets a box stored with a negative width or height still contain the points it
    // covers.
    return object.Bounds.normalized().contains(point);
}

QString BaseNameOf(LabelObjectKind kind) {
    switch (kind) {
    case LabelObjectKind::Memo:
        return "Memo";
    case LabelObjectKind::Barcode:
        return "BarCode";
    case LabelObjectKind::Line:
        return "Line";
    case LabelObjectKind::Rectangle:
        return "Shape";
    case LabelObjectKind::Picture:
        return "Picture";
    }
    return "Object";
}

int LabelTemplate::IndexOf(const QString& name) const {
    for (size_t i = 0; i < Objects.size(); ++i) {
        if (Objects[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LabelObject* LabelTemplate::Find(const QString& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &Objects[i];
}

const LabelObject* LabelTemplate::Find(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &Objects[i];
}

int LabelTemplate::ObjectAt(QPointF point, double tolerance) const {
    for (int i = static_cast<int>(Objects.size()) - 1; i >= 0; --i) {
        if (ObjectContains(Objects[i], point, tolerance)) {
            return i;
        }
    }
    return -1;
}

QString LabelTemplate::FreeName(LabelObjectKind kind) const {
    const QString base = BaseNameOf(kind);
    // Takes the smallest free number, not one past the largest: with Memo1 and Memo3 taken, a memo
    // gets Memo2.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (IndexOf(name) < 0) {
            return name;
        }
    }
}

} // namespace velt
