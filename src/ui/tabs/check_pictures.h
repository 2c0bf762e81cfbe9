#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace velt {

// A check's verdict: the green and the red picture at one place; the one in front counts.
struct CheckPictures {
    QLabel* Green = nullptr;
    QLabel* Red = nullptr;
    void ShowGreen();
    void ShowRed();
    bool IsGreen() const;
};

// A check's green and red 32 x 32 pictures placed one on the other at x, y, named
// "<name>Green" and "<name>Red"; the red one starts in front.
CheckPictures MakeCheckPictures(QWidget* parent, const QString& name, int x, int y);

} // namespace velt
