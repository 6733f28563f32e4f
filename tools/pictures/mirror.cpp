// Two views of the Mirror demo: a brick room with pale window frames over a
// polished floor, and a monster truck on a speckled floor.

#include "draw.h"
#include "raster.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace picturegen {

namespace {

constexpr double kPi = 3.14159265358979;

Blocks bricks(unsigned seed)
{
    Blocks b;
    b.bond = Blocks::Half;
    b.rowHeight = 40;
    b.minWidth = b.maxWidth = 110;
    b.mortar = 4;
    b.bevel = 5;
    b.stone = QColor(142, 84, 54);
    b.stoneAlt = QColor(114, 74, 52);
    b.mortarColour = QColor(206, 190, 160);
    b.grain = 0.28;
    b.grainSize = 7;
    b.seed = seed;
    return b;
}

// A window set into a wall texture: a deep pale frame, four panes of bright
// sky with a soft reflection, and the sill's shadow on the bricks below.
void window(QPainter &p, const QRectF &r)
{
    const qreal f = r.width() * 0.09; // frame width
    p.setPen(Qt::NoPen);
    p.fillRect(r.adjusted(-f * 0.4, r.height(), f * 0.4, r.height() * 0.12), QColor(0, 0, 0, 90));
    QLinearGradient frame(r.topLeft(), r.bottomRight());
    frame.setColorAt(0, QColor(246, 238, 218));
    frame.setColorAt(1, QColor(196, 180, 150));
    p.fillRect(r, frame);
    const QRectF glass = r.adjusted(f, f, -f, -f);
    QLinearGradient sky(glass.topLeft(), glass.bottomLeft());
    sky.setColorAt(0, QColor(236, 244, 250));
    sky.setColorAt(0.6, QColor(184, 208, 228));
    sky.setColorAt(1, QColor(150, 176, 200));
    p.fillRect(glass, sky);
    // A diagonal sheen across the glass.
    QPolygonF sheen;
    sheen << glass.topLeft() + QPointF(glass.width() * 0.15, 0)
          << glass.topLeft() + QPointF(glass.width() * 0.45, 0)
          << glass.bottomLeft() + QPointF(glass.width() * 0.05, 0) << glass.bottomLeft();
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPolygon(sheen);
    // Mullions, and the inner edge of the frame in shade.
    p.fillRect(QRectF(glass.center().x() - f * 0.35, glass.top(), f * 0.7, glass.height()), frame);
    p.fillRect(QRectF(glass.left(), glass.center().y() - f * 0.35, glass.width(), f * 0.7), frame);
    p.fillRect(QRectF(glass.left(), glass.top(), glass.width(), f * 0.3), QColor(90, 80, 60, 120));
    p.fillRect(QRectF(glass.left(), glass.top(), f * 0.3, glass.height()), QColor(90, 80, 60, 90));
    // The sill sticks out a little further.
    p.fillRect(QRectF(r.left() - f * 0.5, r.bottom() - f * 0.4, r.width() + f, f * 0.8),
               QColor(240, 230, 206));
}

QImage brickWall(QSize size, unsigned seed, const QList<QRectF> &windows)
{
    QImage wall = blockTexture(size, bricks(seed));
    QPainter p(&wall);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRectF &w : windows)
        window(p, w);
    // A skirting board along the floor.
    const QRectF skirt(0, size.height() - 34, size.width(), 34);
    QLinearGradient g(skirt.topLeft(), skirt.bottomLeft());
    g.setColorAt(0, QColor(232, 220, 196));
    g.setColorAt(0.2, QColor(200, 184, 156));
    g.setColorAt(1, QColor(150, 132, 106));
    p.fillRect(skirt, g);
    return wall;
}

} // namespace

QImage drawMirrorRoom()
{
    const QSize size(171, 96);
    const int s = 4;
    QImage image = canvas(size, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    // One-point perspective: the back wall, and the near frame it would fill
    // if it were 3.5 times closer.
    const QPointF v(86, 46);
    const QRectF back(50, 24, 72, 42);
    auto near = [&](QPointF q) { return v + (q - v) * 3.5; };
    const QPointF ftl = back.topLeft(), ftr = back.topRight(), fbr = back.bottomRight(),
                  fbl = back.bottomLeft();
    const QPointF ntl = near(ftl), ntr = near(ftr), nbr = near(fbr), nbl = near(fbl);

    const QSize sideSize(870, 600), backSize(1030, 600);
    const QImage left =
        brickWall(sideSize, 41, {QRectF(150, 150, 170, 250), QRectF(520, 150, 150, 250)});
    const QImage right =
        brickWall(sideSize, 42, {QRectF(200, 150, 150, 250), QRectF(550, 150, 170, 250)});
    const QImage backWall = brickWall(backSize, 43, {QRectF(390, 130, 250, 300)});

    // The floor: polished tiles in two tones that mirror the room.
    Blocks tiles;
    tiles.bond = Blocks::Aligned;
    tiles.rowHeight = 100;
    tiles.minWidth = tiles.maxWidth = 100;
    tiles.mortar = 2;
    tiles.bevel = 0;
    tiles.stone = QColor(206, 186, 150);
    tiles.stoneAlt = QColor(120, 84, 56);
    tiles.mortarColour = QColor(70, 56, 44);
    tiles.grain = 0.15;
    tiles.grainSize = 12;
    tiles.seed = 44;
    QImage floor = blockTexture(QSize(1000, 1000), tiles);
    {
        // Draughtboard: darken every other tile.
        QPainter fp(&floor);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if ((r + c) % 2)
                    fp.fillRect(QRect(c * 100 + 2, r * 100 + 2, 96, 96), QColor(90, 50, 20, 150));
    }
    const QPolygonF floorQuad{fbl, fbr, nbr, nbl};
    drawQuad(p, floor, floorQuad);
    p.save();
    QPainterPath floorArea;
    floorArea.addPolygon(floorQuad);
    p.setClipPath(floorArea);
    p.setOpacity(0.3);
    drawQuad(p, left, {nbl + (nbl - ntl), fbl + (fbl - ftl), fbl, nbl});
    drawQuad(p, right, {fbr + (fbr - ftr), nbr + (nbr - ntr), nbr, fbr});
    drawQuad(p, backWall, {fbl + (fbl - ftl), fbr + (fbr - ftr), fbr, fbl});
    p.restore();

    drawQuad(p, left, {ntl, ftl, fbl, nbl});
    drawQuad(p, right, {ftr, ntr, nbr, fbr});
    p.drawImage(back, backWall.scaled((back.size() * s).toSize(), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));

    // The ceiling: plaster crossed by two beams.
    const QImage plaster = texture(600, 600, [](int x, int y) {
        const double n = fbm(x / 14.0, y / 14.0, 4, 45);
        QColor c = QColor(222, 208, 180);
        if ((y % 200) < 40)
            c = QColor(120, 86, 58);
        return shade(c, 0.8 + 0.3 * n);
    });
    drawQuad(p, plaster, {ntl, ntr, ftr, ftl});

    // Sunlight from the windows, strongest on the floor below them.
    applyLights(p, QRectF(0, 0, 171, 96), QColor(120, 110, 100),
                {{QPointF(22, 60), 60, QColor(255, 240, 210)},
                 {QPointF(150, 60), 60, QColor(255, 240, 210)},
                 {QPointF(92, 44), 40, QColor(240, 236, 226)}});
    // The corners of the room lie in shade.
    p.setPen(QPen(QColor(40, 24, 14, 120), 1.2));
    p.drawLine(ftl, fbl);
    p.drawLine(ftr, fbr);
    vignette(p, QRectF(0, 0, 171, 96), 0.4);
    p.end();
    return downscaled(image, size);
}

namespace {

// A huge tyre with chunky tread blocks, a chrome rim and its bolts.
void wheel(QPainter &p, QPointF c, qreal r, double brightness, double turn)
{
    p.setPen(Qt::NoPen);
    const int blocks = 22;
    p.setBrush(shade(QColor(30, 30, 32), brightness));
    for (int i = 0; i < blocks; ++i) {
        p.save();
        p.translate(c);
        p.rotate(turn + 360.0 * i / blocks);
        p.drawRoundedRect(QRectF(-r * 0.13, -r * 1.04, r * 0.26, r * 0.2), r * 0.04, r * 0.04);
        p.restore();
    }
    QRadialGradient rubber(c - QPointF(r * 0.3, r * 0.35), r * 1.2);
    rubber.setColorAt(0, shade(QColor(78, 78, 82), brightness));
    rubber.setColorAt(0.6, shade(QColor(36, 36, 38), brightness));
    rubber.setColorAt(1, shade(QColor(12, 12, 14), brightness));
    p.setBrush(rubber);
    p.drawEllipse(c, r * 0.92, r * 0.92);
    // The sidewall's moulded ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shade(QColor(60, 60, 64), brightness), r * 0.04));
    p.drawEllipse(c, r * 0.72, r * 0.72);
    p.setPen(Qt::NoPen);
    QRadialGradient chrome(c - QPointF(r * 0.15, r * 0.2), r * 0.6);
    chrome.setColorAt(0, shade(QColor(250, 250, 250), brightness));
    chrome.setColorAt(0.5, shade(QColor(170, 176, 186), brightness));
    chrome.setColorAt(0.8, shade(QColor(96, 100, 110), brightness));
    chrome.setColorAt(1, shade(QColor(210, 214, 220), brightness));
    p.setBrush(chrome);
    p.drawEllipse(c, r * 0.5, r * 0.5);
    p.setBrush(shade(QColor(60, 62, 70), brightness));
    for (int i = 0; i < 6; ++i) {
        const double a = turn * kPi / 180 + i * kPi / 3;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.3, r * 0.05, r * 0.05);
    }
    p.setBrush(shade(QColor(230, 190, 40), brightness));
    p.drawEllipse(c, r * 0.12, r * 0.12);
}

// A shock absorber with its coil spring, from axle up to the frame.
void shock(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(QPen(QColor(80, 80, 86), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(QColor(250, 200, 30), 1.1, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = to - from;
    const QPointF n(-d.y() / std::hypot(d.x(), d.y()), d.x() / std::hypot(d.x(), d.y()));
    for (int i = 0; i < 6; ++i) {
        const QPointF a = from + d * (0.15 + i * 0.12);
        p.drawLine(a - n * 2.4, a + n * 2.4 + d * 0.05);
    }
}

} // namespace

QImage drawMonsterTruck()
{
    const QSize size(221, 125);
    const int s = 4;
    QImage image = canvas(size, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    const qreal horizon = 26;
    // Behind: the brick wall of the hall, in shade.
    const QImage wall = blockTexture(QSize(884, int(horizon) * 4), bricks(51));
    p.drawImage(QRectF(0, 0, 221, horizon), wall);
    QLinearGradient dusk(0, 0, 0, horizon);
    dusk.setColorAt(0, QColor(0, 0, 0, 170));
    dusk.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(QRectF(0, 0, 221, horizon), dusk);

    // The floor: speckled terrazzo running away to the wall.
    const QImage speckles = texture(1200, 900, [](int x, int y) {
        const double n = fbm(x / 30.0, y / 30.0, 4, 52);
        QColor c = shade(QColor(172, 160, 140), 0.82 + 0.3 * n);
        const double h = hash01(x / 3, y / 3, 53);
        if (h < 0.05)
            c = QColor(40, 34, 30);
        else if (h < 0.08)
            c = QColor(240, 232, 214);
        else if (h < 0.11)
            c = QColor(128, 70, 40);
        return c;
    });
    drawQuad(
        p, speckles,
        {QPointF(-120, horizon), QPointF(341, horizon), QPointF(560, 160), QPointF(-339, 160)});
    QLinearGradient haze(0, horizon, 0, horizon + 18);
    haze.setColorAt(0, QColor(0, 0, 0, 150));
    haze.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, horizon, 221, 18), haze);

    // The truck, side on, driving to the right.
    const qreal ground = 114, r = 21;
    const QPointF rear(60, ground - r), front(160, ground - r);
    const QPointF depth(10, -6); // the far side of the truck
    QPainterPath footprint;
    footprint.addEllipse(QRectF(30, ground - 7, 170, 12));
    shadow(p, footprint, QPointF(4, 0), 4, 0.85);

    wheel(p, rear + depth, r * 0.95, 0.45, 8);
    wheel(p, front + depth, r * 0.95, 0.45, 20);
    // Frame and suspension between the wheels.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 44));
    p.drawRoundedRect(QRectF(50, 68, 124, 7), 2, 2);
    shock(p, rear + QPointF(4, -2), QPointF(72, 66));
    shock(p, front + QPointF(-4, -2), QPointF(148, 66));
    shock(p, rear + QPointF(-2, -2), QPointF(46, 64));
    shock(p, front + QPointF(2, -2), QPointF(174, 64));

    // The body: a pickup with a cab, sitting high above the wheels.
    QPainterPath body;
    body.moveTo(28, 44);
    body.lineTo(92, 44);
    body.lineTo(100, 24);
    body.quadTo(102, 21, 106, 21);
    body.lineTo(134, 21);
    body.quadTo(138, 21, 140, 25);
    body.lineTo(148, 40);
    body.quadTo(188, 41, 196, 46);
    body.quadTo(199, 50, 198, 56);
    body.lineTo(196, 66);
    body.lineTo(28, 66);
    body.quadTo(25, 60, 26, 50);
    body.closeSubpath();
    QPainterPath arches;
    arches.addEllipse(rear, r + 4, r + 4);
    arches.addEllipse(front, r + 4, r + 4);
    body = body.subtracted(arches);

    // The body's thickness: its outline swept towards the far side.
    QPainterPath solid;
    for (int i = 1; i <= 8; ++i)
        solid = solid.united(body.translated(depth * (i / 8.0)));
    // Its upper faces take the light from above.
    QLinearGradient top(0, 14, 0, 66);
    top.setColorAt(0, QColor(255, 120, 96));
    top.setColorAt(0.5, QColor(196, 40, 28));
    top.setColorAt(1, QColor(80, 8, 6));
    p.fillPath(solid, top);
    p.strokePath(solid, QPen(QColor(255, 150, 130, 90), 0.5));
    shadow(p, body, QPointF(0, 1.5), 2, 0.6);
    QLinearGradient paint(0, 21, 0, 66);
    paint.setColorAt(0, QColor(255, 110, 90));
    paint.setColorAt(0.3, QColor(222, 32, 22));
    paint.setColorAt(0.75, QColor(170, 16, 12));
    paint.setColorAt(1, QColor(90, 6, 6));
    p.fillPath(body, paint);
    // Racing stripes along the side: yellow, white, yellow.
    p.save();
    p.setClipPath(body);
    const QColor stripes[] = {QColor(255, 210, 30), QColor(250, 248, 240), QColor(255, 210, 30)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath band;
        const qreal y = 49 + i * 4.2;
        band.moveTo(20, y + 3);
        band.cubicTo(80, y - 2, 140, y + 4, 205, y - 4);
        band.lineTo(205, y - 1.6);
        band.cubicTo(140, y + 6.4, 80, y + 0.4, 20, y + 5.4);
        band.closeSubpath();
        p.fillPath(band, stripes[i]);
    }
    // Shading over the stripes so they follow the body's curve.
    QLinearGradient round(0, 44, 0, 66);
    round.setColorAt(0, QColor(255, 255, 255, 60));
    round.setColorAt(0.4, QColor(0, 0, 0, 0));
    round.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(QRectF(20, 44, 190, 22), round);
    p.restore();
    p.setPen(QPen(QColor(60, 0, 0), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Cab windows and the door line.
    QPainterPath glass;
    glass.moveTo(98, 42);
    glass.lineTo(104, 26);
    glass.lineTo(118, 26);
    glass.lineTo(118, 42);
    glass.closeSubpath();
    glass.moveTo(121, 42);
    glass.lineTo(121, 26);
    glass.lineTo(135, 26);
    glass.lineTo(143, 41);
    glass.closeSubpath();
    QLinearGradient tint(0, 26, 0, 42);
    tint.setColorAt(0, QColor(170, 200, 230));
    tint.setColorAt(0.45, QColor(60, 80, 110));
    tint.setColorAt(1, QColor(20, 26, 40));
    p.fillPath(glass, tint);
    p.setPen(QPen(QColor(90, 0, 0), 0.7));
    p.drawLine(QPointF(119.5, 26), QPointF(119.5, 64));
    p.drawLine(QPointF(92, 46), QPointF(92, 64));
    // Roof lights, bumper, headlight and the bed's rail.
    for (int i = 0; i < 4; ++i) {
        QPainterPath light;
        light.addEllipse(QPointF(108 + i * 6, 18.5), 2, 2);
        p.fillPath(light, QColor(255, 246, 200));
        glow(p, light, QColor(255, 220, 120), 2, 0.8);
    }
    p.fillRect(QRectF(104, 20, 26, 1), QColor(40, 40, 40));
    p.fillRect(QRectF(194, 56, 6, 10), QColor(200, 204, 210));
    p.fillRect(QRectF(24, 56, 5, 10), QColor(200, 204, 210));
    QPainterPath headlight;
    headlight.addEllipse(QPointF(195, 50), 2.2, 2.2);
    p.fillPath(headlight, QColor(255, 252, 230));
    glow(p, headlight, QColor(255, 240, 170), 3, 1.2);
    p.fillRect(QRectF(30, 41, 60, 2), QColor(200, 204, 210));
    p.fillRect(QRectF(30, 41, 2, 4), QColor(200, 204, 210));

    wheel(p, rear, r, 1.0, 0);
    wheel(p, front, r, 1.0, 12);

    applyLights(p, QRectF(0, 0, 221, 125), QColor(110, 106, 110),
                {{QPointF(110, 20), 140, QColor(255, 246, 230)}});
    vignette(p, QRectF(0, 0, 221, 125), 0.45);
    p.end();
    return downscaled(image, size);
}

} // namespace picturegen
