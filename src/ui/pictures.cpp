/*
 * Drawing helpers: render an SVG from the ":/images" resources onto a transparent pixmap of a
 * given size, and build a Tahoma font with a sans-serif fallback hint, a pixel height and a
 * weight.
 */
#include "ui/pictures.h"

#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

namespace velt {

QPixmap SvgPixmap(const QString& name, int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before rendering.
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
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace velt
