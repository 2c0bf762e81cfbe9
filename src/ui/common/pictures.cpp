/*
 * Draws SVG pictures from the compiled-in resource bundle onto transparent pixmaps of a requested
 * size, and builds the program's font sized in pixels. The bundle is registered on first use.
 */
#include "ui/common/pictures.h"

#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace velt {

void EnsureResources() {
    // A function-local static is initialised only once, and thread-safely, so the registration
    // runs on the first call alone.
    static const bool done = (InitResources(), true);
    (void)done;
}

QPixmap SvgPixmap(const QString& name, int width, int height) {
    EnsureResources();
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QPixmap SvgPixmap(const QString& name, int size) {
    return SvgPixmap(name, size, size);
}

QFont TahomaFont(int pixelHeight, bool bold) {
    // DejaVu Sans Condensed is the nearest in width where Tahoma is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace velt
