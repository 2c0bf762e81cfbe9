/*
 * A label hidden until ShowCount is given a count above zero, and hidden again at zero; a left
 * click emits Clicked and the press still goes on to QLabel.
 */
#include "ui/shell/unsent_counter.h"

#include "ui/common/amber.h"

#include <QMouseEvent>

namespace velt {

TUnsentCounter::TUnsentCounter(QWidget* parent) : QLabel(parent) {
    setObjectName("LabelUnsent");
    setStyleSheet(AmberTextStyle);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void TUnsentCounter::ShowCount(int unsent) {
    setText(QStringLiteral("Не отправлено: %1").arg(unsent));
    setVisible(unsent > 0);
}

void TUnsentCounter::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit Clicked();
    }
    QLabel::mousePressEvent(event);
}

} // namespace velt
