// The program icon: the initial "V" glowing orange on black. Laid out on a
// 32-unit grid so that the 32-pixel icon keeps its strokes on whole pixels.

#include "draw.h"
#include "raster.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace picturegen {

QImage drawIcon(int size)
{
    // Small icons are drawn eight times larger, big ones four times.
    const int s = size <= 64 ? 8 : 4;
    QImage image = canvas(QSize(size, size), s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size * s) / 32, qreal(size * s) / 32);

    QRadialGradient ember(QPointF(16, 17), 17);
    ember.setColorAt(0, QColor(90, 30, 0));
    ember.setColorAt(0.7, QColor(24, 6, 0));
    ember.setColorAt(1, Qt::black);
    p.fillRect(QRectF(0, 0, 32, 32), ember);

    QPolygonF outline;
    outline << QPointF(3.5, 4) << QPointF(11, 4) << QPointF(16, 19) << QPointF(21, 4)
            << QPointF(28.5, 4) << QPointF(18.8, 28.5) << QPointF(13.2, 28.5);
    QPainterPath v;
    v.addPolygon(outline);
    v.closeSubpath();

    glow(p, v, QColor(255, 120, 0), 3.2, 1.6);
    QLinearGradient fire(0, 4, 0, 28.5);
    fire.setColorAt(0.0, QColor(255, 236, 140));
    fire.setColorAt(0.35, QColor(255, 170, 30));
    fire.setColorAt(1.0, QColor(230, 70, 0));
    p.fillPath(v, fire);
    // A hot core along the middle of each stroke.
    QPainterPath core;
    core.moveTo(7.3, 5.5);
    core.lineTo(16, 26.5);
    core.lineTo(24.7, 5.5);
    p.setPen(QPen(QColor(255, 250, 210, 150), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(core);
    p.end();
    return downscaled(image, QSize(size, size));
}

} // namespace picturegen
