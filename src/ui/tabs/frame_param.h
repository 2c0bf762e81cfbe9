#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace velt {

// One parameter row of the Setup tab: caption, the value ("Edit1"), and "Записать"
// ("ButtonWrite") while the value differs from the board's.
class TFrameParam : public QWidget {
    Q_OBJECT
public:
    TFrameParam(const QString& name, const QString& caption, QWidget* parent);

    // The board's value, shown as it is; "Записать" hides.
    void SetValue(const QString& text);
    QString GetText() const;
    // Exact comparison: letter case and blanks count.
    bool IsChanged() const;
    // Shows "Записать" for a value the operator is to write although the row holds it.
    void OfferWrite();
    void SetEditable(bool editable);

signals:
    void WriteClicked();

private:
    void Edit1Change();

    QLineEdit* Edit1;
    QToolButton* ButtonWrite;
    QString BoardValue;
};

} // namespace velt
