// A demo's world: polygons made of points (location, brightness, bitmap
// coordinates), the bitmaps that cover them, and the world file that holds both.
#pragma once

#include <QImage>
#include <QString>

#include <cmath>
#include <vector>

namespace scene {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a)
{
    return a * s;
}
inline Vec3 mul(Vec3 a, Vec3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a)
{
    return std::sqrt(dot(a, a));
}
inline Vec3 normalized(Vec3 a)
{
    const float l = length(a);
    return l > 0 ? a * (1 / l) : a;
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t)
{
    return a + (b - a) * t;
}

// A corner of a polygon. Bitmap coordinates count in bitmap widths and
// heights (1 = once across), so bitmaps repeat over large polygons.
// Brightness multiplies the bitmap's colour per channel; 1 shows it as drawn.
struct Point {
    Vec3 location;
    float u = 0, v = 0;
    Vec3 brightness{1, 1, 1};
};

// A convex polygon. Its points run so that cross(p1 - p0, p2 - p0) points to
// the side that shows; from behind it is not drawn. A mirror shows what its
// plane reflects instead of a bitmap.
struct Polygon {
    int bitmap = -1;
    bool mirror = false;
    int group = 0; // 0 is the fixed world; other groups move as a whole
    std::vector<Point> points;
    Vec3 normal; // derived from the points when the world is read
};

// A bitmap and its smaller copies, each half the size of the one before,
// down to 1 x 1. Sizes are powers of two.
struct Bitmap {
    QString name;
    QString file; // relative to the world file's folder
    std::vector<QImage> levels;
};

struct World {
    std::vector<Bitmap> bitmaps;
    std::vector<QString> groups{QStringLiteral("world")};
    std::vector<Polygon> polygons;
    Vec3 background{0, 0, 0};
    // Fog fades to its colour between two distances from the camera.
    Vec3 fogColour{0, 0, 0};
    float fogStart = 1e9f, fogEnd = 2e9f;

    int bitmapIndex(const QString &name) const;
    int groupIndex(const QString &name) const;
};

// The unit normal of the polygon's front side (the direction of
// cross(p1 - p0, p2 - p0)), by Newell's method, which stays robust when the
// first points are nearly collinear.
Vec3 polygonNormal(const std::vector<Point> &points);

// The bitmap with its smaller copies; the image must have power-of-two sides.
Bitmap makeBitmap(const QString &name, const QString &file, const QImage &image);

// Reads a world file and the bitmaps it names. Throws std::runtime_error whose
// text names the file that could not be read.
World loadWorld(const QString &path);

// Writes the world file and every bitmap (as BMP) beside it, creating folders.
// Throws std::runtime_error naming the file that could not be written.
void saveWorld(const World &world, const QString &path);

} // namespace scene
