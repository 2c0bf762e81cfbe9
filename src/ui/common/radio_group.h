#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace velt {

// A titled group of radio buttons with one selected item or none, as the operator's
// forms use it: ItemIndex -1 means nothing is selected.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const char* name, const QString& caption, const QStringList& items,
                QWidget* parent);

    int ItemIndex() const;
    // Selects an item (-1: none) without emitting Click.
    void SetItemIndex(int index);

signals:
    // The operator picked an item.
    void Click();

private:
    QButtonGroup* Buttons;
};

} // namespace velt
