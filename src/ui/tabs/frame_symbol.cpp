#include "ui/tabs/frame_symbol.h"

#include "link/indicator_patterns.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace velt {

namespace {

// Liquid crystal: lit segments nearly black, unlit ones a faint shadow on the glass.
const QColor LitColor(0x1b, 0x22, 0x17);
const QColor UnlitColor(0x25, 0x30, 0x1c, 0x24);

// The digit's skeleton, leaning right like the meter's LCD: the ends of the bars.
const QPointF TopLeft(7, 10), TopRight(30, 10), MiddleLeft(5, 45), MiddleRight(28, 45),
    BottomLeft(3, 79), BottomRight(26, 79);
const QPointF PointCentre(44, 79);
constexpr double BarWidth = 6.0;
constexpr double BarGap = 1.2; // between bars that meet
constexpr double PointRadius = 3.4;

// A bar from p1 to p2 with pointed ends, as seven-segment displays draw them.
QPainterPath Bar(QPointF p1, QPointF p2) {
    const QPointF along = p2 - p1;
    const double length = std::hypot(along.x(), along.y());
    const QPointF d = along / length;
    const QPointF n(-d.y(), d.x());
    const double h = BarWidth / 2;
    const QPointF a = p1 + d * BarGap;
    const QPointF b = p2 - d * BarGap;
    QPainterPath path;
    path.addPolygon(QPolygonF(
        {a, a + d * h + n * h, b - d * h + n * h, b, b - d * h - n * h, a + d * h - n * h, a}));
    return path;
}

// Segment `bit` in symbol coordinates.
QPainterPath SegmentPath(int bit) {
    switch (bit) {
    case 0:
        return Bar(TopLeft, TopRight);
    case 1:
        return Bar(TopLeft, MiddleLeft);
    case 2:
        return Bar(MiddleLeft, BottomLeft);
    case 3:
        return Bar(BottomLeft, BottomRight);
    case 4:
        return Bar(MiddleRight, BottomRight);
    case 5:
        return Bar(MiddleLeft, MiddleRight);
    case 6:
        return Bar(TopRight, MiddleRight);
    default: {
        QPainterPath point;
        point.addEllipse(PointCentre, PointRadius, PointRadius);
        return point;
    }
    }
}

// One lit segment, painted at its place; its Tag is its bit.
class SegmentImage : public QWidget {
public:
    SegmentImage(TFrameSymbol* owner, int tag) : QWidget(owner), Owner(owner), Tag(tag) {
        const SegmentPlace& p = SegmentPlaces[static_cast<size_t>(tag)];
        setGeometry(p.X, p.Y, p.Width, p.Height);
        setObjectName(QStringLiteral("ImageSeg%1").arg(tag));
        setProperty("Tag", tag);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-pos());
        painter.fillPath(SegmentPath(Tag), LitColor);
    }
    void mousePressEvent(QMouseEvent*) override { Owner->ImageSeg0MouseDown(Tag); }

private:
    TFrameSymbol* Owner;
    int Tag;
};

// The unlit symbol: every segment as a faint shadow. Clicks pass to the frame.
class SymbolBackground : public QWidget {
public:
    explicit SymbolBackground(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(width() / double(SymbolWidth), height() / double(SymbolHeight));
        for (int bit = 0; bit < SegmentCount; ++bit) {
            painter.fillPath(SegmentPath(bit), UnlitColor);
        }
    }
};

} // namespace

TFrameSymbol::TFrameSymbol(QWidget* parent) : QFrame(parent) {
    setFixedSize(SymbolWidth, SymbolHeight);
    Image1 = new SymbolBackground(this);
    Image1->setGeometry(0, 0, SymbolWidth, SymbolHeight);
    // Declaration order of the form: a later image lies over an earlier one where they
    // overlap, so the middle bar takes a click in its corner over the upper left bar.
    for (const int tag : {0, 1, 2, 3, 4, 6, 5, 7}) {
        ImageSeg[static_cast<size_t>(tag)] = new SegmentImage(this, tag);
    }
    ShowSegments();
}

void TFrameSymbol::SetSegments(uint8_t segments) {
    SegmentBits = segments;
    ShowSegments();
}

void TFrameSymbol::ShowSegments() {
    for (int bit = 0; bit < SegmentCount; ++bit) {
        ImageSeg[static_cast<size_t>(bit)]->setVisible((SegmentBits >> bit) & 1);
    }
}

void TFrameSymbol::Toggle(int bit) {
    SegmentBits = static_cast<uint8_t>(SegmentBits ^ (1u << bit));
    ShowSegments();
    emit SegmentsChanged(SymbolPosition);
}

void TFrameSymbol::ImageSeg0MouseDown(int tag) {
    if (tag >= 0 && tag < SegmentCount) {
        Toggle(tag);
    }
}

void TFrameSymbol::FrameMouseDown(int x, int y) {
    const int bit = SegmentAt(x, y);
    if (bit >= 0) {
        Toggle(bit);
    }
}

void TFrameSymbol::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    FrameMouseDown(at.x(), at.y());
}

} // namespace velt
