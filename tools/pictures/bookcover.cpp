// The cover of the programming book: the title in blue capitals over a
// screenshot of the world editor, a red toy car with "3D" on it in front.

#include "draw.h"
#include "raster.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace picturegen {

namespace {

// Shared by the button faces and the window background, so panels and the bare window match.
const QColor kPanel(192, 192, 192);

// A raised grey button face, like the toolbars of the editor.
void raised(QPainter &p, const QRectF &r)
{
    // The order settles the corners: the face goes first, then the light top and left edges, then
    // the dark ones, which win where light and dark meet. At the scale of 4 used for the cover, an
    // edge of 0.6 is 2.4 pixels wide.
    p.fillRect(r, kPanel);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 0.6), Qt::white);
    p.fillRect(QRectF(r.left(), r.top(), 0.6, r.height()), Qt::white);
    p.fillRect(QRectF(r.left(), r.bottom() - 0.6, r.width(), 0.6), QColor(96, 96, 96));
    p.fillRect(QRectF(r.right() - 0.6, r.top(), 0.6, r.height()), QColor(96, 96, 96));
}

// A toolbar glyph: a few coloured marks inside a button.
void toolIcon(QPainter &p, const QRectF &r, int kind)
{
    raised(p, r);
    const QRectF in = r.adjusted(2.2, 2.2, -2.2, -2.2);
    const QColor colours[] = {QColor(200, 0, 0),   QColor(0, 120, 0),   QColor(0, 0, 180),
                              QColor(200, 160, 0), QColor(0, 140, 160), QColor(120, 0, 140)};
    // Colour and shape repeat at different lengths, 6 and 5, so a pair returns only after 30
    // kinds. Kind 7 takes colour 1, green, and shape 2, the cross. The kind must not be negative,
    // as it indexes the array.
    const QColor c = colours[kind % 6];
    p.setPen(QPen(c, 0.9));
    p.setBrush(Qt::NoBrush);
    switch (kind % 5) {
    case 0:
        p.drawRect(in);
        break;
    case 1:
        p.drawEllipse(in);
        break;
    case 2:
        p.drawLine(in.bottomLeft(), in.topRight());
        p.drawLine(in.topLeft(), in.bottomRight());
        break;
    case 3: {
        QPolygonF tri{QPointF(in.center().x(), in.top()), in.bottomRight(), in.bottomLeft()};
        p.setBrush(c);
        p.drawPolygon(tri);
        break;
    }
    default:
        // The middle third of the height and the middle third of the width overlap to form a plus
        // sign.
        p.fillRect(in.adjusted(0, in.height() / 3, 0, -in.height() / 3), c);
        p.fillRect(in.adjusted(in.width() / 3, 0, -in.width() / 3, 0), c);
    }
}

// The point is the left end of the text's baseline, not its top corner. The painter keeps the font
// and pen set here, so a caller that draws lines next has to set its own pen.
void tinyText(QPainter &p, QPointF at, const QString &text, const QColor &c, int px = 7,
              int weight = QFont::Normal)
{
    p.setFont(font("DejaVu Sans", px, weight));
    p.setPen(c);
    p.drawText(at, text);
}

// A box in the editor's wireframe views, drawn in a simple oblique projection.
void wireBox(QPainter &p, QPointF origin, QSizeF size, qreal depth, const QColor &c)
{
    // Depth runs to the right and up, and up is negative because y grows downwards: a depth of 20
    // shifts the far face by (12, -9).
    const QPointF d(depth * 0.6, -depth * 0.45);
    const QRectF front(origin, size);
    p.setPen(QPen(c, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(front);
    p.drawRect(front.translated(d));
    for (const QPointF &corner :
         {front.topLeft(), front.topRight(), front.bottomLeft(), front.bottomRight()})
        p.drawLine(corner, corner + d);
}

// Fills the view's background too, so it must be drawn before the shapes in that view. The step
// must be above zero or the loops would not end.
void grid(QPainter &p, const QRectF &r, qreal step, const QColor &minor, const QColor &major)
{
    p.fillRect(r, QColor(24, 26, 30));
    int i = 0;
    // The counter moves along with x and makes every fourth line, starting from the first, a major
    // one: with a step of 8 these lie 32 units apart.
    for (qreal x = r.left(); x <= r.right(); x += step, ++i) {
        p.setPen(QPen(i % 4 == 0 ? major : minor, 0.5));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    i = 0;
    for (qreal y = r.top(); y <= r.bottom(); y += step, ++i) {
        p.setPen(QPen(i % 4 == 0 ? major : minor, 0.5));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// The 3D view of the editor: a lit scene of blocks on a chequered floor.
void cameraView(QPainter &p, const QRectF &r)
{
    // The clip is needed because floor lines are drawn past the edges of the view; restore() gives
    // the caller its clip, pen and brush back.
    p.save();
    p.setClipRect(r);
    QLinearGradient sky(r.topLeft(), QPointF(r.left(), r.center().y()));
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(170, 200, 235));
    p.fillRect(r, sky);
    const qreal horizon = r.top() + r.height() * 0.45;
    // The vanishing point, in the middle of the horizon, from which the floor's lines fan out.
    const QPointF v(r.center().x(), horizon);
    // The floor as a grid converging on the horizon.
    p.fillRect(QRectF(r.left(), horizon, r.width(), r.bottom() - horizon), QColor(70, 120, 60));
    p.setPen(QPen(QColor(30, 70, 30), 0.6));
    for (int i = -12; i <= 12; ++i)
        p.drawLine(v, QPointF(v.x() + i * r.width() * 0.18, r.bottom() + 40));
    // Rows spread out towards the viewer as 1 / (9 - k). For k = 1 the line lies 0.1375 of the
    // floor's height below the horizon, for k = 7 it is 0.55, and for k = 8 it is 1.1, which falls
    // outside the clip.
    for (int k = 1; k < 9; ++k) {
        const qreal y = horizon + (r.bottom() - horizon) * (1.0 / (9 - k)) * 1.1;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    // Shaded blocks: lit top, bright front, darker side.
    auto block = [&](QPointF base, qreal w, qreal h, qreal d, QColor c) {
        // The base is the lower left corner of the front face, and depth leads right and up. The
        // front's corners run from top left clockwise, so 0 and 1 form the edge shared with the
        // top face, and 1 and 2 the edge shared with the right one.
        const QPointF side(d * 0.7, -d * 0.5);
        QPolygonF front{base + QPointF(0, -h), base + QPointF(w, -h), base + QPointF(w, 0), base};
        QPolygonF top{front[0], front[1], front[1] + side, front[0] + side};
        QPolygonF right{front[1], front[1] + side, front[2] + side, front[2]};
        p.setPen(QPen(QColor(0, 0, 0, 120), 0.5));
        p.setBrush(shade(c, 0.6));
        p.drawPolygon(right);
        p.setBrush(shade(c, 1.25));
        p.drawPolygon(top);
        p.setBrush(c);
        p.drawPolygon(front);
    };
    block(QPointF(r.left() + r.width() * 0.12, r.bottom() - 12), 30, 26, 16, QColor(150, 110, 80));
    block(QPointF(r.left() + r.width() * 0.55, r.bottom() - 20), 22, 44, 12, QColor(130, 130, 150));
    block(QPointF(r.left() + r.width() * 0.38, r.bottom() - 30), 18, 14, 10, QColor(170, 60, 50));
    // A selected object, outlined in the editor's highlight colour.
    QPolygonF pyramid{QPointF(r.left() + r.width() * 0.78, horizon + 4),
                      QPointF(r.left() + r.width() * 0.92, r.bottom() - 18),
                      QPointF(r.left() + r.width() * 0.66, r.bottom() - 18)};
    p.setBrush(QColor(210, 190, 120));
    p.setPen(QPen(QColor(255, 255, 0), 0.8, Qt::DashLine));
    p.drawPolygon(pyramid);
    p.restore();
}

// The editor's window as a picture of its own: title bar, menu, toolbars,
// tool column, four views and a status bar.
QImage editorScreenshot(QSizeF size, int scale)
{
    // The image has size times scale pixels and the painter is scaled to match, so the coordinates
    // below are in units of size. The cover asks for 380 x 250 at 4, which makes 1520 x 1000
    // pixels.
    QImage shot((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(kPanel);
    QPainter p(&shot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    const qreal w = size.width(), h = size.height();

    QLinearGradient title(0, 0, w, 0);
    title.setColorAt(0, QColor(0, 0, 128));
    title.setColorAt(1, QColor(16, 132, 208));
    p.fillRect(QRectF(0, 0, w, 14), title);
    tinyText(p, QPointF(5, 10), "Voxtra World Builder - level1.vwd", Qt::white, 8, QFont::Bold);
    for (int i = 0; i < 3; ++i)
        raised(p, QRectF(w - 40 + i * 12, 2.5, 10, 9));
    const char *menus[] = {"File", "Edit", "View", "Object", "Texture", "Light", "Tools", "Help"};
    qreal x = 6;
    for (const char *m : menus) {
        tinyText(p, QPointF(x, 22), m, Qt::black, 7);
        // The advance is estimated from the number of letters instead of measured: "File" adds 11
        // + 4 * 4.6 = 29.4, so "Edit" starts at 35.4.
        x += 11 + 4.6 * qstrlen(m);
    }
    raised(p, QRectF(0, 25, w, 16));
    // Buttons sit 14 apart with 6 more after each group of six: button 5 ends at 86 and button 6
    // starts at 94. The last one ends at 328, so a much narrower window would cut the row off.
    for (int i = 0; i < 22; ++i)
        toolIcon(p, QRectF(4 + i * 14 + (i / 6) * 6, 27, 12, 12), i);
    raised(p, QRectF(0, 41, 30, h - 53));
    // Starting at kind 3 gives this column a different sequence of glyphs from the toolbar's.
    for (int i = 0; i < 10; ++i)
        toolIcon(p, QRectF(4, 45 + i * 17, 22, 15), i + 3);

    // The four views, each with its name in the corner.
    const QRectF area(32, 43, w - 34, h - 57);
    // The other views are copies of the first one moved by its size plus the gap, so all four are
    // equal. For 380 x 250 the area is 346 x 193 and a view 171.5 x 95; the right column starts at
    // 206.5 and the lower row at 141.
    const qreal gap = 3;
    const QRectF topView(area.left(), area.top(), area.width() / 2 - gap / 2,
                         area.height() / 2 - gap / 2);
    const QRectF camView = topView.translated(topView.width() + gap, 0);
    const QRectF frontView = topView.translated(0, topView.height() + gap);
    const QRectF sideView = camView.translated(0, topView.height() + gap);
    const QColor minor(46, 52, 58), major(78, 88, 96);
    grid(p, topView, 8, minor, major);
    grid(p, frontView, 8, minor, major);
    grid(p, sideView, 8, minor, major);
    cameraView(p, camView);

    // Each view's shapes are drawn between save and restore, so its clip does not carry over to
    // the next. Their offsets are fixed numbers chosen for views of about 171 x 95; in smaller
    // views they would be cut off at the edge, not spill over.
    p.save();
    p.setClipRect(topView);
    p.setPen(QPen(QColor(230, 230, 230), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(topView.left() + 20, topView.top() + 16, 60, 40));
    p.drawRect(QRectF(topView.left() + 100, topView.top() + 22, 30, 30));
    p.setPen(QPen(QColor(255, 200, 0), 0.8));
    p.drawEllipse(QPointF(topView.left() + 140, topView.top() + 80), 18, 12);
    p.setPen(QPen(QColor(80, 220, 120), 0.8));
    p.drawPolyline(QPolygonF{QPointF(topView.left() + 10, topView.bottom() - 12),
                             QPointF(topView.left() + 60, topView.bottom() - 30),
                             QPointF(topView.left() + 110, topView.bottom() - 18)});
    p.restore();
    p.save();
    p.setClipRect(frontView);
    wireBox(p, QPointF(frontView.left() + 16, frontView.top() + 40), QSizeF(50, 40), 20,
            QColor(230, 230, 230));
    wireBox(p, QPointF(frontView.left() + 90, frontView.top() + 30), QSizeF(26, 50), 16,
            QColor(255, 120, 60));
    // A roof over the first box.
    p.setPen(QPen(QColor(230, 230, 230), 0.8));
    // The eaves are the box's upper corners, 16 and 16 + 50 = 66, with the ridge halfway between
    // at 41. Moving the box means moving these points too.
    p.drawPolyline(QPolygonF{QPointF(frontView.left() + 16, frontView.top() + 40),
                             QPointF(frontView.left() + 41, frontView.top() + 18),
                             QPointF(frontView.left() + 66, frontView.top() + 40)});
    p.setPen(QPen(QColor(80, 220, 120), 0.8));
    // The ground line at 80 meets the bottoms of both boxes, 40 + 40 and 30 + 50.
    p.drawLine(QPointF(frontView.left(), frontView.top() + 80),
               QPointF(frontView.right(), frontView.top() + 80));
    p.restore();
    p.save();
    p.setClipRect(sideView);
    wireBox(p, QPointF(sideView.left() + 30, sideView.top() + 36), QSizeF(70, 44), 26,
            QColor(120, 190, 255));
    p.setPen(QPen(QColor(255, 255, 0), 0.8, Qt::DashLine));
    p.drawRect(QRectF(sideView.left() + 120, sideView.top() + 20, 30, 60));
    p.restore();
    // Views and names are paired by index, so both lists must keep the same order.
    const QRectF views[] = {topView, camView, frontView, sideView};
    const char *names[] = {"Top", "Camera", "Front", "Side"};
    // Names and frames come after the contents so that no grid line or shape covers them. The pen
    // is set again for each frame because tinyText leaves the text colour in it.
    for (int i = 0; i < 4; ++i) {
        tinyText(p, views[i].topLeft() + QPointF(3, 8), names[i], QColor(255, 255, 160), 7,
                 QFont::Bold);
        p.setPen(QPen(QColor(96, 96, 96), 0.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(views[i]);
    }
    // The bar takes the lowest 12 units; the views end at h - 14, which leaves a strip of 2
    // between them.
    raised(p, QRectF(0, h - 12, w, 12));
    tinyText(p, QPointF(4, h - 3), "Ready   X: 128  Y: 64  Z: -32   Objects: 214", Qt::black, 7);
    p.end();
    return shot;
}

// A round toy car, side on, facing left, about 200 x 110 from origin.
void toyCar(QPainter &p, QPointF o)
{
    // Turns the car's own coordinates into the painter's. Gradients do not pass through it, which
    // is why theirs add o.y() themselves.
    auto at = [&](qreal x, qreal y) { return o + QPointF(x, y); };
    const QPointF rearWheel = at(152, 88), frontWheel = at(48, 88);
    const qreal r = 21;
    // A wheel is three circles around one centre: rubber, cap and hub. The light factor shades all
    // of their colours, so the same code draws the far wheels at 0.45 and the near ones at full
    // brightness. The gradients' centres sit up and to the left, which puts the shine there.
    auto tyre = [&](QPointF c, double light) {
        QRadialGradient rubber(c - QPointF(6, 6), r * 1.3);
        rubber.setColorAt(0, shade(QColor(80, 80, 84), light));
        rubber.setColorAt(1, shade(QColor(10, 10, 12), light));
        p.setPen(Qt::NoPen);
        p.setBrush(rubber);
        p.drawEllipse(c, r, r);
        QRadialGradient cap(c - QPointF(3, 3), r * 0.6);
        cap.setColorAt(0, shade(QColor(255, 255, 255), light));
        cap.setColorAt(1, shade(QColor(150, 156, 170), light));
        p.setBrush(cap);
        p.drawEllipse(c, r * 0.48, r * 0.48);
        p.setBrush(shade(QColor(230, 40, 30), light));
        p.drawEllipse(c, r * 0.16, r * 0.16);
    };
    // Far wheels, then the body, then the near wheels.
    tyre(rearWheel + QPointF(8, -5), 0.45);
    tyre(frontWheel + QPointF(8, -5), 0.45);

    QPainterPath body;
    // The outline starts low at the nose and runs over the roof to the tail, then back along the
    // underside at y = 92, ending where it began.
    body.moveTo(at(8, 78));
    body.cubicTo(at(2, 58), at(12, 48), at(34, 46));  // nose
    body.cubicTo(at(50, 44), at(56, 40), at(62, 24)); // windscreen
    body.cubicTo(at(68, 8), at(84, 4), at(110, 4));   // roof
    body.cubicTo(at(136, 4), at(146, 14), at(152, 36));
    body.cubicTo(at(176, 38), at(196, 44), at(198, 64)); // tail
    body.cubicTo(at(200, 80), at(192, 90), at(180, 92));
    body.lineTo(at(20, 92));
    body.cubicTo(at(12, 92), at(9, 86), at(8, 78));
    body.closeSubpath();
    QPainterPath arches;
    // The arches are 5 wider than the wheels, radius 26 against 21. Cutting them out of the body
    // leaves a rim through which the far wheels, drawn before it, can be seen.
    arches.addEllipse(frontWheel, r + 5, r + 5);
    arches.addEllipse(rearWheel, r + 5, r + 5);
    body = body.subtracted(arches);

    // The shadow must be laid down before the body is filled, or it would darken the paint.
    shadow(p, body, QPointF(4, 6), 5, 0.8);
    QLinearGradient paint(0, o.y(), 0, o.y() + 92);
    paint.setColorAt(0, QColor(255, 120, 100));
    paint.setColorAt(0.35, QColor(236, 28, 20));
    paint.setColorAt(0.8, QColor(170, 10, 8));
    paint.setColorAt(1, QColor(90, 0, 0));
    p.fillPath(body, paint);
    // Round cab windows with a shine.
    QPainterPath glass;
    // Two closed outlines in one path share a single tint from top to bottom. The gap from 102 to
    // 108 between them stays in body colour as the door pillar.
    glass.moveTo(at(66, 40));
    glass.cubicTo(at(70, 20), at(80, 12), at(100, 12));
    glass.lineTo(at(102, 40));
    glass.closeSubpath();
    glass.moveTo(at(108, 40));
    glass.lineTo(at(108, 12));
    glass.cubicTo(at(128, 12), at(138, 20), at(142, 40));
    glass.closeSubpath();
    QLinearGradient tint(0, o.y() + 12, 0, o.y() + 40);
    tint.setColorAt(0, QColor(210, 236, 255));
    tint.setColorAt(1, QColor(60, 110, 170));
    p.fillPath(glass, tint);
    // Gloss: a long highlight along the shoulder and one on the roof.
    QPainterPath gloss;
    gloss.addEllipse(QRectF(at(20, 48), QSizeF(150, 7)));
    gloss.addEllipse(QRectF(at(80, 6), QSizeF(40, 4)));
    p.fillPath(gloss, QColor(255, 255, 255, 110));
    p.strokePath(body, QPen(QColor(80, 0, 0), 1.0));
    // Headlight and bumper.
    QPainterPath lamp;
    lamp.addEllipse(at(12, 62), 5, 6);
    p.fillPath(lamp, QColor(255, 240, 150));
    glow(p, lamp, QColor(255, 210, 80), 5, 1.0);
    p.fillRect(QRectF(at(2, 80), QSizeF(14, 6)), QColor(220, 224, 230));
    p.fillRect(QRectF(at(186, 80), QSizeF(14, 6)), QColor(220, 224, 230));

    // "3D" on the door in bold yellow, outlined and dropped a shadow.
    const QPainterPath letters =
        textPath("3D", font("DejaVu Sans", 80, QFont::Black), QRectF(at(80, 50), QSizeF(48, 30)));
    // Shadow, fill, outline, in that order: the fill covers the shadow's inner part, and the
    // outline, centred on the letters' edge, stays whole on top.
    shadow(p, letters, QPointF(1.5, 2), 1.2, 0.8);
    p.fillPath(letters, QColor(255, 222, 0));
    p.strokePath(letters, QPen(QColor(120, 40, 0), 1.2));

    // Drawn after the body so that the near wheels lie over it and in front of the far ones.
    tyre(rearWheel, 1.0);
    tyre(frontWheel, 1.0);
}

} // namespace

// Paints from back to front, title, screenshot, then car, on a canvas with s times the resolution,
// and scales the result down at the end, which smooths fine lines and small text. The painter is
// scaled by s, so positions are given in units of the finished 439 x 390 picture.
QImage drawBookCover()
{
    const QSize size(439, 390);
    const int s = 2;
    QImage image = canvas(size, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    // The title: tall blue capitals with a cool glow.
    const QPainterPath title = textPath("PROGRAMMING BOOK", font("DejaVu Sans", 120, QFont::Black),
                                        QRectF(16, 16, 407, 46));
    glow(p, title, QColor(30, 90, 255), 6, 1.0);
    // The gradient spans the title's box, 16 to 16 + 46 = 62. The stops at 0.45 and 0.55 lie close
    // together to give a sharp break across the middle of the letters, like polished metal.
    QLinearGradient blue(0, 16, 0, 62);
    blue.setColorAt(0, QColor(170, 215, 255));
    blue.setColorAt(0.45, QColor(40, 130, 255));
    blue.setColorAt(0.55, QColor(20, 80, 220));
    blue.setColorAt(1, QColor(60, 150, 255));
    p.fillPath(title, blue);
    p.strokePath(title, QPen(QColor(200, 230, 255, 160), 0.6));
    // The box is centred: 110 + 219 + 110 = 439.
    const QPainterPath subtitle =
        textPath("FOR THE VOXTRA 3D ENGINE", font("DejaVu Sans", 60, QFont::Bold, 8),
                 QRectF(110, 72, 219, 10));
    p.fillPath(subtitle, QColor(150, 170, 200));

    // The screenshot, tilted back a little, with a blue rim of light.
    const QSizeF shotSize(380, 250);
    // Rendered at twice the canvas's resolution, so that detail survives being drawn into the
    // slanted quadrilateral.
    const QImage shot = editorScreenshot(shotSize, 2 * s);
    // Corners run from top left clockwise. The left side is 264 high and the right one 258, which
    // makes the picture recede slightly to the right.
    const QPolygonF shotQuad{QPointF(24, 100), QPointF(412, 94), QPointF(404, 352),
                             QPointF(32, 364)};
    QPainterPath shotOutline;
    shotOutline.addPolygon(shotQuad);
    shotOutline.closeSubpath();
    // The glow goes under the screenshot, so only the part outside its edge remains visible as a
    // rim.
    glow(p, shotOutline, QColor(40, 90, 200), 8, 0.8);
    drawQuad(p, shot, shotQuad);
    p.strokePath(shotOutline, QPen(QColor(220, 230, 255), 0.8));

    // The car drives out of the picture towards us.
    p.save();
    // The car is scaled first and then moved, since the painter applies the last call first. Its
    // width of 200 becomes 216 and ends at 428, and the wheels' lowest point, 109, lands near 366,
    // both inside the picture.
    p.translate(212, 248);
    p.scale(1.08, 1.08);
    toyCar(p, QPointF(0, 0));
    p.restore();
    // Painting has to be finished before the image is read for scaling.
    p.end();
    return downscaled(image, size);
}

} // namespace picturegen
