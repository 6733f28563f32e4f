/*
 * Computes the demo worlds' bitmaps from seeded noise and simple geometry, reading no image files.
 * hash supplies repeatable random values, tileNoise blends them smoothly, and fbm stacks several
 * scales into the layers that roughen, stain and bend the materials. Apart from door and logoFace,
 * which draw with QPainter, the painters hand paint a function from pixel to colour. For masonry,
 * iron and wood that function finds the piece a pixel lies in, measures how far its edges are, and
 * then shades it in steps whose order matters. No state is kept between calls, so the same
 * arguments give the same picture.
 */
#include "textures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace sdkgen {

namespace {

constexpr double Pi = std::numbers::pi;

// Mixes two integers and a seed into a repeatable value in [0, 1). It never reaches 1, and Courses
// relies on that when it turns the value into a block count.
double hash(int x, int y, unsigned seed)
{
    // Unsigned arithmetic wraps on overflow by definition, so negative coordinates and large
    // products still give a defined result. The differing multipliers keep (1, 2) and (2, 1)
    // apart.
    unsigned h = unsigned(x) * 0x8da6b343u ^ unsigned(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h & 0xffffff) / double(0x1000000);
}

// Eases t from 0 to 1 with zero slope at both ends, so the noise shows no creases along lattice
// lines: 0.25 gives 0.156, 0.5 gives 0.5.
double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise on a lattice that repeats every `period` cells, so a bitmap
// built from it repeats without a seam.
double tileNoise(double x, double y, int period, unsigned seed)
{
    // floor rather than a plain cast, which would round negative coordinates toward zero and put
    // them in the wrong cell.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const auto at = [&](int i, int j) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 8, -1 becomes 7, and 8 becomes 0, so the last cell blends into the first.
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    // Blends along x on the two lattice rows, then between the rows along y. The result is a
    // weighted mean of four hashes and stays within their range.
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Fractal noise in [0, 1]: x and y in [0, 1) across the bitmap, `cells` the
// coarsest lattice size.
double fbm(double x, double y, int cells, int octaves, unsigned seed)
{
    // Each octave halves the weight and doubles the lattice: from 8 cells, three octaves use 8, 16
    // and 32 cells with weights 0.5, 0.25 and 0.125. At least one octave is needed, or the final
    // division is 0 by 0.
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // The period equals the number of cells across the bitmap, so each octave closes on itself
        // at the edge; multiplying x or y by a whole number keeps that. The seed step stops the
        // octaves from repeating one lattice.
        sum += amplitude * tileNoise(x * cells, y * cells, cells, seed + unsigned(o) * 101u);
        total += amplitude;
        amplitude *= 0.5;
        cells *= 2;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the range the same for any
    // number of octaves.
    return sum / total;
}

// Rounds and clamps each channel, so the shading sums below may overshoot 255; QColor itself would
// treat such a value as invalid.
QColor rgb(double r, double g, double b)
{
    const auto c = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    return QColor(c(r), c(g), c(b));
}

// Brightens or darkens by a factor. Channels clamp one by one, so a strong factor on a bright
// colour can shift its hue, and the result is opaque whatever alpha c had.
QColor scaled(QColor c, double f)
{
    return rgb(c.red() * f, c.green() * f, c.blue() * f);
}

// Goes from a at t 0 to b at t 1. Because t is clamped, callers can pass open-ended ramps: the
// painting's sky uses v * 1.6 and stays at its lower colour from v 0.625 down.
QColor mixed(QColor a, QColor b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return rgb(a.red() + (b.red() - a.red()) * t, a.green() + (b.green() - a.green()) * t,
               a.blue() + (b.blue() - a.blue()) * t);
}

// Calls f once for each pixel, with y counted downward from the top row.
QImage paint(int w, int h, const std::function<QColor(int x, int y)> &f)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // The cast holds only while the format has 32 bits per pixel. Asking for each row's
        // address leaves the row stride to QImage.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = f(x, y).rgb();
    }
    return image;
}

// A course-and-joint layout: for a pixel, which block it lies in and how far
// it is from the block's edges.
struct Courses {
    int size, rows;
    std::vector<std::vector<double>> cuts; // per row, sorted joint positions in [0, size)

    // Gives each row its own number of blocks, its own shift and uneven joints. minBlocks must be
    // at least 1, because at() reads the first and last joint of a row.
    Courses(unsigned seed, int size, int rows, int minBlocks, int maxBlocks)
        : size(size)
        , rows(rows)
    {
        for (int r = 0; r < rows; ++r) {
            // As the hash stays below 1, both limits can occur but nothing beyond them: with 2 and
            // 3 this is 2 + int(h * 2), so 2 or 3.
            const int blocks = minBlocks + int(hash(r, 7, seed) * (maxBlocks - minBlocks + 1));
            const double offset = hash(r, 3, seed) * size;
            std::vector<double> row;
            for (int j = 0; j < blocks; ++j) {
                // A joint moves at most 0.225 of a block's even width, so neighbouring joints stay
                // at least 0.55 of that width apart and cannot swap or meet.
                const double jitter = (hash(r, 20 + j, seed) - 0.5) * 0.45 * size / blocks;
                row.push_back(std::fmod(offset + (j + 0.5) * size / blocks + jitter + size, size));
            }
            // Wrapping at the bitmap's edge can leave the joints out of order, and at() finds them
            // by binary search.
            std::sort(row.begin(), row.end());
            cuts.push_back(row);
        }
    }

    // Row and block together identify one block, also where it continues across the bitmap's edge,
    // so hashing them tints a whole block evenly. The distances are in pixels.
    struct Place {
        int row, block;
        double fromLeft, fromRight, fromTop, fromBottom;
    };

    // Expects x and y inside the bitmap, from 0 up to size.
    Place at(double x, double y) const
    {
        const double h = double(size) / rows;
        const int row = std::min(rows - 1, int(y / h));
        const auto &c = cuts[row];
        // The joint at or before x, going round the bitmap's edge.
        int j = int(std::upper_bound(c.begin(), c.end(), x) - c.begin()) - 1;
        // With joints 40, 170, 230 and size 256, x 10 lies before the first joint: its left joint
        // is 230 - 256 = -26 and its right one 40. At x 240 they are 230 and 296, the same block
        // 66 wide.
        const double left = j >= 0 ? c[j] : c.back() - size;
        const int next = j + 1;
        const double right = next < int(c.size()) ? c[next] : c.front() + size;
        // Only now, after both sides are known, does the piece before the first joint take the
        // number of the last block; the distances above needed the -1.
        if (j < 0)
            j = int(c.size()) - 1;
        return {row, j, x - left, right - x, y - row * h, (row + 1) * h - y};
    }
};

} // namespace

// Each stage draws on its own seed offset, so roughness, joint wobble, block tone and pits do not
// follow one another.
QImage stoneBlocks(unsigned seed, QColor stone, QColor mortar, int rows, int size)
{
    const Courses courses(seed, size, rows, 2, 3);
    // Measured from each side of a joint line, so the mortar is about twice this wide: at size 256
    // some 2.3 pixels on each side.
    const double joint = size / 110.0;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const auto p = courses.at(x + 0.5, y + 0.5);
        const double rough = fbm(u, v, 8, 5, seed + 1);
        // Joints wander a little, as hand-laid mortar does.
        const double wobble = (fbm(u, v, 16, 2, seed + 2) - 0.5) * joint * 1.6;
        // The wobble stays within 0.8 of joint, less than the mortar's half width, so a joint
        // narrows and widens but never closes.
        const double edge = std::min({p.fromLeft, p.fromRight, p.fromTop, p.fromBottom}) + wobble;
        if (edge < joint)
            return scaled(mortar, 0.75 + 0.5 * rough);
        const double tone = 0.82 + 0.32 * hash(p.row, p.block, seed + 3);
        QColor c = scaled(stone, tone * (0.78 + 0.42 * rough));
        // Dressed faces catch the light from above on their top edge and
        // darken toward the bottom one.
        const double bevel = joint * 3.5;
        // The mortar has already returned, so the sum is at least joint here. The factor falls
        // from 1.22 beside the mortar to 1 where the bevel ends.
        if (p.fromTop + wobble < joint + bevel)
            c = scaled(c, 1.0 + 0.22 * (1 - (p.fromTop + wobble - joint) / bevel));
        if (p.fromBottom + wobble < joint + bevel)
            c = scaled(c, 1.0 - 0.35 * (1 - (p.fromBottom + wobble - joint) / bevel));
        if (std::min(p.fromLeft, p.fromRight) + wobble < joint + bevel * 0.7)
            c = scaled(c, 0.88);
        // Pits and cracks.
        const double pits = fbm(u, v, 32, 2, seed + 4);
        // Noise averaged over octaves gathers round 0.5, so only its scattered peaks pass this
        // limit.
        if (pits > 0.74)
            c = scaled(c, 0.62);
        return c;
    });
}

QImage flagstones(unsigned seed)
{
    const int size = 256;
    // Equal limits fix two slabs in each of the two rows; their joints still shift from row to
    // row.
    const Courses courses(seed, size, 2, 2, 2);
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const auto p = courses.at(x + 0.5, y + 0.5);
        const double rough = fbm(u, v, 6, 5, seed + 1);
        // At most 2.5 pixels either way, under the limit of 3 below, so the gaps between slabs
        // never close.
        const double wobble = (fbm(u, v, 12, 2, seed + 2) - 0.5) * 5;
        const double edge = std::min({p.fromLeft, p.fromRight, p.fromTop, p.fromBottom}) + wobble;
        if (edge < 3)
            return rgb(28, 25, 22);
        const double tone = 0.85 + 0.3 * hash(p.row, p.block, seed + 5);
        QColor c = rgb(112 * tone, 104 * tone, 92 * tone);
        c = scaled(c, 0.7 + 0.5 * rough);
        // Worn middles are smoother and lighter, edges chipped and darker.
        if (edge < 10)
            c = scaled(c, 0.75 + 0.025 * edge);
        // The tint starts from nothing at 0.6, which avoids a hard outline, and stays below 0.64
        // so that the stone shows through.
        const double stain = fbm(u, v, 4, 3, seed + 6);
        if (stain > 0.6)
            c = mixed(c, rgb(60, 66, 48), (stain - 0.6) * 1.6);
        return c;
    });
}

QImage rivetedIron(unsigned seed)
{
    const int size = 256;
    const double plate = 128; // plates of 128 x 128 pixels
    // The step must divide the plate, and the plate the bitmap, for the rivets to repeat evenly:
    // here 8 to an edge, centred at 8, 24 and so on up to 120. An inset of 7 less the radius
    // leaves 3.4 pixels, just clear of the seam's 3.
    const double rivetStep = 16, rivetRadius = 3.6, rivetInset = 7;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        // Brushed steel: streaks along the height.
        const double brush = fbm(u * 0.25, v * 3, 8, 3, seed);
        const double grime = fbm(u, v, 4, 4, seed + 1);
        QColor c = rgb(104 + 48 * brush, 106 + 48 * brush, 112 + 50 * brush);
        c = scaled(c, 0.75 + 0.35 * grime);

        const double px = std::fmod(x + 0.5, plate), py = std::fmod(y + 0.5, plate);
        const double seam = std::min({px, plate - px, py, plate - py});
        // Rust runs down from the seams and rivets.
        double rust = std::max(0.0, (fbm(u, v, 8, 4, seed + 2) - 0.55) * 2.2);
        // Streaks are strongest at a plate's top edge and fade out 40 pixels below it.
        rust += std::max(0.0, 1 - py / 40) * 0.5 * fbm(u * 4, v * 0.5, 8, 2, seed + 3);
        c = mixed(c, rgb(112, 58, 30), std::min(0.8, rust));
        // Pixel centres lie 0.5, 1.5 and 2.5 from the seam, so each side gets one dark groove
        // pixel, then a bright lip, then a shaded one.
        if (seam < 1.5)
            return rgb(18, 16, 15);
        if (seam < 3)
            c = scaled(c, seam < 2.2 ? 1.35 : 0.8);

        // The nearest rivet, lined along each plate edge.
        const auto rivet = [&](double along, double across) {
            // Rounds to the nearest rivet: along 30 gives (30 - 8) / 16 = 1.375, so k is 1 and the
            // centre 24. Inside a plate k stays between 0 and 7.
            const double k = std::round((along - rivetStep / 2) / rivetStep);
            const double centre = k * rivetStep + rivetStep / 2;
            return std::hypot(along - centre, across);
        };
        // Keeps the nearest rivet among the rows beside the four plate edges, with the pixel's
        // offset from its centre; the dome shading needs the offset as well as the distance.
        double dmin = 1e9, dx = 0, dy = 0;
        for (double edge : {rivetInset, plate - rivetInset}) {
            const double dh = rivet(px, py - edge);
            if (dh < dmin) {
                dmin = dh;
                const double k = std::round((px - rivetStep / 2) / rivetStep);
                dx = px - (k * rivetStep + rivetStep / 2);
                dy = py - edge;
            }
            const double dv = rivet(py, px - edge);
            if (dv < dmin) {
                dmin = dv;
                const double k = std::round((py - rivetStep / 2) / rivetStep);
                dx = px - edge;
                dy = py - (k * rivetStep + rivetStep / 2);
            }
        }
        if (dmin < rivetRadius) {
            // A dome lit from the upper left, with a highlight.
            const double nx = dx / rivetRadius, ny = dy / rivetRadius;
            // Height of a unit sphere above this point. The clamp keeps rounding at the rim from
            // giving a negative root.
            const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            // The surface normal against a light direction of nearly unit length. Since y grows
            // downward, the negative weights put the light at the upper left.
            const double light = std::max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz);
            // The high power keeps the highlight small: light 1 adds 120, while 0.9 adds only
            // about 18.
            const double shine = std::pow(light, 18) * 120;
            return rgb(60 + 110 * light + shine, 62 + 108 * light + shine,
                       66 + 110 * light + shine);
        }
        if (dmin < rivetRadius + 1.6)
            c = scaled(c, 0.55); // the shadow ring around a rivet head
        return c;
    });
}

QImage lanternGlass()
{
    const int size = 128;
    return paint(size, size, [&](int x, int y) {
        const double u = (x + 0.5) / size, v = (y + 0.5) / size;
        // Distance in pixels to the nearest bar: the four outer edges, an upright in the middle
        // and a crossbar slightly below it. The inner bars come out twice as wide, having pixels
        // on both sides.
        const double bar = std::min({std::abs(u - 0.5) * size, u * size, (1 - u) * size, v * size,
                                     (1 - v) * size, std::abs(v - 0.55) * size});
        if (bar < 5)
            return rgb(32, 26, 22);
        // Hot near the flame in the middle, deeper amber toward the frame.
        const double r = std::hypot((u - 0.5) * 1.4, v - 0.6);
        // Full heat reaches to about r 0.06 and is gone by r 0.65.
        const double heat = std::clamp(1.1 - r * 1.7, 0.0, 1.0);
        const double flicker = fbm(u, v, 4, 3, 77) * 0.25;
        // Blue follows the square of the heat and so drops first, which turns the pale centre to
        // amber.
        return rgb(200 + 55 * heat, 110 + 130 * heat + 40 * flicker, 30 + 150 * heat * heat);
    });
}

QImage bricks(unsigned seed)
{
    const int size = 256, rows = 8, perRow = 4;
    const double h = double(size) / rows, w = double(size) / perRow, joint = 3.2;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const int row = int((y + 0.5) / h);
        // Odd rows move by half a brick, 32 pixels, for a running bond.
        const double shift = (row % 2) * w / 2;
        // Wrapping before the column is taken gives a brick cut by the bitmap's edge one number on
        // both sides, so its halves match in tone. In an odd row, x 250 gives 26.5 and x 0 gives
        // 32.5, both in column 0.
        const double bx = std::fmod(x + 0.5 + shift, double(size));
        const int col = int(bx / w);
        const double lx = bx - col * w, ly = y + 0.5 - row * h;
        const double wobble = (fbm(u, v, 32, 2, seed) - 0.5) * 1.6;
        const double edge = std::min({lx, w - lx, ly, h - ly}) + wobble;
        const double rough = fbm(u, v, 16, 4, seed + 1);
        if (edge < joint)
            return rgb(150 + 40 * rough, 144 + 38 * rough, 132 + 34 * rough);
        const double tone = 0.78 + 0.36 * hash(row, col, seed + 2);
        // One value for each brick, so a whole brick is over-fired or none of it.
        const double burnt = hash(col, row, seed + 3);
        QColor c = rgb(158 * tone, 70 * tone, 48 * tone);
        if (burnt > 0.82)
            c = mixed(c, rgb(80, 38, 30), 0.6); // an over-fired brick
        c = scaled(c, 0.78 + 0.38 * rough);
        if (ly + wobble < joint + 3)
            c = scaled(c, 1.12);
        if (h - ly + wobble < joint + 3)
            c = scaled(c, 0.72);
        if (fbm(u, v, 64, 1, seed + 4) > 0.8)
            c = scaled(c, 0.7); // chips
        return c;
    });
}

QImage planks(unsigned seed, QColor wood, int boards)
{
    const int size = 256;
    const double h = double(size) / boards;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const int board = int((y + 0.5) / h);
        const double ly = y + 0.5 - board * h;
        // Each board has one end joint somewhere along the bitmap.
        const double end = hash(board, 1, seed) * size;
        // The remainder is the signed distance to the nearest repeat of the joint, so it works
        // across the edge: with the joint at 2, pixel centre 255.5 is 2.5 away, not 253.5.
        const double toEnd = std::abs(std::remainder(x + 0.5 - end, double(size)));
        if (ly < 1.5 || toEnd < 1.2)
            return scaled(wood, 0.28);
        const double tone = 0.8 + 0.35 * hash(board, 2, seed);
        const double warp = fbm(u, v, 4, 3, seed + board) * 10;
        // Grain lines lie about 3.3 pixels apart, bent by up to 10 pixels of warp and started at a
        // different phase on each board.
        const double grain = 0.5 + 0.5 * std::sin((ly + warp) * 1.9 + hash(board, 3, seed) * 6);
        // Stretching the noise gives about 3 cells along the board against 64 across, which reads
        // as fine fibres.
        const double fine = fbm(u * 0.2, v * 4, 16, 3, seed + 9);
        QColor c = scaled(wood, tone * (0.8 + 0.16 * grain + 0.14 * fine));
        if (ly > h - 3)
            c = scaled(c, 0.8);
        return c;
    });
}

QImage plaster(unsigned seed)
{
    const int size = 256;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const double n = fbm(u, v, 8, 5, seed);
        return rgb(200 + 30 * n, 194 + 28 * n, 182 + 26 * n);
    });
}

QImage gilding()
{
    const int size = 64;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        // A whole number of ridges, four, lets the moulding repeat without a step.
        const double ridge = 0.5 + 0.5 * std::cos(v * 2 * Pi * 4);
        const double n = fbm(u, v, 8, 3, 31);
        const double shine = std::pow(ridge, 3);
        return rgb(150 + 90 * shine + 20 * n, 112 + 70 * shine + 15 * n, 40 + 40 * shine);
    });
}

QImage door()
{
    const int w = 128, h = 256;
    // A single board, whose grain runs along x until it is turned below.
    QImage wood = planks(91, QColor(104, 64, 36), 1);
    QImage image(w, h, QImage::Format_RGB32);
    // Grain runs along the door's height.
    {
        QPainter p(&image);
        QTransform t;
        t.rotate(90);
        p.drawImage(QRect(0, 0, w, h), wood.transformed(t).scaled(w, h));
    }
    // An image takes one active painter at a time, so the block above ends the first before this
    // one begins.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panels[] = {
        {18, 18, 38, 98}, {72, 18, 38, 98}, {18, 134, 38, 102}, {72, 134, 38, 102}};
    for (const QRectF &r : panels) {
        // A dark margin, then light top and left edges and dark bottom and right ones, make the
        // panel stand out under light from the upper left.
        p.fillRect(r.adjusted(-4, -4, 4, 4), QColor(0, 0, 0, 70));
        p.setPen(QPen(QColor(160, 110, 70, 150), 2));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(QColor(30, 18, 10, 170), 2));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // The focal point sits up and left of the centre, which places the knob's highlight there.
    QRadialGradient knob(QPointF(104, 128), 6, QPointF(102, 126));
    knob.setColorAt(0, QColor(250, 225, 150));
    knob.setColorAt(1, QColor(120, 88, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(knob);
    p.drawEllipse(QPointF(104, 128), 6, 6);
    return image;
}

QImage landscapePainting()
{
    const int w = 256, h = 128;
    return paint(w, h, [&](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        // Sky, a low sun, far mountains, green hills and a lake.
        QColor c = mixed(QColor(70, 110, 180), QColor(235, 200, 150), v * 1.6);
        // u counts double because the bitmap is twice as wide as high; otherwise the sun would be
        // an ellipse.
        const double sun = std::hypot((u - 0.7) * 2, v - 0.38);
        if (sun < 0.07)
            c = QColor(255, 240, 200);
        else if (sun < 0.2)
            c = mixed(QColor(255, 225, 170), c, (sun - 0.07) / 0.13);
        // With the second coordinate fixed the noise depends on u alone and forms a skyline,
        // between v 0.2 and 0.42. Each later layer paints over the ones before, from far to near.
        const double mountain = 0.42 - 0.22 * fbm(u, 0.1, 4, 4, 5);
        if (v > mountain)
            c = mixed(QColor(90, 100, 130), QColor(120, 125, 150), (v - mountain) * 4);
        // The hills start between v 0.48 and 0.6, always below the mountains' line, so a band of
        // mountain shows everywhere.
        const double hill = 0.6 - 0.12 * fbm(u, 0.3, 3, 3, 9);
        if (v > hill)
            c = scaled(QColor(70, 110, 50), 0.7 + 0.5 * fbm(u, v, 16, 3, 11));
        if (v > 0.78 && u > 0.2 && u < 0.85)
            c = mixed(QColor(90, 120, 170), QColor(40, 60, 90), (v - 0.78) * 4);
        // Visible brush strokes.
        return scaled(c, 0.9 + 0.2 * fbm(u * 3, v, 32, 2, 13));
    });
}

QImage windowView()
{
    const int size = 128;
    return paint(size, size, [&](int x, int y) {
        const double u = (x + 0.5) / size, v = (y + 0.5) / size;
        const double bar = std::min({std::abs(u - 0.5) * size, std::abs(v - 0.45) * size, u * size,
                                     (1 - u) * size, v * size, (1 - v) * size});
        if (bar < 4)
            return QColor(236, 232, 222);
        QColor sky = mixed(QColor(120, 170, 235), QColor(210, 228, 245), v);
        // Doubling v flattens the clouds, with twice as many cells down as across.
        const double cloud = fbm(u, v * 2, 4, 5, 21);
        if (cloud > 0.52)
            sky = mixed(sky, QColor(255, 255, 255), (cloud - 0.52) * 3);
        // Comes after the clouds so that the ground covers them.
        if (v > 0.8)
            sky = mixed(QColor(70, 120, 60), QColor(50, 90, 45), (v - 0.8) * 5);
        return sky;
    });
}

QImage rug()
{
    const int size = 256;
    return paint(size, size, [&](int x, int y) {
        const double u = (x + 0.5) / size, v = (y + 0.5) / size;
        // Distance to the nearest edge as a fraction of the rug; the tests below work inward from
        // it, band by band.
        const double border = std::min({u, 1 - u, v, 1 - v});
        const double wear = fbm(u, v, 16, 3, 41);
        QColor c(120, 22, 28);
        if (border < 0.03)
            c = QColor(40, 30, 60);
        else if (border < 0.1) {
            // Lines of equal u + v are diagonals, so this alternates two colours in slanting
            // stripes.
            const double t = std::fmod((u + v) * 24, 2.0);
            c = t < 1 ? QColor(200, 160, 70) : QColor(40, 50, 110);
        } else if (border < 0.12)
            c = QColor(200, 160, 70);
        else {
            // A diamond medallion in the field.
            const double d = std::abs(u - 0.5) + std::abs(v - 0.5);
            // Adding the two distances instead of using a circle makes lines of equal d diamonds.
            // Past the medallion, thin outlines recur at every ninth of d.
            if (d < 0.18)
                c = QColor(210, 170, 80);
            else if (d < 0.22)
                c = QColor(40, 50, 110);
            else if (std::fmod(d * 18, 2.0) < 0.25)
                c = QColor(160, 60, 50);
        }
        return scaled(c, 0.8 + 0.3 * wear);
    });
}

QImage marble(unsigned seed)
{
    const int size = 128;
    return paint(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const double turb = fbm(u, v, 4, 5, seed);
        // Three half-waves for each step of u or v, with the sign dropped, come back to the same
        // value at the bitmap's edge. The turbulence bends the straight diagonals into veins.
        const double vein = std::abs(std::sin((u + v + turb * 1.6) * Pi * 3));
        const double base = 200 + 40 * fbm(u, v, 8, 3, seed + 1);
        // The power leaves dark only a narrow line where the sine passes through zero.
        const double dark = std::pow(1 - vein, 8);
        return rgb(base - 120 * dark, base - 116 * dark, base - 104 * dark);
    });
}

QImage logoFace()
{
    const int size = 128;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(8, 6, 6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath v;
    v.moveTo(26, 24);
    v.lineTo(64, 104);
    v.lineTo(102, 24);
    // The glow: the same stroke ever wider and fainter underneath.
    for (int i = 10; i >= 1; --i) {
        // Widths run from 60 down to 15, each nearly transparent. Towards the middle more strokes
        // overlap, so the glow builds up there and fades outward.
        p.setPen(
            QPen(QColor(255, 110, 10, 22), 10 + i * 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(v);
    }
    p.setPen(QPen(QColor(255, 150, 30), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(v);
    p.setPen(QPen(QColor(255, 230, 160), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(v);
    p.setPen(QPen(QColor(150, 70, 20), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 2.5, size - 5, size - 5));
    return image;
}

QImage lampGlow()
{
    const int size = 64;
    return paint(size, size, [&](int x, int y) {
        // 0 in the middle and 1 halfway along an edge. Corners reach about 1.4, and the clamp
        // below holds them at the rim colour.
        const double r = std::hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5) * 2;
        const double t = std::clamp(1 - r, 0.0, 1.0);
        return rgb(190 + 65 * t, 170 + 80 * t, 120 + 120 * t);
    });
}

} // namespace sdkgen
