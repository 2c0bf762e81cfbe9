#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace velt {

// One parameter row of the Setup tab: caption, the value, and "Записать" while the
// value differs from the board's.
class TFrameParam : public QWidget {
    Q_OBJECT
public:
    TFrameParam(const QString& name, const QString& caption, QWidget* parent);

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* ButtonWrite;

    void SetValue(const QString& text);
    QString GetText() const;
    // Exact comparison: letter case and blanks count.
    bool IsChanged() const;
    void Edit1Change();

private:
    QString BoardValue;
};

} // namespace velt
