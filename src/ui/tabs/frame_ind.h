#pragma once

#include "link/indicator_patterns.h"
#include "ui/tabs/frame_symbol.h"

#include <QFrame>
#include <array>
#include <cstdint>

namespace velt {

// The meter's LCD: nine symbols on the glass, 605 x 136 pixels. `Pattern` holds the
// symbols' segment bytes (0 to 8 from the left) and a tenth byte that is neither shown
// nor sent.
class TFrameInd : public QFrame {
    Q_OBJECT
public:
    explicit TFrameInd(QWidget* parent = nullptr);

    void ShowPattern();
    void SetPattern(const IndicatorPattern& pattern);
    // Index 0 to 9; a larger one does nothing.
    void SetSymbol(int index, uint8_t segments);
    const IndicatorPattern& Pattern() const { return Bytes; }

signals:
    // The operator changed `symbol`, which now shows `segments`.
    void PatternChanged(TFrameSymbol* symbol, uint8_t segments);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SymbolChanged(uint8_t position);

    QWidget* Image1 = nullptr; // the glass
    // Indexed by position; object names FrameSymbol0 ... FrameSymbol8.
    std::array<TFrameSymbol*, 9> FrameSymbol{};

    IndicatorPattern Bytes{};
};

} // namespace velt
