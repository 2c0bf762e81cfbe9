#pragma once

// ui/common: what every part of the window uses: the compiled-in pictures and fonts,
// the settings' access, window placement, the radio group, the hand-over of jobs to the
// UI thread and the production-server requests off it.

#include <QPixmap>
#include <QString>

class QFont;

namespace velt {

// Registers the compiled-in pictures and skin; a static library needs it done by hand.
void EnsureResources();

// Renders one of the program's SVG pictures (":/images/<name>.svg") at the given size.
QPixmap SvgPixmap(const QString& name, int width, int height);
QPixmap SvgPixmap(const QString& name, int size);

// The program's font: Tahoma where installed, the desktop's sans serif otherwise,
// sized in pixels so that the layout does not scale with the screen's density.
QFont TahomaFont(int pixelHeight, bool bold = false);

} // namespace velt
