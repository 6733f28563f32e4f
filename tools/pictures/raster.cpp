/*
 * Supplies the pixel steps that turn an oversized scene into a finished picture file. A scene can
 * start on an enlarged canvas(), use the seeded noise and blurred() while it is drawn, and come
 * down to its final size through downscaled(). toIndexed8() then picks up to 256 colours and
 * dithers the pixels onto them; the BMP and ICO writers accept just that kind of image, while the
 * JPEG and PNG writers need no palette. The functions keep no state between calls and the noise
 * depends on its arguments alone, so the order of drawing does not change a value.
 */
#include "raster.h"

#include <QDataStream>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace picturegen {

double hash01(int x, int y, unsigned seed)
{
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    // The rotation between the two coordinates makes their order matter; without it x and y would
    // enter the hash in the same way and patterns could mirror along the diagonal.
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeps the low 24 bits, which a double holds exactly; the largest result is 16777215 /
    // 16777216, just below 1.
    return (h & 0xFFFFFFu) / double(0x1000000);
}

double valueNoise(double x, double y, unsigned seed)
{
    // floor() rather than a cast keeps the cells even across zero: x = -0.25 gives cell -1 and tx
    // = 0.75, where truncation would give cell 0 and tx = -0.25.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = x - fx, ty = y - fy;
    // The curve 3t² - 2t³ is flat at 0 and 1, so neighbouring cells meet without a visible crease.
    // For tx = 0.25 it gives 0.0625 * 2.5 = 0.15625.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Adds valueNoise() layers, each about twice as fine and half as strong as the one before, and
// each with its own seed so that the layers do not repeat one another. octaves must be at least 1,
// or the final division is 0 / 0.
double fbm(double x, double y, int octaves, unsigned seed)
{
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + unsigned(i) * 101u);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1] for whatever number of octaves:
    // three of them add up to 0.5 + 0.25 + 0.125 = 0.875.
    return sum / total;
}

QImage canvas(QSize finalSize, int scale, QColor fill)
{
    QImage image(finalSize * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even when the scene will paint
    // over all of it.
    image.fill(fill);
    return image;
}

namespace {

// One box pass along rows (or columns when transposed); pixels outside the
// image count as transparent, so a glow fades out at the edges.
void boxPass(std::vector<std::array<int, 4>> &px, int w, int h, int r, bool vertical)
{
    const int lines = vertical ? w : h;
    const int length = vertical ? h : w;
    // The pass writes its results back in place, so the sliding sum must read the old values from
    // this copy.
    std::vector<std::array<int, 4>> line(length);
    const int span = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> std::array<int, 4> & {
            return vertical ? px[size_t(i) * w + l] : px[size_t(l) * w + i];
        };
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        std::array<long, 4> sum{0, 0, 0, 0};
        // Loads the window for pixel 0, which reaches from 0 to r; the part left of the image adds
        // nothing.
        for (int i = 0; i <= r && i < length; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += line[i][c];
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c)
                at(i)[c] = int(sum[c] / span);
            const int add = i + r + 1, drop = i - r;
            for (int c = 0; c < 4; ++c) {
                if (add < length)
                    sum[c] += line[add][c];
                if (drop >= 0)
                    sum[c] -= line[drop][c];
            }
        }
    }
}

} // namespace

QImage blurred(const QImage &image, int radius)
{
    // Premultiplied colour is weighted by its alpha, so averaging with transparent neighbours
    // fades a pixel without mixing in their hidden colour.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    std::vector<std::array<int, 4>> px(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = {qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x])};
    }
    // Three passes of a box a third as wide approach a Gaussian.
    const int r = std::max(1, int(std::lround(radius / 1.8)));
    // A radius of 9 gives r = 5, so each box is 11 pixels wide. Since r is at least 1, a radius of
    // 0 still softens the image. The row and column passes together make one square box.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(px, w, h, r, false);
        boxPass(px, w, h, r, true);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto &p = px[size_t(y) * w + x];
            const int a = std::clamp(p[3], 0, 255);
            // A premultiplied pixel may not have a colour channel above its alpha, so each is
            // capped there.
            row[x] = qRgba(std::min(p[0], a), std::min(p[1], a), std::min(p[2], a), a);
        }
    }
    return out;
}

// Stretches to exactly `size`, even if the proportions differ, and returns pixels without an alpha
// channel.
QImage downscaled(const QImage &image, QSize size)
{
    // Qt's smooth scaling averages every covered source pixel when it shrinks.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

namespace {

struct Rgb {
    double r, g, b;
};

// Green weighs most and blue least in how different two colours look.
constexpr double kWr = 3, kWg = 4, kWb = 2;

// Squared and weighted; the root is left out because comparisons come out the same without it. A
// difference of 10 counts 300 in red, 400 in green and 200 in blue.
double distance(const Rgb &a, const Rgb &b)
{
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return kWr * dr * dr + kWg * dg * dg + kWb * db * db;
}

// A half-open range of the pixel array in choosePalette() and the summed distance of its pixels
// from their mean. The boxes together cover the array without overlap.
struct Box {
    size_t begin, end;
    double error;
};

double channel(const Rgb &c, int axis)
{
    return axis == 0 ? c.r : axis == 1 ? c.g : c.b;
}

// The range must not be empty, as its length is the divisor.
Rgb mean(const std::vector<Rgb> &px, size_t begin, size_t end)
{
    Rgb m{0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        m.r += px[i].r;
        m.g += px[i].g;
        m.b += px[i].b;
    }
    const double n = double(end - begin);
    return {m.r / n, m.g / n, m.b / n};
}

double boxError(const std::vector<Rgb> &px, size_t begin, size_t end)
{
    const Rgb m = mean(px, begin, end);
    double e = 0;
    for (size_t i = begin; i < end; ++i)
        e += distance(px[i], m);
    return e;
}

// Takes the pixels by value because splitting reorders them, while toIndexed8() still needs its
// own copy in image order. The result has between 1 and `colours` entries for a non-empty image
// and can contain the same colour twice.
std::vector<Rgb> choosePalette(std::vector<Rgb> px, size_t colours)
{
    std::vector<Box> boxes{{0, px.size(), boxError(px, 0, px.size())}};
    while (boxes.size() < colours) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box &a, const Box &b) { return a.error < b.error; });
        // The box with the largest error is the best candidate, so if it is uniform or a single
        // pixel there is no useful split left. A picture with few colours therefore ends with a
        // short palette.
        if (worst->error <= 0 || worst->end - worst->begin < 2)
            break;
        // A copy, because *worst is overwritten with the lower half while box.end is still needed.
        // That overwrite must also come before push_back(), which may move the vector and
        // invalidate the iterator.
        const Box box = *worst;
        // Split across the channel that varies most (weighted), at the median.
        int axis = 0;
        double best = -1;
        const double weights[3] = {kWr, kWg, kWb};
        for (int a = 0; a < 3; ++a) {
            double lo = 1e9, hi = -1e9;
            for (size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, channel(px[i], a));
                hi = std::max(hi, channel(px[i], a));
            }
            // distance() weights squares, so a plain length takes the root of the weight. A red
            // range of 100 scores 173 and a green range of 90 scores 180, so green is split.
            const double spread = (hi - lo) * std::sqrt(weights[a]);
            if (spread > best) {
                best = spread;
                axis = a;
            }
        }
        const size_t middle = box.begin + (box.end - box.begin) / 2;
        // Only partitions: values before `middle` are no larger and those after it no smaller,
        // which is cheaper than a sort. A box of 5 splits into 2 and 3, and with at least 2 pixels
        // neither half is empty.
        std::nth_element(
            px.begin() + long(box.begin), px.begin() + long(middle), px.begin() + long(box.end),
            [axis](const Rgb &a, const Rgb &b) { return channel(a, axis) < channel(b, axis); });
        *worst = {box.begin, middle, boxError(px, box.begin, middle)};
        boxes.push_back({middle, box.end, boxError(px, middle, box.end)});
    }
    std::vector<Rgb> palette;
    for (const Box &b : boxes)
        palette.push_back(mean(px, b.begin, b.end));

    // Lloyd rounds move each colour to the centre of the pixels nearest to it.
    for (int round = 0; round < 6; ++round) {
        std::vector<Rgb> sum(palette.size(), Rgb{0, 0, 0});
        std::vector<double> count(palette.size(), 0);
        for (const Rgb &p : px) {
            size_t nearest = 0;
            double d = 1e18;
            for (size_t k = 0; k < palette.size(); ++k) {
                const double dk = distance(p, palette[k]);
                // On a tie the lower index wins, so the second of two equal palette entries
                // collects no pixels in this round.
                if (dk < d) {
                    d = dk;
                    nearest = k;
                }
            }
            sum[nearest].r += p.r;
            sum[nearest].g += p.g;
            sum[nearest].b += p.b;
            count[nearest] += 1;
        }
        // An entry without pixels keeps its colour, which also avoids a division by zero.
        for (size_t k = 0; k < palette.size(); ++k)
            if (count[k] > 0)
                palette[k] = {sum[k].r / count[k], sum[k].g / count[k], sum[k].b / count[k]};
    }
    return palette;
}

} // namespace

QImage toIndexed8(const QImage &image, double dither)
{
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    std::vector<Rgb> px;
    px.reserve(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            px.push_back({double(qRed(row[x])), double(qGreen(row[x])), double(qBlue(row[x]))});
    }
    // The limit of 256 keeps each index within the single byte stored per pixel.
    std::vector<Rgb> palette = choosePalette(px, 256);
    QList<QRgb> table;
    // Rounds the working palette along with the table, so the error spread below is measured
    // against the colours the file really contains.
    for (Rgb &c : palette) {
        c = {std::round(c.r), std::round(c.g), std::round(c.b)};
        table.push_back(qRgb(int(c.r), int(c.g), int(c.b)));
    }
    // Unused entries stay black, so the file always carries 256 colours.
    while (table.size() < 256)
        table.push_back(qRgb(0, 0, 0));

    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(table);
    // Two rows of carried error, each with a spare cell at both ends, so that spreading to x - 1
    // and x + 1 needs no edge check. Error that lands in a spare cell is dropped.
    std::vector<Rgb> error(size_t(w + 2) * 2, Rgb{0, 0, 0});
    for (int y = 0; y < h; ++y) {
        // The rows swap roles by parity: what was `next` for one line is `cur` for the following
        // one. With w = 4, pixel 0 sits at index 1 or 7.
        Rgb *cur = &error[size_t(y % 2) * (w + 2) + 1];
        Rgb *next = &error[size_t((y + 1) % 2) * (w + 2) + 1];
        // This row still holds the error already used for the current line and must be cleared,
        // spare cells included, before new error is added.
        std::fill(next - 1, next + w + 1, Rgb{0, 0, 0});
        // Every other line runs right to left, which keeps the error from drifting to one side and
        // leaving slanted streaks. `dir` points to the pixels still to be visited.
        const bool forward = y % 2 == 0;
        const int dir = forward ? 1 : -1;
        uchar *line = out.scanLine(y);
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            const Rgb &p = px[size_t(y) * w + x];
            // `dither` scales the error as it is picked up, so 0 reduces to the nearest colour.
            // Clamping stops error from building up where the wanted colour lies outside what the
            // palette can reach.
            const Rgb want{std::clamp(p.r + cur[x].r * dither, 0.0, 255.0),
                           std::clamp(p.g + cur[x].g * dither, 0.0, 255.0),
                           std::clamp(p.b + cur[x].b * dither, 0.0, 255.0)};
            size_t nearest = 0;
            double d = 1e18;
            // Searches `palette`, not the padded table, so the black filler entries are not
            // chosen.
            for (size_t k = 0; k < palette.size(); ++k) {
                const double dk = distance(want, palette[k]);
                if (dk < d) {
                    d = dk;
                    nearest = k;
                }
            }
            line[x] = uchar(nearest);
            const Rgb e{want.r - palette[nearest].r, want.g - palette[nearest].g,
                        want.b - palette[nearest].b};
            auto spread = [](Rgb &to, const Rgb &e, double f) {
                to.r += e.r * f;
                to.g += e.g * f;
                to.b += e.b * f;
            };
            // The four shares add up to 16/16. If 130 is wanted and 120 is chosen, the error of 10
            // sends 4.375 ahead, 1.875 below and behind, 3.125 straight below and 0.625 below and
            // ahead.
            spread(cur[x + dir], e, 7.0 / 16);
            spread(next[x - dir], e, 3.0 / 16);
            spread(next[x], e, 5.0 / 16);
            spread(next[x + dir], e, 1.0 / 16);
        }
    }
    return out;
}

namespace {

// Turns a failed step into the std::runtime_error that the header promises for the writers.
void require(bool ok, const QString &path, const QString &why)
{
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, why).toStdString());
}

// A negative quality leaves the format's own default in place, as writePng() does.
void writeWithQt(const QImage &image, const QString &path, const QByteArray &format,
                 int quality = -1)
{
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    require(writer.write(image), path, writer.errorString());
}

// The 256-entry palette and bottom-up rows of a DIB, each row padded with
// zeros to a multiple of four bytes.
void putDib8(QDataStream &out, const QImage &indexed, int maskStride)
{
    const int w = indexed.width(), h = indexed.height();
    // Rounds up to a multiple of four: a width of 134 gives 136, so two zero bytes end each row.
    // Both callers compute their size fields with the same expression and must stay in step with
    // it.
    const int stride = (w + 3) / 4 * 4;
    // DIB palette entries are stored blue first, with a fourth byte of zero.
    for (QRgb c : indexed.colorTable())
        out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < stride; ++x)
            out << quint8(x < w ? line[x] : 0);
    }
    // The icon's mask follows the colour rows; a BMP passes a stride of 0 and gets none.
    for (int i = 0; i < maskStride * h; ++i)
        out << quint8(0);
}

// QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
// leaves an existing picture as it was. commit() runs only if all bytes were accepted.
void save(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    require(file.open(QIODevice::WriteOnly), path, file.errorString());
    require(file.write(bytes) == bytes.size() && file.commit(), path, file.errorString());
}

// The headers state 256 colours and fixed offsets, so a shorter table would shift the pixel data
// away from where readers look for it.
void requirePalette(const QImage &indexed, const QString &path)
{
    require(indexed.format() == QImage::Format_Indexed8 && indexed.colorCount() == 256, path,
            QStringLiteral("not a 256-colour palette image"));
}

} // namespace

void writeBmp8(const QImage &indexed, const QString &path)
{
    // Written here rather than by Qt, whose BMP writer leaves the padding at
    // the end of each row uninitialised: the same drawing must always give
    // the same bytes.
    requirePalette(indexed, path);
    const int w = indexed.width(), h = indexed.height();
    const quint32 imageBytes = quint32((w + 3) / 4 * 4 * h);
    // File header, info header and palette come to 1078 bytes. A picture of 134 x 118 has 136 *
    // 118 = 16048 bytes of rows, so the size field holds 17126.
    const quint32 offset = 14 + 40 + 256 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream is big-endian by default, while BMP fields are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint8('B') << quint8('M') << quint32(offset + imageBytes) << quint32(0) << offset;
    // BITMAPINFOHEADER: uncompressed (BI_RGB), 96 dots per inch, 256 colours.
    out << quint32(40) << qint32(w) << qint32(h) << quint16(1) << quint16(8) << quint32(0)
        << imageBytes << qint32(3780) << qint32(3780) << quint32(256) << quint32(256);
    putDib8(out, indexed, 0);
    save(bytes, path);
}

void writeIco8(const QImage &indexed, const QString &path)
{
    // Qt's icon writer stores 32-bit pixels only, so the 8-bit entry is laid
    // out here: directory, one entry, then a bottom-up DIB of twice the height
    // (colour rows followed by the transparency mask, all zero: opaque).
    requirePalette(indexed, path);
    const int w = indexed.width(), h = indexed.height();
    // The directory entry has one byte for each side, with 0 standing for 256, so nothing larger
    // can be described.
    require(w <= 256 && h <= 256, path, QStringLiteral("icon larger than 256 pixels"));
    // The mask has one bit per pixel and rows padded to 32 bits: a width of 48 needs two words, or
    // 8 bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    // For 48 x 48 this is 2304 bytes of colour plus 384 of mask; with header and palette the entry
    // reports 3752.
    const quint32 imageBytes = quint32((w + 3) / 4 * 4 * h + maskStride * h);
    const quint32 dibBytes = 40 + 256 * 4 + imageBytes;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);              // ICONDIR
    out << quint8(w == 256 ? 0 : w) << quint8(h == 256 ? 0 : h) // ICONDIRENTRY
        << quint8(0) /* 256 colours */ << quint8(0) << quint16(1) << quint16(8) << dibBytes
        << quint32(6 + 16);
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(8) // header
        << quint32(0) << imageBytes << qint32(0) << qint32(0) << quint32(256) << quint32(0);
    putDib8(out, indexed, maskStride);
    save(bytes, path);
}

// Converting first drops any alpha channel, which JPEG cannot store.
void writeJpeg(const QImage &image, const QString &path, int quality)
{
    // Qt's writer is sequential unless asked otherwise, and an RGB image goes
    // out as three YCbCr components.
    writeWithQt(image.convertToFormat(QImage::Format_RGB32), path, "jpeg", quality);
}

// Passes the image on unconverted, so its own format decides whether alpha or a palette is
// written.
void writePng(const QImage &image, const QString &path)
{
    writeWithQt(image, path, "png");
}

} // namespace picturegen
