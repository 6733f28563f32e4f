// The product logo: the name in light lettering over an orange triangle that
// points down, with a white figure leaping inside it, on black.

#include "draw.h"
#include "raster.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace picturegen {

namespace {

// A dancer's split leap: legs flung apart almost level, arms raised in a V,
// the body leaning into the direction of the jump.
QPainterPath leapingFigure()
{
    const QPainterPath parts[] = {
        // Torso, arching forward.
        limb({{93, 86}, {90, 95}, {85, 105}}, {6.4, 6.0, 5.6}),
        // Arms raised, the front one higher.
        limb({{95, 88}, {107, 82}, {118, 70}}, {3.4, 3.1, 2.8}),
        limb({{91, 88}, {78, 84}, {66, 75}}, {3.4, 3.1, 2.8}),
        // Front leg reaching forward, its foot pointed.
        limb({{88, 105}, {105, 100}, {125, 90}}, {4.8, 4.0, 2.6}),
        // Back leg trailing, bent a little at the knee.
        limb({{83, 106}, {68, 115}, {50, 113}}, {4.8, 4.0, 2.6}),
    };
    QPainterPath figure;
    figure.addEllipse(QPointF(97, 74), 7.0, 7.0); // the head, apart from the body
    for (const QPainterPath &part : parts)
        figure = figure.united(part);
    // Drawn a little larger than laid out, about the middle of the body.
    QTransform t;
    t.translate(87, 98);
    t.scale(1.18, 1.18);
    t.translate(-87, -94);
    return t.map(figure);
}

} // namespace

QImage drawLogo()
{
    const QSize size(168, 185);
    const int s = 4;
    QImage image = canvas(size, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    // A faint warm haze behind the triangle keeps the black from looking flat.
    QRadialGradient haze(QPointF(84, 110), 95);
    haze.setColorAt(0, QColor(70, 24, 0));
    haze.setColorAt(1, Qt::black);
    p.fillRect(QRectF(0, 0, 168, 185), haze);

    // The name: silvery capitals with a bright upper half, like polished metal.
    const QPainterPath name =
        textPath("VOXTRA", font("DejaVu Sans", 80, QFont::Black, 6), QRectF(9, 9, 150, 27));
    glow(p, name, QColor(120, 150, 200), 3, 0.7);
    QLinearGradient metal(0, 9, 0, 36);
    metal.setColorAt(0.0, QColor(255, 255, 255));
    metal.setColorAt(0.45, QColor(222, 228, 238));
    metal.setColorAt(0.52, QColor(150, 162, 184));
    metal.setColorAt(1.0, QColor(236, 240, 248));
    p.fillPath(name, metal);
    p.strokePath(name, QPen(QColor(255, 255, 255, 110), 0.35));

    const QPainterPath subtitle =
        textPath("3D ENGINE", font("DejaVu Sans", 40, QFont::Bold, 10), QRectF(46, 41, 76, 8));
    p.fillPath(subtitle, QColor(255, 196, 120));

    // The triangle, glowing at its edges, lit from the top left.
    QPolygonF corners;
    corners << QPointF(10, 58) << QPointF(158, 58) << QPointF(84, 179);
    QPainterPath triangle;
    triangle.addPolygon(corners);
    triangle.closeSubpath();
    glow(p, triangle, QColor(255, 110, 0), 6, 0.9);
    QLinearGradient body(0, 58, 0, 179);
    body.setColorAt(0.0, QColor(255, 178, 40));
    body.setColorAt(0.55, QColor(246, 122, 10));
    body.setColorAt(1.0, QColor(196, 58, 0));
    p.fillPath(triangle, body);
    QRadialGradient sheen(QPointF(52, 70), 70);
    sheen.setColorAt(0, QColor(255, 240, 180, 120));
    sheen.setColorAt(1, QColor(255, 240, 180, 0));
    p.fillPath(triangle, sheen);
    // Bevel: a bright rim along the top, a darker line just inside it.
    QPolygonF inner;
    inner << QPointF(20, 63) << QPointF(148, 63) << QPointF(84, 167);
    p.setPen(QPen(QColor(150, 40, 0, 170), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(inner);
    p.setPen(QPen(QColor(255, 226, 150), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(corners);

    // The figure, with a soft shadow on the triangle so it stands off it.
    const QPainterPath figure = leapingFigure();
    shadow(p, figure, QPointF(2.2, 2.6), 2.5, 0.55);
    QLinearGradient white(0, 65, 0, 130);
    white.setColorAt(0, QColor(255, 255, 255));
    white.setColorAt(1, QColor(238, 232, 224));
    p.fillPath(figure, white);
    p.end();
    return downscaled(image, size);
}

} // namespace picturegen
