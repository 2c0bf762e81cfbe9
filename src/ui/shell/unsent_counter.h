#pragma once

#include <QLabel>

namespace velt {

// The status bar's "Не отправлено: N" in amber while verdicts wait for the server, hidden
// when none does; a click asks for the journal.
class TUnsentCounter : public QLabel {
    Q_OBJECT
public:
    explicit TUnsentCounter(QWidget* parent);
    void ShowCount(int unsent);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace velt
