#pragma once

class QLabel;
class QString;

namespace velt {

// Gives a label whose text changes often (a clock, a read's progress) a fixed size that
// holds `widest`. A label that may change size makes Qt lay out its tab page again, and
// the tab widget then repaints the whole page; one of fixed size repaints alone.
void HoldLabelSize(QLabel* label, const QString& widest);

} // namespace velt
