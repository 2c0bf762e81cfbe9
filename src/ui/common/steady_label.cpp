/*
 * Fixes a label's size to fit `widest` in its font, plus its contents margins on each side and its
 * margin() counted twice in each direction.
 */
#include "ui/common/steady_label.h"

#include <QLabel>

namespace velt {

void HoldLabelSize(QLabel* label, const QString& widest) {
    const QMargins margins = label->contentsMargins();
    const int frame = 2 * label->margin();
    label->setFixedSize(label->fontMetrics().horizontalAdvance(widest) + margins.left() +
                            margins.right() + frame,
                        label->fontMetrics().height() + margins.top() + margins.bottom() + frame);
}

} // namespace velt
