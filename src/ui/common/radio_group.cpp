/*
 * Builds a captioned box of radio buttons whose ids in a QButtonGroup are the items' indexes, so
 * the checked id is the selected index and -1 means none. The operator's clicks reach the Click
 * signal, while SetItemIndex changes the selection silently.
 */
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velt {

TRadioGroup::TRadioGroup(const char* name, const QString& caption, const QStringList& items,
                         QWidget* parent)
    : QGroupBox(caption, parent), Buttons(new QButtonGroup(this)) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // Each button's object name is the group's name plus its index; for example "mode" gives
        // "modeItem0", "modeItem1".
        button->setObjectName(QStringLiteral("%1Item%2").arg(QLatin1String(name)).arg(i));
        Buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked follows the buttons' clicked signal, which setChecked does not send, so
    // SetItemIndex stays silent.
    connect(Buttons, &QButtonGroup::idClicked, this, &TRadioGroup::Click);
}

int TRadioGroup::ItemIndex() const {
    return Buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    // An index that has a button checks it, and the exclusive group unchecks the others; any other
    // index, -1 included, falls through to clearing.
    if (QAbstractButton* button = Buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    if (QAbstractButton* checked = Buttons->checkedButton()) {
        Buttons->setExclusive(false);
        checked->setChecked(false);
        Buttons->setExclusive(true);
    }
}

} // namespace velt
