/*
 * Builds paths, per-pixel textures and compositing passes for QPainter scenes. Path helpers return
 * outlines that a caller fills itself or hands to glow and shadow, which redraw them on a separate
 * layer, blur it and composite it back. Texture makers feed a colour formula to one pixel loop,
 * and the resulting image can be mapped onto a quad. The light map and the vignette multiply what
 * is already painted, so they belong after the scene's own fills. No state is kept between calls,
 * but glow, shadow and applyLights need a painter that works on a QImage.
 */
#include "draw.h"

#include "raster.h"

#include <QFontDatabase>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace picturegen {

QPainterPath capsule(QPointF a, qreal ra, QPointF b, qreal rb)
{
    // The pieces are united rather than added: with opposite windings an
    // overlap would cancel out and leave a hole.
    QPainterPath path, end;
    path.addEllipse(a, ra, ra);
    end.addEllipse(b, rb, rb);
    path = path.united(end);
    const QPointF d = b - a;
    const qreal length = std::hypot(d.x(), d.y());
    // If one circle lies inside the other there is no outer tangent and the union is already the
    // answer. The test also keeps the acos argument within -1 to 1 and avoids dividing by a zero
    // length.
    if (length > std::abs(ra - rb)) {
        const qreal theta = std::atan2(d.y(), d.x());
        // Angle between the centre line and the radii to the tangent points. Equal radii give 90
        // degrees, so the sides run parallel; radii 5 and 3 at distance 4 give acos(0.5), 60
        // degrees.
        const qreal alpha = std::acos((ra - rb) / length);
        auto at = [](QPointF c, qreal r, qreal angle) {
            return c + QPointF(std::cos(angle), std::sin(angle)) * r;
        };
        QPolygonF side;
        side << at(a, ra, theta + alpha) << at(b, rb, theta + alpha) << at(b, rb, theta - alpha)
             << at(a, ra, theta - alpha);
        QPainterPath body;
        body.addPolygon(side);
        body.closeSubpath();
        path = path.united(body);
    }
    return path;
}

// Neighbouring capsules share the circle at their common point, which rounds the joint. Fewer than
// two points give an empty path, and radii needs an entry for every point.
QPainterPath limb(const QList<QPointF> &points, const QList<qreal> &radii)
{
    QPainterPath path;
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        path = path.united(capsule(points[i], radii[i], points[i + 1], radii[i + 1]));
    return path;
}

QFont font(const QString &family, int pixelSize, int weight, qreal letterSpacing)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    // Hinting would fit the outlines to the pixel grid of this size, which means nothing once
    // textPath stretches them.
    f.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QPainterPath textPath(const QString &text, const QFont &f, const QRectF &box)
{
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF bounds = path.boundingRect();
    // The steps apply to the path in reverse order: the glyph bounds move to the origin, are
    // scaled, then move to the box. Bounds 300 wide in a box 150 wide give a factor of 0.5,
    // whatever the vertical factor is.
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / bounds.width(), box.height() / bounds.height());
    t.translate(-bounds.left(), -bounds.top());
    return t.map(path);
}

QImage texture(int w, int h, const std::function<QColor(int x, int y)> &f)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = f(x, y).rgb();
    }
    return image;
}

void drawQuad(QPainter &p, const QImage &tex, const QPolygonF &quad)
{
    // Four corners: a QPolygonF made from a rectangle repeats its first point.
    const QPolygonF from{QPointF(0, 0), QPointF(tex.width(), 0), QPointF(tex.width(), tex.height()),
                         QPointF(0, tex.height())};
    QTransform t;
    if (!QTransform::quadToQuad(from, quad, t))
        throw std::runtime_error("a texture quad that cannot be mapped");
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Combined with the current transform instead of replacing it, so quad is given in the
    // painter's units.
    p.setTransform(t, true);
    p.drawImage(0, 0, tex);
    p.restore();
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Outside 0 to 1 the nearer end colour is returned. Alpha is not mixed: the result is opaque.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Factors above 1 brighten until a channel saturates: 200 times 1.35 would be 270 and stops at
// 255. The alpha of c is dropped.
QColor shade(const QColor &c, double factor)
{
    return QColor::fromRgbF(float(std::clamp(c.redF() * factor, 0.0, 1.0)),
                            float(std::clamp(c.greenF() * factor, 0.0, 1.0)),
                            float(std::clamp(c.blueF() * factor, 0.0, 1.0)));
}

namespace {

// The shape filled into a transparent layer the size of the painter's device.
QImage layerOf(QPainter &p, const QPainterPath &shape, const QColor &colour, QPointF offset)
{
    // The cast is unchecked, so the painter's device must be a QImage.
    const QImage *device = static_cast<const QImage *>(p.device());
    QImage layer(device->size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setTransform(p.worldTransform());
    // Comes after the world transform, so the offset is in the painter's units, not in pixels.
    lp.translate(offset);
    lp.fillPath(shape, colour);
    return layer;
}

void drawLayer(QPainter &p, const QImage &layer, QPainter::CompositionMode mode, qreal opacity)
{
    p.save();
    // The layer is already in device pixels; keeping the transform would apply it twice.
    p.resetTransform();
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    p.drawImage(0, 0, layer);
    p.restore();
}

} // namespace

void glow(QPainter &p, const QPainterPath &shape, const QColor &colour, qreal radius,
          qreal strength)
{
    // The blur works in pixels, so the radius is scaled by the horizontal factor, which assumes
    // uniform scaling without rotation. At scale 4, a radius of 6 becomes 24 pixels.
    const qreal scale = p.worldTransform().m11();
    const QImage layer =
        blurred(layerOf(p, shape, colour, {}), std::max(1, int(std::lround(radius * scale))));
    drawLayer(p, layer, QPainter::CompositionMode_Plus, std::min<qreal>(strength, 1));
    // Opacity ends at 1, so a stronger glow adds the rest in a second pass: 1.6 is drawn as 1 and
    // then 0.6.
    if (strength > 1)
        drawLayer(p, layer, QPainter::CompositionMode_Plus, strength - 1);
}

void shadow(QPainter &p, const QPainterPath &shape, QPointF offset, qreal radius, qreal opacity)
{
    const qreal scale = p.worldTransform().m11();
    const QImage layer = blurred(layerOf(p, shape, Qt::black, offset),
                                 std::max(1, int(std::lround(radius * scale))));
    drawLayer(p, layer, QPainter::CompositionMode_SourceOver, opacity);
}

QImage blockTexture(QSize size, const Blocks &b)
{
    // The extra row covers a remainder: height 100 with rows of 16 gives 7, and y = 99 falls in
    // row 6.
    const int rows = size.height() / b.rowHeight + 1;
    // Each row's joints, chosen once: brick rows alternate by half a brick,
    // stone rows get blocks of random length.
    std::vector<std::vector<int>> joints(rows);
    for (int r = 0; r < rows; ++r) {
        int x = b.bond == Blocks::Half      ? (r % 2) * (b.minWidth / 2) - b.minWidth
                : b.bond == Blocks::Aligned ? -b.minWidth
                                            : -int(hash01(r, 7, b.seed) * b.maxWidth);
        int i = 0;
        // Joints run past the right border so that the lookup below finds one beyond any pixel.
        // With bricks of 20, Half starts even rows at -20 and odd rows at -10.
        while (x < size.width() + b.maxWidth) {
            joints[r].push_back(x);
            x += b.minWidth + int(hash01(r, i++, b.seed + 1) * (b.maxWidth - b.minWidth + 1));
        }
        joints[r].push_back(x);
    }
    return texture(size.width(), size.height(), [&](int x, int y) {
        const int r = y / b.rowHeight;
        const auto &row = joints[r];
        // First joint strictly right of x, so a pixel on a joint belongs to the block starting
        // there. With joints -20, 0, 20, 40, x = 20 gives left 20 and right 40.
        const auto next = std::upper_bound(row.begin(), row.end(), x);
        const int right = *next, left = *(next - 1);
        const int index = int(next - row.begin());
        const int lx = x - left, ly = y - r * b.rowHeight;
        const int w = right - left, h = b.rowHeight;
        const double grain = fbm(x / b.grainSize, y / b.grainSize, 4, b.seed + 5);
        // Distance to the nearest block side, 0 on the outermost pixel. Each block carries its own
        // mortar, so a mortar of 2 makes joints 4 pixels wide.
        const int edge = std::min({lx, w - 1 - lx, ly, h - 1 - ly});
        if (edge < b.mortar) {
            const double m = 0.8 + 0.4 * grain;
            return shade(b.mortarColour, m);
        }
        // Keyed by row and block, not by pixel, so a whole block shares one tint.
        const double tint = hash01(r, index, b.seed + 2);
        QColor c = mix(b.stone, b.stoneAlt, tint);
        // Chips and pits: dark where the noise dips deepest.
        const double pits = fbm(x / (b.grainSize * 0.5), y / (b.grainSize * 0.5), 3, b.seed + 9);
        double f = 1 + b.grain * (grain - 0.5) * 2;
        if (pits < 0.3)
            f *= 0.75;
        // The bevel: the top and left edges catch the light, the others not.
        const int e = edge - b.mortar;
        if (e < b.bevel) {
            // Fades inwards: a bevel of 3 gives 1, 0.67 and 0.33. A bevel of 0 never gets here, so
            // the division holds.
            const double k = 1 - double(e) / b.bevel;
            // Each band counts only on its own half of the block, which matters when blocks are so
            // small that opposite bevels meet. The top right and bottom left corners count as lit.
            const bool lit = (ly - b.mortar < b.bevel && ly <= h - 1 - ly) ||
                             (lx - b.mortar < b.bevel && lx <= w - 1 - lx);
            f *= lit ? 1 + 0.35 * k : 1 - 0.4 * k;
        }
        return shade(c, f);
    });
}

QImage stoneTexture(QSize size, const QColor &stone, double grainSize, unsigned seed)
{
    return texture(size.width(), size.height(), [&](int x, int y) {
        const double grain = fbm(x / grainSize, y / grainSize, 4, seed);
        const double pits = fbm(x / (grainSize * 0.5), y / (grainSize * 0.5), 3, seed + 9);
        // Noise of 0.5 leaves the stone colour unchanged; the pits use cells half the size of the
        // grain.
        double f = 0.85 + 0.3 * grain;
        if (pits < 0.3)
            f *= 0.8;
        return shade(stone, f);
    });
}

QImage plankTexture(QSize size, int plankWidth, const QColor &wood, const QColor &dark,
                    unsigned seed)
{
    return texture(size.width(), size.height(), [&](int x, int y) {
        const int board = x / plankWidth;
        const int lx = x - board * plankWidth;
        const double tint = hash01(board, 3, seed);
        // Grain: stretched noise along the board plus fine stripes that wave.
        const double along = fbm(x / 3.0 + board * 17, y / 40.0, 4, seed + 1);
        // A stripe repeats about every 4.8 pixels, and the noise shifts its phase so that it
        // waves.
        const double stripes = 0.5 + 0.5 * std::sin((lx + along * 14) * 1.3 + board);
        const double knots = fbm(x / 10.0, y / 14.0, 2, seed + board);
        double f = 0.78 + 0.22 * tint + 0.22 * (along - 0.5) + 0.12 * (stripes - 0.5);
        if (knots > 0.72)
            f *= 0.8;
        QColor c = mix(wood, dark, 0.25 * (1 - stripes) + 0.15 * tint);
        // Gap between boards, and a rounded shading across each board.
        if (lx < 2)
            return shade(dark, 0.45);
        const double across = double(lx) / plankWidth;
        // Runs from 0.85 at the sides of a board to 1.10 in its middle.
        f *= 0.85 + 0.25 * std::sin(across * 3.14159);
        if (lx < 4)
            f *= 1.2;
        return shade(c, f);
    });
}

void applyLights(QPainter &p, const QRectF &area, const QColor &ambient, const QList<Light> &lights)
{
    const QImage *device = static_cast<const QImage *>(p.device());
    QImage map(device->size(), QImage::Format_ARGB32_Premultiplied);
    // Whatever lies outside area stays black in the map and is therefore blacked out by the
    // multiplication.
    map.fill(Qt::black);
    QPainter mp(&map);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.setTransform(p.worldTransform());
    mp.fillRect(area, ambient);
    // Pools add to the ambient colour and to each other. An opaque ambient of 60 plus a channel of
    // 255 at 0.45 gives about 175, which keeps some 69% of the scene there.
    mp.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Light &l : lights) {
        QRadialGradient g(l.centre, l.radius);
        g.setColorAt(0, l.colour);
        QColor mid = l.colour;
        mid.setAlphaF(0.45f);
        g.setColorAt(0.4, mid);
        // Same colour at zero alpha, so the pool fades out without changing hue.
        QColor none = l.colour;
        none.setAlpha(0);
        g.setColorAt(1, none);
        mp.fillRect(area, g);
    }
    mp.end();
    p.save();
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(0, 0, map);
    p.restore();
}

void vignette(QPainter &p, const QRectF &area, double strength)
{
    // Half the diagonal puts the end of the gradient exactly on the corners, where a strength of
    // 0.3 leaves 70% of the brightness.
    const qreal r = std::hypot(area.width(), area.height()) / 2;
    QRadialGradient g(area.center(), r);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.55, Qt::white);
    g.setColorAt(1, shade(Qt::white, 1 - strength));
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(area, g);
    p.restore();
}

} // namespace picturegen
