/*
 * Turns world text files into World objects and back. Loading reads the whole file into memory and
 * walks it once, line by line, so a polygon can name only bitmaps and groups declared above it. A
 * polygon record opens a run of point lines, and normals are computed after the last line. Saving
 * writes the bitmaps first, then the text in the order loading needs. Failures on both paths
 * surface as std::runtime_error.
 */
#include "common/world.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <charconv>
#include <stdexcept>

// The world file is text, one record a line:
//   VOXTRA_WORLD 1
//   background R G B
//   fog R G B START END
//   bitmap NAME FILE
//   group NAME
//   polygon BITMAP|- plain|mirror GROUP COUNT
//   p X Y Z U V R G B        (COUNT lines, one per point)
// Lines starting with '#' are comments. Names hold no blanks.

namespace scene {

// The first match wins if names repeat. The -1 for an unknown name equals Polygon's value for no
// bitmap, so loadWorld handles "-" before it asks here.
int World::bitmapIndex(const QString &name) const
{
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
        if (bitmaps[i].name == name)
            return int(i);
    return -1;
}

// World starts with the group "world" at index 0, so that name is found without a group record.
int World::groupIndex(const QString &name) const
{
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i] == name)
            return int(i);
    return -1;
}

// Sums one term per edge, with the modulo closing the loop from the last point to the first. For
// the square (0,0,0), (1,0,0), (1,1,0), (0,1,0) only the third edge counts: n.z = (1 - 0) * (1 +
// 1) = 2, which normalizes to (0,0,1). An empty list or points without area give the zero vector.
Vec3 polygonNormal(const std::vector<Point> &points)
{
    Vec3 n;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 a = points[i].location;
        const Vec3 b = points[(i + 1) % points.size()].location;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return normalized(n);
}

Bitmap makeBitmap(const QString &name, const QString &file, const QImage &image)
{
    // v & (v - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 leaves 64. The test v > 0
    // also turns away a null image, whose sides are 0.
    const auto isPowerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    if (!isPowerOfTwo(image.width()) || !isPowerOfTwo(image.height()))
        throw std::runtime_error(
            QStringLiteral("The bitmap %1 must have power-of-two sides").arg(file).toStdString());
    Bitmap bitmap{name, file, {image.convertToFormat(QImage::Format_RGB32)}};
    // The shorter side stays at 1 while the longer one keeps halving: 8 x 2 gives 4 x 1, 2 x 1 and
    // 1 x 1.
    while (bitmap.levels.back().width() > 1 || bitmap.levels.back().height() > 1) {
        // This reference is valid only until push_back moves the storage; the scaled copy is
        // finished before that happens.
        const QImage &last = bitmap.levels.back();
        bitmap.levels.push_back(last.scaled(std::max(1, last.width() / 2),
                                            std::max(1, last.height() / 2), Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
    }
    return bitmap;
}

namespace {

[[noreturn]] void fail(const QString &path, int line, const char *what)
{
    throw std::runtime_error(QStringLiteral("%1, line %2: %3")
                                 .arg(path)
                                 .arg(line)
                                 .arg(QLatin1String(what))
                                 .toStdString());
}

// The blank-separated words of one line, as views into it.
std::vector<QByteArrayView> words(QByteArrayView line)
{
    // The views point into the caller's buffer, which must outlive them. Carriage returns count as
    // blanks, so files with CRLF line ends read the same.
    std::vector<QByteArrayView> out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Blanks at the end of a line leave an empty word here, which is dropped.
        if (i > start)
            out.push_back(line.sliced(start, i - start));
    }
    return out;
}

// The whole word must be a number: "1.5x" parses as 1.5 but stops short of the end, so it fails.
// from_chars ignores the locale, so the decimal sign is always a point.
bool toFloat(QByteArrayView word, float &value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Demands exactly count numbers after the first words, so extra words fail too. On failure, out
// may already be partly filled.
bool toFloats(const std::vector<QByteArrayView> &w, std::size_t first, float *out, int count)
{
    if (w.size() != first + std::size_t(count))
        return false;
    for (int i = 0; i < count; ++i)
        if (!toFloat(w[first + i], out[i]))
            return false;
    return true;
}

QString text(QByteArrayView word)
{
    return QString::fromUtf8(word);
}

} // namespace

World loadWorld(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open the world file %1 (%2)")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QByteArray data = file.readAll();
    const QDir folder = QFileInfo(path).dir();

    World world;
    int lineNumber = 0;
    int pointsLeft = 0;
    bool headerSeen = false;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        // A last line without a newline ends at the end of the data; start then passes the size
        // and the loop stops.
        if (end < 0)
            end = data.size();
        const QByteArrayView line = QByteArrayView(data).sliced(start, end - start);
        start = end + 1;
        ++lineNumber;
        const auto w = words(line);
        // Skipped lines still count in lineNumber, and they may stand before the header or between
        // a polygon's points.
        if (w.empty() || w[0].startsWith('#'))
            continue;
        if (!headerSeen) {
            if (w.size() != 2 || w[0] != "VOXTRA_WORLD" || w[1] != "1")
                fail(path, lineNumber, "not a world file of version 1");
            headerSeen = true;
            continue;
        }
        // Until the announced number of points has been read, only p lines are accepted, and they
        // go to the polygon added last.
        if (pointsLeft > 0) {
            float f[8];
            if (w[0] != "p" || !toFloats(w, 1, f, 8))
                fail(path, lineNumber, "expected a point: p X Y Z U V R G B");
            world.polygons.back().points.push_back(
                {{f[0], f[1], f[2]}, f[3], f[4], {f[5], f[6], f[7]}});
            --pointsLeft;
            continue;
        }
        float f[5];
        // A known keyword with the wrong number of values, or a malformed one, matches no branch
        // and ends as an unknown record.
        if (w[0] == "background" && toFloats(w, 1, f, 3)) {
            world.background = {f[0], f[1], f[2]};
        } else if (w[0] == "fog" && toFloats(w, 1, f, 5)) {
            world.fogColour = {f[0], f[1], f[2]};
            world.fogStart = f[3];
            world.fogEnd = f[4];
        } else if (w[0] == "bitmap" && w.size() == 3) {
            const QString name = folder.filePath(text(w[2]));
            QImage image(name);
            if (image.isNull())
                throw std::runtime_error(
                    QStringLiteral("Cannot read the bitmap %1").arg(name).toStdString());
            // The file name is kept as written, not joined to the folder, so that saveWorld can
            // place the bitmap relative to a new folder.
            world.bitmaps.push_back(makeBitmap(text(w[1]), text(w[2]), image));
        } else if (w[0] == "group" && w.size() == 2) {
            world.groups.push_back(text(w[1]));
        } else if (w[0] == "polygon" && w.size() == 5) {
            Polygon polygon;
            if (w[1] != "-") {
                polygon.bitmap = world.bitmapIndex(text(w[1]));
                if (polygon.bitmap < 0)
                    fail(path, lineNumber, "unknown bitmap");
            }
            if (w[2] == "mirror")
                polygon.mirror = true;
            else if (w[2] != "plain")
                fail(path, lineNumber, "a polygon is plain or mirror");
            polygon.group = world.groupIndex(text(w[3]));
            if (polygon.group < 0)
                fail(path, lineNumber, "unknown group");
            float count = 0;
            if (!toFloat(w[4], count) || count < 3 || count > 64)
                fail(path, lineNumber, "a polygon has 3 to 64 points");
            // A count of at least 3 makes the next record a point line. The polygon is stored
            // before its points arrive.
            pointsLeft = int(count);
            world.polygons.push_back(std::move(polygon));
        } else {
            fail(path, lineNumber, "unknown record");
        }
    }
    if (!headerSeen)
        fail(path, lineNumber, "not a world file of version 1");
    if (pointsLeft > 0)
        fail(path, lineNumber, "the file ends inside a polygon");
    // The file holds no normals, so they are derived once every polygon has its points.
    for (Polygon &polygon : world.polygons)
        polygon.normal = polygonNormal(polygon.points);
    return world;
}

void saveWorld(const World &world, const QString &path)
{
    const QDir folder = QFileInfo(path).dir();
    const auto cannotWrite = [](const QString &name) {
        return std::runtime_error(QStringLiteral("Cannot write %1").arg(name).toStdString());
    };
    // Only the full-size level is written, since loading rebuilds the smaller ones. A failure here
    // throws before the world file is touched.
    for (const Bitmap &bitmap : world.bitmaps) {
        const QString name = folder.filePath(bitmap.file);
        if (!QDir().mkpath(QFileInfo(name).path()))
            throw cannotWrite(name);
        QImageWriter writer(name, "bmp");
        if (!writer.write(bitmap.levels.front().convertToFormat(QImage::Format_RGB888)))
            throw cannotWrite(name);
    }

    QByteArray out;
    // Writes a leading blank and at most four decimals, so finer detail is rounded away: 1.5 gives
    // "1.5000" and then "1.5", 2 gives "2.0000", "2." and then "2". The point stops the stripping,
    // so 100 keeps its zeros.
    const auto number = [&out](float value) {
        char buffer[32];
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
        // Trailing zeros only make the file longer.
        char *last = end;
        while (last > buffer && last[-1] == '0')
            --last;
        if (last > buffer && last[-1] == '.')
            --last;
        // A tiny negative value such as -0.00001 rounds to "-0.0000" and is stripped to "-0"; it
        // is written as plain 0.
        if (last - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
            out.append(' ').append('0');
        else
            out.append(' ').append(buffer, last - buffer);
    };
    const auto vec = [&](Vec3 v) {
        number(v.x);
        number(v.y);
        number(v.z);
    };
    out += "VOXTRA_WORLD 1\n";
    out += "background";
    vec(world.background);
    out += "\nfog";
    vec(world.fogColour);
    number(world.fogStart);
    number(world.fogEnd);
    out += '\n';
    for (const Bitmap &bitmap : world.bitmaps)
        out += "bitmap " + bitmap.name.toUtf8() + ' ' + bitmap.file.toUtf8() + '\n';
    // Group 0 is skipped because a loaded World already has it; a record for it would add a second
    // entry and shift the later indexes.
    for (std::size_t g = 1; g < world.groups.size(); ++g)
        out += "group " + world.groups[g].toUtf8() + '\n';
    for (const Polygon &polygon : world.polygons) {
        out += "polygon ";
        out += polygon.bitmap < 0 ? QByteArray("-") : world.bitmaps[polygon.bitmap].name.toUtf8();
        out += polygon.mirror ? " mirror " : " plain ";
        out +=
            world.groups[polygon.group].toUtf8() + ' ' + QByteArray::number(polygon.points.size());
        out += '\n';
        for (const Point &p : polygon.points) {
            out += 'p';
            vec(p.location);
            number(p.u);
            number(p.v);
            vec(p.brightness);
            out += '\n';
        }
    }

    if (!QDir().mkpath(folder.path()))
        throw cannotWrite(path);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing world file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw cannotWrite(path);
}

} // namespace scene
