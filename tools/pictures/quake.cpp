// Two views of the Quake 3 demo level: a dim corner with a stone arch and a
// riveted pillar, and a close view of a frieze of carved skulls above planks.

#include "draw.h"
#include "raster.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace picturegen {

namespace {

constexpr double kPi = 3.14159265358979;

// A rivet head: a small dome lit from the top left, with its shadow.
void rivet(QPainter &p, QPointF c, qreal r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(c + QPointF(r * 0.35, r * 0.45), r * 1.05, r * 1.05);
    QRadialGradient dome(c - QPointF(r * 0.35, r * 0.4), r * 1.3);
    dome.setColorAt(0, QColor(226, 232, 240));
    dome.setColorAt(0.5, QColor(128, 138, 154));
    dome.setColorAt(1, QColor(46, 52, 62));
    p.setBrush(dome);
    p.drawEllipse(c, r, r);
}

// A column of metal seen from the front: a cylinder shaded across its width.
QLinearGradient cylinder(qreal left, qreal right, const QColor &base)
{
    QLinearGradient g(left, 0, right, 0);
    g.setColorAt(0.0, shade(base, 0.35));
    g.setColorAt(0.25, shade(base, 1.25));
    g.setColorAt(0.38, shade(base, 1.45));
    g.setColorAt(0.7, shade(base, 0.8));
    g.setColorAt(1.0, shade(base, 0.3));
    return g;
}

// The pillar: a shaft between a base and a capital, ringed by riveted bands.
void rivetedPillar(QPainter &p, qreal left, qreal right, qreal top, qreal bottom)
{
    const QColor steel(104, 110, 120);
    const qreal w = right - left;
    // Brushed streaks down the shaft, then the round shading over them.
    const QImage streaks = texture(int(w * 4), int((bottom - top) * 4), [](int x, int y) {
        const double n = fbm(x / 1.5, y / 60.0, 3, 77);
        return QColor::fromRgbF(float(0.8 + 0.35 * n), float(0.8 + 0.35 * n),
                                float(0.8 + 0.35 * n));
    });
    p.fillRect(QRectF(left, top, w, bottom - top), cylinder(left, right, steel));
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(QRectF(left, top, w, bottom - top), streaks);
    p.restore();
    // Panel seams with rivets down the shaft, bent by the curve of the column.
    for (double a : {-0.5, 0.5}) {
        const qreal x = (left + right) / 2 + std::sin(a) * w / 2;
        p.setPen(QPen(QColor(20, 24, 30, 170), 0.6));
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
        for (qreal y = top + 4; y < bottom; y += 6)
            rivet(p, QPointF(x + 1.6, y), 0.9);
    }
    // Bands: wider than the shaft, each with a row of rivets round it.
    for (qreal y : {top + 10, top + (bottom - top) * 0.48, bottom - 24}) {
        const QRectF band(left - 2, y, w + 4, 7);
        p.fillRect(band, cylinder(band.left(), band.right(), QColor(118, 110, 100)));
        p.fillRect(QRectF(band.left(), band.top(), band.width(), 0.8), QColor(220, 210, 190, 120));
        p.fillRect(QRectF(band.left(), band.bottom() - 0.8, band.width(), 0.8),
                   QColor(0, 0, 0, 160));
        for (int i = 0; i < 7; ++i) {
            const double a = -kPi / 2 + kPi * (i + 0.5) / 7;
            const qreal x =
                (band.left() + band.right()) / 2 + std::sin(a) * band.width() / 2 * 0.92;
            rivet(p, QPointF(x, y + 3.5), 1.25 * (0.6 + 0.4 * std::cos(a)));
        }
    }
    // A heavy base standing on the floor.
    const QRectF base(left - 4, bottom - 12, w + 8, 12);
    p.fillRect(base, cylinder(base.left(), base.right(), QColor(92, 84, 74)));
    p.fillRect(QRectF(base.left(), base.top(), base.width(), 1.2), QColor(210, 190, 160, 140));
}

// Inner bevels of a raised shape: light along its top-left edge, dark along
// its bottom-right edge (swapped for a hollow).
void bevel(QPainter &p, const QPainterPath &shape, qreal d, bool hollow, int strength)
{
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    const QColor light(255, 244, 220, strength), dark(0, 0, 0, std::min(255, strength + 60));
    p.setPen(QPen(hollow ? dark : light, 2 * d));
    p.drawPath(shape.translated(d, d));
    p.setPen(QPen(hollow ? light : dark, 2 * d));
    p.drawPath(shape.translated(-d, -d));
    p.restore();
}

// A skull carved in relief, about 52 wide and 70 high around centre.
void carvedSkull(QPainter &p, QPointF c, const QImage &stone, int variant)
{
    QPainterPath cranium;
    cranium.addEllipse(c + QPointF(0, -12), 24, 24);
    // The face: wide at the cheekbones, hollow below them, a narrow jaw.
    QPainterPath face;
    face.moveTo(c + QPointF(-22, -8));
    face.cubicTo(c + QPointF(-23, 4), c + QPointF(-21, 10), c + QPointF(-16, 14));
    face.cubicTo(c + QPointF(-13, 18), c + QPointF(-13, 26), c + QPointF(-11, 33));
    face.lineTo(c + QPointF(11, 33));
    face.cubicTo(c + QPointF(13, 26), c + QPointF(13, 18), c + QPointF(16, 14));
    face.cubicTo(c + QPointF(21, 10), c + QPointF(23, 4), c + QPointF(22, -8));
    face.closeSubpath();
    const QPainterPath skull = cranium.united(face);

    shadow(p, skull, QPointF(2.5, 3.5), 3, 0.85);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(stone));
    p.drawPath(skull);
    // Rounded: light on the upper left of the dome, shade to the lower right.
    QRadialGradient form(c + QPointF(-9, -20), 52);
    form.setColorAt(0, QColor(255, 248, 230, 110));
    form.setColorAt(0.45, QColor(255, 248, 230, 0));
    form.setColorAt(0.75, QColor(0, 0, 0, 60));
    form.setColorAt(1, QColor(0, 0, 0, 170));
    p.setBrush(form);
    p.drawPath(skull);
    bevel(p, skull, 1.6, false, 120);

    // Sockets, nose and the gaps between the teeth are cut deep.
    const qreal tilt = variant % 2 ? 1 : -1;
    QPainterPath hollows;
    for (qreal side : {-1.0, 1.0}) {
        QPainterPath eye;
        eye.addRoundedRect(QRectF(-9, -7.5, 18, 15), 6.5, 6.5);
        QTransform t;
        t.translate(c.x() + side * 10.5, c.y() + 0.5);
        t.rotate(side * 12 + tilt * 3);
        hollows = hollows.united(t.map(eye));
    }
    QPainterPath nose;
    nose.moveTo(c + QPointF(0, 9));
    nose.cubicTo(c + QPointF(3, 11), c + QPointF(4.5, 15), c + QPointF(3.5, 18));
    nose.quadTo(c + QPointF(0, 16.5), c + QPointF(-3.5, 18));
    nose.cubicTo(c + QPointF(-4.5, 15), c + QPointF(-3, 11), c + QPointF(0, 9));
    nose.closeSubpath();
    hollows = hollows.united(nose);
    QPainterPath mouth;
    mouth.addRoundedRect(QRectF(c.x() - 10.5, c.y() + 21, 21, 10), 2.5, 2.5);
    hollows = hollows.united(mouth);
    QRadialGradient deep(c + QPointF(2, 6), 26);
    deep.setColorAt(0, QColor(18, 12, 10));
    deep.setColorAt(1, QColor(44, 34, 28));
    p.setBrush(deep);
    p.drawPath(hollows);
    bevel(p, hollows, 1.4, true, 110);
    // Teeth standing in the mouth.
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k) {
            const QRectF tooth(c.x() - 9.8 + k * 4.0, c.y() + 21.6 + row * 4.9, 3.4, 4.3);
            QPainterPath t;
            t.addRoundedRect(tooth, 1.2, 1.2);
            p.setBrush(QBrush(stone));
            p.drawPath(t);
            bevel(p, t, 0.6, false, 120);
        }
    // A brow ridge over the sockets catches the light.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 244, 220, 110), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (qreal side : {-1.0, 1.0})
        p.drawArc(QRectF(c.x() + side * 10.5 - 10, c.y() - 9, 20, 16), side < 0 ? 40 * 16 : 50 * 16,
                  90 * 16);
}

QPainterPath archOpening(QPointF springCentre, qreal radius, qreal floor)
{
    QPainterPath path;
    path.moveTo(springCentre.x() - radius, floor);
    path.lineTo(springCentre.x() - radius, springCentre.y());
    path.arcTo(QRectF(springCentre.x() - radius, springCentre.y() - radius, 2 * radius, 2 * radius),
               180, -180);
    path.lineTo(springCentre.x() + radius, floor);
    path.closeSubpath();
    return path;
}

} // namespace

QImage drawQuakeArch()
{
    const QSize size(134, 118);
    const int s = 4;
    QImage image = canvas(size, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    const qreal floorLine = 90;
    // The back wall of rough brown stone.
    Blocks wall;
    wall.rowHeight = 44;
    wall.minWidth = 56;
    wall.maxWidth = 120;
    wall.mortar = 3;
    wall.bevel = 5;
    wall.stone = QColor(124, 100, 76);
    wall.stoneAlt = QColor(104, 96, 90);
    wall.mortarColour = QColor(44, 36, 30);
    wall.grain = 0.3;
    wall.grainSize = 9;
    wall.seed = 11;
    const QImage stones = blockTexture(QSize(134 * s, int(floorLine) * s), wall);
    p.drawImage(QRectF(0, 0, 134, floorLine), stones);
    // The corner: the side wall on the right turns towards us.
    QPolygonF sideWall;
    sideWall << QPointF(114, 0) << QPointF(134, -16) << QPointF(134, 106)
             << QPointF(114, floorLine);
    QPolygonF sideQuad;
    sideQuad << QPointF(114, -4) << QPointF(134, -22) << QPointF(134, 106)
             << QPointF(114, floorLine);
    drawQuad(p, stones.copy(0, 0, 180, int(floorLine + 4) * s), sideQuad);
    QLinearGradient turn(114, 0, 134, 0);
    turn.setColorAt(0, QColor(0, 0, 0, 150));
    turn.setColorAt(1, QColor(0, 0, 0, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(turn);
    p.drawPolygon(sideWall);
    // Grime running down from the top.
    const QImage grime = texture(134 * s / 2, int(floorLine) * s / 2, [](int x, int y) {
        const double n = fbm(x / 6.0, y / 70.0, 4, 31);
        const double v = std::clamp(1.25 - n * (0.6 + 0.6 * (1 - y / 180.0)), 0.45, 1.0);
        return QColor::fromRgbF(float(v), float(v * 0.98), float(v * 0.96));
    });
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(QRectF(0, 0, 134, floorLine), grime);
    p.restore();

    // The floor: big flags in perspective, converging on the middle.
    Blocks flags = wall;
    flags.bond = Blocks::Aligned;
    flags.rowHeight = 60;
    flags.minWidth = flags.maxWidth = 60;
    flags.stone = QColor(120, 100, 80);
    flags.stoneAlt = QColor(100, 92, 84);
    flags.seed = 12;
    QPolygonF floorQuad;
    floorQuad << QPointF(-60, floorLine) << QPointF(200, floorLine) << QPointF(330, 160)
              << QPointF(-190, 160);
    drawQuad(p, blockTexture(QSize(720, 540), flags), floorQuad);
    // Dirt gathers where the floor meets the walls.
    QLinearGradient skirting(0, floorLine, 0, floorLine + 6);
    skirting.setColorAt(0, QColor(0, 0, 0, 170));
    skirting.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, floorLine, 134, 6), skirting);

    // The arch: a dark passage framed by a ring of wedge stones on jambs.
    const QPointF spring(72, 50);
    const qreal inner = 23, outer = 32;
    const QPainterPath opening = archOpening(spring, inner, floorLine);
    QPainterPath frame = archOpening(spring, outer, floorLine);
    shadow(p, frame, QPointF(2.5, 1.5), 3, 0.7);

    // Beyond the arch: a passage falling into darkness, blue light far off.
    p.save();
    p.setClipPath(opening);
    QLinearGradient depth(0, 20, 0, floorLine);
    depth.setColorAt(0, QColor(10, 12, 18));
    depth.setColorAt(1, QColor(30, 36, 50));
    p.fillRect(QRectF(40, 0, 80, 100), depth);
    QRadialGradient far(QPointF(82, 70), 22);
    far.setColorAt(0, QColor(120, 150, 200));
    far.setColorAt(0.4, QColor(50, 66, 96));
    far.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(40, 0, 80, 100), far);
    // The passage walls, seen at a slant: the left one lit by the far light.
    QPolygonF leftSide;
    leftSide << QPointF(spring.x() - inner, 20) << QPointF(72, 52) << QPointF(72, 80)
             << QPointF(spring.x() - inner, floorLine);
    QLinearGradient sideLight(spring.x() - inner, 0, 72, 0);
    sideLight.setColorAt(0, QColor(70, 64, 60));
    sideLight.setColorAt(1, QColor(40, 48, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(sideLight);
    p.drawPolygon(leftSide);
    QPolygonF passageFloor;
    passageFloor << QPointF(72, 80) << QPointF(94, 80) << QPointF(spring.x() + inner, floorLine)
                 << QPointF(spring.x() - inner, floorLine);
    p.setBrush(QColor(46, 48, 56));
    p.drawPolygon(passageFloor);
    p.restore();

    // Wedge stones round the arch and blocks up the jambs.
    const QImage ringStone = stoneTexture(QSize(200, 200), QColor(146, 124, 100), 9, 13);
    p.setBrush(QBrush(ringStone));
    const int wedges = 9;
    for (int i = 0; i < wedges; ++i) {
        const double a0 = kPi * i / wedges, a1 = kPi * (i + 1) / wedges;
        auto at = [&](double a, qreal r) {
            return spring + QPointF(-std::cos(a) * r, -std::sin(a) * r);
        };
        QPolygonF wedge;
        wedge << at(a0, inner) << at(a0, outer + (i % 2) * 2) << at(a1, outer + (i % 2) * 2)
              << at(a1, inner);
        const double tint = 0.85 + 0.3 * hash01(i, 1, 5);
        p.setPen(QPen(QColor(30, 24, 20), 0.9));
        p.setBrush(QBrush(ringStone));
        p.drawPolygon(wedge);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(tint > 1 ? 255 : 0, tint > 1 ? 240 : 0, tint > 1 ? 200 : 0,
                          int(std::abs(tint - 1) * 255)));
        p.drawPolygon(wedge);
    }
    for (int side = 0; side < 2; ++side) {
        const qreal x0 = side == 0 ? spring.x() - outer : spring.x() + inner;
        for (int k = 0; k < 4; ++k) {
            const qreal y0 = spring.y() + k * 10;
            const QRectF block(x0, y0, outer - inner + (k % 2) * 3 * (side ? 1 : -1), 10);
            p.setPen(QPen(QColor(30, 24, 20), 0.9));
            p.setBrush(QBrush(ringStone));
            p.drawRect(block.normalized());
        }
    }
    // The keystone's highlight and the soffit's shade along the inner edge.
    p.setPen(QPen(QColor(255, 230, 190, 90), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(archOpening(spring, outer + 0.5, floorLine).translated(-0.3, -0.4));
    p.setPen(QPen(QColor(0, 0, 0, 140), 2.0));
    p.drawPath(archOpening(spring, inner + 1, floorLine));

    // A caged lamp on the side wall, its bracket casting a shadow.
    const QPointF lamp(124, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRect(QRectF(lamp.x() - 2, lamp.y() + 6, 5, 8));
    p.setBrush(QColor(46, 40, 36));
    p.drawRect(QRectF(lamp.x() - 3, lamp.y() + 4, 6, 4));
    p.setBrush(QColor(255, 220, 160));
    p.drawEllipse(lamp, 2.6, 3.6);
    p.setPen(QPen(QColor(40, 34, 30), 0.7));
    for (qreal dx : {-1.5, 0.0, 1.5})
        p.drawLine(lamp + QPointF(dx, -3.6), lamp + QPointF(dx, 3.6));

    // The pillar stands in front, to the left, its shadow on the wall.
    p.fillRect(QRectF(28, 0, 8, floorLine), QColor(0, 0, 0, 100));
    rivetedPillar(p, 4, 26, -4, 114);

    applyLights(p, QRectF(0, 0, 134, 118), QColor(72, 72, 84),
                {{lamp, 80, QColor(255, 170, 90)},
                 {QPointF(76, 72), 34, QColor(80, 110, 160)},
                 {QPointF(16, 30), 50, QColor(130, 140, 166)},
                 {QPointF(90, 110), 50, QColor(120, 90, 60)}});
    QPainterPath flame;
    flame.addEllipse(lamp, 4, 5);
    glow(p, flame, QColor(255, 140, 50), 5, 1.8);
    vignette(p, QRectF(0, 0, 134, 118), 0.55);
    p.end();
    return downscaled(image, size);
}

QImage drawQuakeFrieze()
{
    const QSize size(277, 245);
    const int s = 3;
    QImage image = canvas(size, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    // The wall is laid out flat, 300 x 260, and seen a little from the left.
    const QRectF flat(0, 0, 300, 260);
    QTransform view;
    QTransform::quadToQuad(
        QPolygonF{flat.topLeft(), flat.topRight(), flat.bottomRight(), flat.bottomLeft()},
        QPolygonF{QPointF(-16, -18), QPointF(286, 2), QPointF(286, 236), QPointF(-16, 264)}, view);
    p.save();
    p.setTransform(view, true);

    const qreal frizeTop = 16, frizeBottom = 110, ledge = 124;
    // Planks below, with the ledge's shadow across their tops.
    p.drawImage(QRectF(0, ledge, 300, 260 - ledge),
                plankTexture(QSize(900, int(260 - ledge) * 3), 78, QColor(132, 88, 50),
                             QColor(54, 32, 18), 21));
    for (int board = 0; board < 12; ++board)
        for (qreal y : {ledge + 14, 250.0})
            rivet(p, QPointF(board * 26 + 13, y), 1.6);
    // An iron strap across the boards.
    const QRectF strap(0, 196, 300, 11);
    QLinearGradient iron(0, strap.top(), 0, strap.bottom());
    iron.setColorAt(0, QColor(118, 116, 112));
    iron.setColorAt(0.3, QColor(78, 76, 74));
    iron.setColorAt(1, QColor(28, 26, 26));
    p.fillRect(strap.translated(0, 2), QColor(0, 0, 0, 120));
    p.fillRect(strap, iron);
    for (int board = 0; board < 12; ++board)
        rivet(p, QPointF(board * 26 + 13, strap.center().y()), 2.0);
    QLinearGradient under(0, ledge, 0, ledge + 16);
    under.setColorAt(0, QColor(0, 0, 0, 220));
    under.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, ledge, 300, 16), under);

    // The frieze: pale stone in long blocks.
    Blocks stone;
    stone.rowHeight = int(frizeBottom - frizeTop) * 3;
    stone.minWidth = 420;
    stone.maxWidth = 480;
    stone.mortar = 4;
    stone.bevel = 6;
    stone.stone = QColor(152, 130, 108);
    stone.stoneAlt = QColor(138, 124, 114);
    stone.mortarColour = QColor(60, 50, 40);
    stone.grain = 0.3;
    stone.grainSize = 10;
    stone.seed = 22;
    p.drawImage(QRectF(0, frizeTop, 300, frizeBottom - frizeTop),
                blockTexture(QSize(900, int(frizeBottom - frizeTop) * 3), stone));
    // Cornice above and ledge below: mouldings lit from above.
    auto moulding = [&](qreal top, qreal height, bool ledgeBelow) {
        QLinearGradient g(0, top, 0, top + height);
        g.setColorAt(0, QColor(196, 178, 150));
        g.setColorAt(0.3, QColor(150, 132, 108));
        g.setColorAt(0.55, QColor(84, 72, 58));
        g.setColorAt(0.7, QColor(140, 124, 100));
        g.setColorAt(1, QColor(70, 60, 48));
        p.fillRect(QRectF(0, top, 300, height), g);
        if (ledgeBelow)
            p.fillRect(QRectF(0, top + height, 300, 1.2), QColor(20, 14, 10));
    };
    moulding(0, frizeTop, true);
    moulding(frizeBottom, ledge - frizeBottom, true);

    // Four skulls carved in relief, grooves between them.
    const QImage skullStone = stoneTexture(QSize(300, 300), QColor(182, 156, 128), 10, 23);
    for (int i = 0; i < 4; ++i) {
        const QPointF c(37.5 + 75 * i, 63);
        carvedSkull(p, c, skullStone, i);
        if (i > 0) {
            const qreal x = 75 * i;
            p.fillRect(QRectF(x - 1.5, frizeTop + 6, 3, frizeBottom - frizeTop - 12),
                       QColor(40, 30, 24, 200));
            p.fillRect(QRectF(x + 1.5, frizeTop + 6, 1, frizeBottom - frizeTop - 12),
                       QColor(230, 210, 180, 90));
        }
    }
    p.restore();

    applyLights(p, QRectF(0, 0, 277, 245), QColor(64, 60, 70),
                {{QPointF(40, 20), 220, QColor(255, 186, 136)},
                 {QPointF(240, 200), 120, QColor(110, 120, 150)}});
    vignette(p, QRectF(0, 0, 277, 245), 0.5);
    p.end();
    return downscaled(image, size);
}

} // namespace picturegen
