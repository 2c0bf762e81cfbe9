#pragma once

#include <QWidget>

namespace velt {

class LabelReport;

// Shows a report's prepared label on a grey background, scaled to fit the widget, as a
// sheet of paper with a shadow.
class TLabelPreview : public QWidget {
    Q_OBJECT
public:
    explicit TLabelPreview(QWidget* parent = nullptr);

    // The report must outlive the widget or be replaced first; null shows nothing.
    void SetReport(const LabelReport* report);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LabelReport* Report = nullptr;
};

} // namespace velt
