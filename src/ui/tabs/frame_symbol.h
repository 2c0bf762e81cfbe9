#pragma once

#include <QFrame>
#include <array>
#include <cstdint>

namespace velt {

// One seven-segment symbol of the meter's LCD with its decimal point, 54 x 85 pixels.
// Each lit segment is a widget of its own at its place, so that a click on it reaches it
// and switches it off; an unlit one is hidden and a click there reaches the background,
// which switches it on through the hit rectangles.
class TFrameSymbol : public QFrame {
    Q_OBJECT
public:
    explicit TFrameSymbol(QWidget* parent = nullptr);

    void SetSegments(uint8_t segments);
    void ShowSegments();
    // A lit segment image was pressed: toggle its bit (the image's Tag).
    void ImageSeg0MouseDown(int tag);
    // The background was pressed at x, y (frame coordinates).
    void FrameMouseDown(int x, int y);

    uint8_t Segments() const { return SegmentBits; }
    uint8_t Position() const { return SymbolPosition; }
    void SetPosition(uint8_t position) { SymbolPosition = position; }

signals:
    // The operator toggled a segment of the symbol at `position`.
    void SegmentsChanged(uint8_t position);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Toggle(int bit);

    // Indexed by bit (the image's Tag); object names ImageSeg0 ... ImageSeg7.
    std::array<QWidget*, 8> ImageSeg{};
    QWidget* Image1 = nullptr; // the unlit symbol under the segments

    uint8_t SegmentBits = 0;
    uint8_t SymbolPosition = 0;
};

} // namespace velt
