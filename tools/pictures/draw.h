// Drawing helpers shared by the scenes of the picture generator: shapes,
// procedural textures, perspective quads, lighting and lettering.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace picturegen {

// A limb or stroke: two circles joined by their outer tangents.
QPainterPath capsule(QPointF a, qreal ra, QPointF b, qreal rb);

// A chain of capsules through points with the given radii (one per point).
QPainterPath limb(const QList<QPointF> &points, const QList<qreal> &radii);

// Text as a path fitted into box (stretched to fill it exactly).
QPainterPath textPath(const QString &text, const QFont &font, const QRectF &box);
QFont font(const QString &family, int pixelSize, int weight = QFont::Bold, qreal letterSpacing = 0);

// A texture of w x h pixels whose colour is f(x, y).
QImage texture(int w, int h, const std::function<QColor(int x, int y)> &f);

// Draws tex mapped onto quad (corners in order top-left, top-right,
// bottom-right, bottom-left), through the painter's current transform.
void drawQuad(QPainter &p, const QImage &tex, const QPolygonF &quad);

// Colour helpers.
QColor mix(const QColor &a, const QColor &b, double t);
QColor shade(const QColor &c, double factor);

// Adds a glow around shape: its fill blurred by radius (in the painter's
// units) and added to what is drawn already.
void glow(QPainter &p, const QPainterPath &shape, const QColor &colour, qreal radius,
          qreal strength = 1);

// Drops a soft shadow of shape, offset and blurred, darkening what lies below.
void shadow(QPainter &p, const QPainterPath &shape, QPointF offset, qreal radius, qreal opacity);

// Masonry: rows of blocks with mortar joints, each block tinted a little
// differently, grained by noise and bevelled (lit from the top left).
struct Blocks {
    int rowHeight = 16;
    int minWidth = 20, maxWidth = 40;                  // equal for bricks
    enum Bond { Random, Half, Aligned } bond = Random; // how rows are shifted
    int mortar = 2;
    int bevel = 3;
    QColor stone, stoneAlt, mortarColour;
    double grain = 0.25;  // strength of the noise on the faces
    double grainSize = 6; // pixels per noise cell
    unsigned seed = 1;
};
QImage blockTexture(QSize size, const Blocks &b);

// A plain dressed stone face: grain and pits, no joints.
QImage stoneTexture(QSize size, const QColor &stone, double grainSize, unsigned seed);

// Vertical boards with grain running along them, dark gaps between boards.
QImage plankTexture(QSize size, int plankWidth, const QColor &wood, const QColor &dark,
                    unsigned seed);

// Lights a finished scene: everything is multiplied by a light map that holds
// the ambient colour plus each light's pool (full colour at the centre, none
// at the radius).
struct Light {
    QPointF centre;
    qreal radius;
    QColor colour;
};
void applyLights(QPainter &p, const QRectF &area, const QColor &ambient,
                 const QList<Light> &lights);

// Darkens the corners of area, as a lens does.
void vignette(QPainter &p, const QRectF &area, double strength);

} // namespace picturegen
