#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace velt {

struct CheckPictures;

// A check's green and red 32 x 32 pictures placed one on the other at x, y, named
// "<name>Green" and "<name>Red"; the red one starts in front.
CheckPictures MakeCheckPictures(QWidget* parent, const QString& name, int x, int y);

} // namespace velt
