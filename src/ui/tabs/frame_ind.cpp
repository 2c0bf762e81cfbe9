/*
 * Draws the meter's LCD: a painted bezel and glass behind nine TFrameSymbol widgets set in one
 * row. Bytes is the pattern itself. ShowPattern pushes it into the symbols. A segment the operator
 * toggles comes back through SegmentsChanged to SymbolChanged, which copies that symbol's bits
 * into Bytes and passes them on as PatternChanged. SetPattern and SetSymbol change Bytes and
 * redraw without emitting, because SetSegments only repaints.
 */
#include "ui/tabs/frame_ind.h"

#include "ui/tabs/frame_symbol.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace velt {

namespace {

// Symbol n sits at x = 45 + 58 * n, so the last one (n = 8) starts at 509. It is 54 pixels wide
// and ends at 563, and from y = 16 its 85 pixels end at 101, both inside 605 x 136.
constexpr int FrameWidth = 605;
constexpr int FrameHeight = 136;
constexpr int SymbolsTop = 16;
constexpr int FirstSymbolLeft = 45;
constexpr int SymbolPitch = 58;

// The LCD's glass in its dark bezel.
class LcdGlass : public QWidget {
public:
    explicit LcdGlass(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        // Presses on the glass pass through to the frame underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the one-pixel outline falls on whole pixels instead of being
        // blurred across two.
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient bezel(outer.topLeft(), outer.bottomLeft());
        bezel.setColorAt(0, QColor(0x5a, 0x60, 0x66));
        bezel.setColorAt(1, QColor(0x34, 0x38, 0x3c));
        painter.setPen(QPen(QColor(0x22, 0x25, 0x28), 1));
        painter.setBrush(bezel);
        painter.drawRoundedRect(outer, 10, 10);

        // The glass sits 8 pixels inside the bezel at the sides and 7 at the top and bottom.
        const QRectF glass = outer.adjusted(8, 7, -8, -7);
        QLinearGradient tint(glass.topLeft(), glass.bottomLeft());
        tint.setColorAt(0, QColor(0xd3, 0xdc, 0xc0));
        tint.setColorAt(1, QColor(0xb2, 0xbf, 0x9c));
        painter.setPen(QPen(QColor(0x1e, 0x22, 0x1a, 0x90), 1.5));
        painter.setBrush(tint);
        painter.drawRoundedRect(glass, 5, 5);
        // A soft glare along the top of the glass.
        QLinearGradient glare(glass.topLeft(), glass.topLeft() + QPointF(0, glass.height() / 3));
        glare.setColorAt(0, QColor(255, 255, 255, 70));
        glare.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glare);
        painter.drawRoundedRect(glass.adjusted(2, 2, -2, -glass.height() * 2 / 3), 4, 4);
    }
};

} // namespace

TFrameInd::TFrameInd(QWidget* parent) : QFrame(parent) {
    resize(FrameWidth, FrameHeight);
    setMinimumSize(FrameWidth, FrameHeight);
    Image1 = new LcdGlass(this);
    // The glass is 3 pixels in from the left and right, 1 from the top and 2 from the bottom: 599
    // x 133 at the starting size. It is created before the symbols, so it lies beneath them.
    Image1->setGeometry(3, 1, FrameWidth - 6, FrameHeight - 3);
    for (int position = 0; position < static_cast<int>(FrameSymbol.size()); ++position) {
        auto* symbol = new TFrameSymbol(this);
        symbol->setObjectName(QStringLiteral("FrameSymbol%1").arg(position));
        symbol->move(FirstSymbolLeft + SymbolPitch * position, SymbolsTop);
        // The stored position is what the symbol reports with SegmentsChanged, and it selects the
        // slot in Bytes.
        symbol->SetPosition(static_cast<uint8_t>(position));
        connect(symbol, &TFrameSymbol::SegmentsChanged, this, &TFrameInd::SymbolChanged);
        FrameSymbol[static_cast<size_t>(position)] = symbol;
    }
}

// The glass keeps its margins to the frame's edges (anchored to all four sides).
void TFrameInd::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Image1->setGeometry(3, 1, width() - 6, height() - 3);
}

void TFrameInd::SymbolChanged(uint8_t position) {
    // A position beyond the nine symbols is ignored, so it can never index the arrays.
    if (position >= FrameSymbol.size()) {
        return;
    }
    TFrameSymbol* symbol = FrameSymbol[position];
    Bytes[position] = symbol->Segments();
    emit PatternChanged(symbol, symbol->Segments());
}

void TFrameInd::ShowPattern() {
    for (size_t i = 0; i < FrameSymbol.size(); ++i) {
        // Only the nine shown symbols are updated; the tenth byte stays in Bytes alone.
        FrameSymbol[i]->SetSegments(Bytes[i]);
    }
}

void TFrameInd::SetPattern(const IndicatorPattern& pattern) {
    Bytes = pattern;
    ShowPattern();
}

void TFrameInd::SetSymbol(int index, uint8_t segments) {
    if (index < 0 || index > 9) {
        return;
    }
    // Index 9 changes only the stored tenth byte, which no symbol shows.
    Bytes[static_cast<size_t>(index)] = segments;
    ShowPattern();
}

} // namespace velt
