/*
 * Two 32-pixel labels stand at the same spot. Showing one raises it above the other, and the order
 * of the parent's children tells which is on top, so no other state is kept.
 */
#include "ui/tabs/check_pictures.h"

#include "ui/common/pictures.h"

#include <QLabel>

namespace velt {

void CheckPictures::ShowGreen() {
    Green->raise();
}
void CheckPictures::ShowRed() {
    Red->raise();
}

// The later sibling is drawn on top.
bool CheckPictures::IsGreen() const {
    // raise() moves a widget to the end of its parent's children, so the later of the two is the
    // one raised last.
    const QObjectList& siblings = Green->parentWidget()->children();
    return siblings.indexOf(Green) > siblings.indexOf(Red);
}

CheckPictures MakeCheckPictures(QWidget* parent, const QString& name, int x, int y) {
    CheckPictures check;
    check.Green = new QLabel(parent);
    check.Green->setObjectName(name + QStringLiteral("Green"));
    check.Green->setPixmap(SvgPixmap("check_green_32", 32));
    check.Green->setGeometry(x, y, 32, 32);
    // Red is created after Green and so starts on top, until ShowGreen raises Green.
    check.Red = new QLabel(parent);
    check.Red->setObjectName(name + QStringLiteral("Red"));
    check.Red->setPixmap(SvgPixmap("check_red_32", 32));
    check.Red->setGeometry(x, y, 32, 32);
    return check;
}

} // namespace velt
