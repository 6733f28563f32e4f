// Building a demo's world: rectangles and boxes cut into small cells, and the
// brightness of every point baked from the world's lights, with shadows.
#pragma once

#include "common/world.h"

#include <QImage>

#include <array>
#include <vector>

namespace sdkgen {

using scene::Vec3;

struct Light {
    Vec3 location;
    Vec3 colour;        // at one metre
    float reach;        // no light beyond this distance
    float size = 0.15f; // radius, for soft shadow edges
};

// What a surface is made of: its bitmap, how many metres one copy of the
// bitmap covers, and whether it casts shadows or glows by itself.
struct Surface {
    int bitmap = -1;
    float metres = 1;
    bool castsShadow = false;
    bool glows = false; // keeps `glow` as its brightness instead of being lit
    Vec3 glow{1, 1, 1};
    bool mirror = false;
    int group = 0;
    Vec3 uvOffset; // shifts the bitmap (in metres), to vary repeats
};

// A plain surface of one bitmap.
inline Surface surfaceOf(int bitmap, float metres, bool castsShadow = false)
{
    Surface s;
    s.bitmap = bitmap;
    s.metres = metres;
    s.castsShadow = castsShadow;
    return s;
}

class WorldBuilder {
public:
    // Bitmaps are stored as bitmapFolder/NAME.bmp, relative to the world file.
    explicit WorldBuilder(QString bitmapFolder)
        : m_bitmapFolder(std::move(bitmapFolder))
    {
    }

    int addBitmap(const QString &name, const QImage &image);
    int addGroup(const QString &name);

    // A polygon with explicit bitmap coordinates and, optionally, a normal per
    // point for lighting (a curved surface); otherwise the flat normal is used.
    void addPolygon(std::vector<scene::Point> points, const Surface &surface,
                    std::vector<Vec3> normals = {});

    // A flat convex quadrilateral (corners in order round it), turned to face
    // `facing` and cut into cells no larger than `cell` metres. Bitmap
    // coordinates follow the world position, so neighbouring patches continue
    // each other's pattern; with `stretch` the bitmap covers the quadrilateral
    // once instead, its top-left at corners[0] and its top-right at corners[1].
    void addPatch(const std::array<Vec3, 4> &corners, Vec3 facing, const Surface &surface,
                  float cell = 0.5f, bool stretch = false);

    // The rectangle origin, +a, +a+b, +b, as a patch.
    void addRectangle(Vec3 origin, Vec3 a, Vec3 b, Vec3 facing, const Surface &surface,
                      float cell = 0.5f);

    // The outer faces of the box between two corners; `skip` omits faces by
    // bit: 1 -x, 2 +x, 4 bottom, 8 top, 16 -z, 32 +z.
    void addBox(Vec3 low, Vec3 high, const Surface &surface, float cell = 0.5f, int skip = 0);

    // Bakes every point's brightness: ambient light plus each light that
    // reaches it, dimmed where a shadow-casting surface stands in between.
    void bake(const std::vector<Light> &lights, Vec3 ambient);

    scene::World &world() { return m_world; }

private:
    QString m_bitmapFolder;
    scene::World m_world;
    std::vector<Surface> m_surfaces;          // per polygon
    std::vector<std::vector<Vec3>> m_normals; // per polygon, per point
};

} // namespace sdkgen
