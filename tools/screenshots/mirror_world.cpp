#include "builder.h"
#include "textures.h"
#include "worlds.h"

#include <algorithm>

namespace sdkgen {

namespace {

// The room spans x and z from -5 to 5 and is 3.6 high. The mirror hangs on
// the wall at z 5; the door is opposite, the painting on the left wall, the
// window on the right one.
constexpr float Half = 5, Height = 3.6f;

// A picture or panel hung flat on a wall, stretched once over its rectangle
// (top-left, top-right, bottom-right, bottom-left).
void hangFlat(WorldBuilder &b, Vec3 tl, Vec3 tr, Vec3 br, Vec3 bl, Vec3 facing, const Surface &s)
{
    b.addPatch({tl, tr, br, bl}, facing, s, 0.4f, true);
}

// A frame of four bars round a rectangle in the plane z = const or x = const;
// `out` points away from the wall.
void frame(WorldBuilder &b, Vec3 low, Vec3 high, float bar, Vec3 out, const Surface &s)
{
    const Vec3 depth = out * 0.06f;
    const bool alongX = out.x == 0; // the frame lies in a plane of constant z
    const auto box = [&](Vec3 a, Vec3 c) {
        const Vec3 lo{std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)};
        const Vec3 hi{std::max(a.x, c.x), std::max(a.y, c.y), std::max(a.z, c.z)};
        b.addBox(lo, hi, s, 0.5f);
    };
    if (alongX) {
        const float z0 = low.z, z1 = low.z + depth.z;
        box({low.x - bar, high.y, z0}, {high.x + bar, high.y + bar, z1});
        box({low.x - bar, low.y - bar, z0}, {high.x + bar, low.y, z1});
        box({low.x - bar, low.y, z0}, {low.x, high.y, z1});
        box({high.x, low.y, z0}, {high.x + bar, high.y, z1});
    } else {
        const float x0 = low.x, x1 = low.x + depth.x;
        box({x0, high.y, low.z - bar}, {x1, high.y + bar, high.z + bar});
        box({x0, low.y - bar, low.z - bar}, {x1, low.y, high.z + bar});
        box({x0, low.y, low.z - bar}, {x1, high.y, low.z});
        box({x0, low.y, high.z}, {x1, high.y, high.z + bar});
    }
}

} // namespace

scene::World buildMirrorWorld()
{
    WorldBuilder b(QStringLiteral("bitmaps"));
    Surface brick = surfaceOf(b.addBitmap(QStringLiteral("brick"), bricks(7)), 1.6f);
    Surface floor =
        surfaceOf(b.addBitmap(QStringLiteral("planks"), planks(17, QColor(150, 98, 58), 8)), 2.0f);
    Surface ceiling = surfaceOf(b.addBitmap(QStringLiteral("plaster"), plaster(19)), 3.0f);
    Surface gold = surfaceOf(b.addBitmap(QStringLiteral("gilding"), gilding()), 0.4f, true);
    Surface wood =
        surfaceOf(b.addBitmap(QStringLiteral("trim"), planks(29, QColor(70, 44, 26), 4)), 1.0f);
    Surface doorLeaf = surfaceOf(b.addBitmap(QStringLiteral("door"), door()), 1);
    Surface painting = surfaceOf(b.addBitmap(QStringLiteral("painting"), landscapePainting()), 1);
    Surface window = surfaceOf(b.addBitmap(QStringLiteral("window"), windowView()), 1);
    window.glows = true;
    window.glow = {1.2f, 1.2f, 1.2f};
    Surface carpet = surfaceOf(b.addBitmap(QStringLiteral("rug"), rug()), 1);
    Surface stone = surfaceOf(b.addBitmap(QStringLiteral("marble"), marble(43)), 0.8f, true);
    Surface lamp = surfaceOf(b.addBitmap(QStringLiteral("lamp"), lampGlow()), 0.7f);
    lamp.glows = true;
    lamp.glow = {1.3f, 1.25f, 1.15f};
    Surface cube = surfaceOf(b.addBitmap(QStringLiteral("logo"), logoFace()), 1);
    cube.glows = true;
    cube.glow = {1.15f, 1.1f, 1.05f};
    cube.group = b.addGroup(QStringLiteral("cube"));
    Surface glassSurface;
    glassSurface.mirror = true;
    glassSurface.glow = {0.10f, 0.12f, 0.14f};
    Surface white = ceiling;

    // Floor, ceiling and the four brick walls, and the skirting along them.
    const float s = Half, h = Height;
    b.addRectangle({-s, 0, -s}, {2 * s, 0, 0}, {0, 0, 2 * s}, {0, 1, 0}, floor);
    b.addRectangle({-s, h, -s}, {2 * s, 0, 0}, {0, 0, 2 * s}, {0, -1, 0}, ceiling, 0.7f);
    b.addRectangle({-s, 0, -s}, {0, 0, 2 * s}, {0, h, 0}, {1, 0, 0}, brick);
    b.addRectangle({s, 0, -s}, {0, 0, 2 * s}, {0, h, 0}, {-1, 0, 0}, brick);
    b.addRectangle({-s, 0, -s}, {2 * s, 0, 0}, {0, h, 0}, {0, 0, 1}, brick);
    b.addRectangle({-s, 0, s}, {2 * s, 0, 0}, {0, h, 0}, {0, 0, -1}, brick);
    const float k = 0.04f, kh = 0.14f;
    b.addBox({-s, 0, -s}, {-s + k, kh, s}, wood, 1.0f, 1 | 4);
    b.addBox({s - k, 0, -s}, {s, kh, s}, wood, 1.0f, 2 | 4);
    b.addBox({-s + k, 0, -s}, {s - k, kh, -s + k}, wood, 1.0f, 4 | 16);
    b.addBox({-s + k, 0, s - k}, {s - k, kh, s}, wood, 1.0f, 4 | 32);

    // The mirror in its gilded frame.
    const Vec3 mirrorLow{-2.2f, 0.5f, s - 0.04f}, mirrorHigh{2.2f, 3.0f, s - 0.04f};
    // One polygon: each mirror costs the renderer a pass of its own.
    b.addPolygon({{{mirrorLow.x, mirrorLow.y, mirrorLow.z}},
                  {{mirrorLow.x, mirrorHigh.y, mirrorLow.z}},
                  {{mirrorHigh.x, mirrorHigh.y, mirrorLow.z}},
                  {{mirrorHigh.x, mirrorLow.y, mirrorLow.z}}},
                 glassSurface);
    frame(b, {mirrorLow.x, mirrorLow.y, s}, {mirrorHigh.x, mirrorHigh.y, s}, 0.14f, {0, 0, -1},
          gold);

    // The door opposite, so that the mirror shows it.
    hangFlat(b, {2.4f, 2.3f, -s + 0.02f}, {1.2f, 2.3f, -s + 0.02f}, {1.2f, 0, -s + 0.02f},
             {2.4f, 0, -s + 0.02f}, {0, 0, 1}, doorLeaf);
    frame(b, {1.2f, 0.0f, -s}, {2.4f, 2.3f, -s}, 0.1f, {0, 0, 1}, wood);

    // The painting on the left wall, the window on the right one.
    hangFlat(b, {-s + 0.02f, 2.7f, -2.2f}, {-s + 0.02f, 2.7f, 0.8f}, {-s + 0.02f, 1.2f, 0.8f},
             {-s + 0.02f, 1.2f, -2.2f}, {1, 0, 0}, painting);
    frame(b, {-s, 1.2f, -2.2f}, {-s, 2.7f, 0.8f}, 0.12f, {1, 0, 0}, gold);
    hangFlat(b, {s - 0.02f, 2.6f, 1.2f}, {s - 0.02f, 2.6f, -1.2f}, {s - 0.02f, 1.0f, -1.2f},
             {s - 0.02f, 1.0f, 1.2f}, {-1, 0, 0}, window);
    frame(b, {s, 1.0f, -1.2f}, {s, 2.6f, 1.2f}, 0.1f, {-1, 0, 0}, white);

    // The rug, a marble pedestal with a block on it, and the ceiling lamp.
    hangFlat(b, {-2.0f, 0.006f, -3.0f}, {2.0f, 0.006f, -3.0f}, {2.0f, 0.006f, 1.0f},
             {-2.0f, 0.006f, 1.0f}, {0, 1, 0}, carpet);
    b.addBox({2.9f, 0, 2.9f}, {3.5f, 1.05f, 3.5f}, stone, 0.35f, 4);
    b.addBox({3.0f, 1.05f, 3.0f}, {3.4f, 1.35f, 3.4f}, gold, 0.2f, 4);
    b.addBox({-3.5f, 0, 2.9f}, {-2.9f, 1.05f, 3.5f}, stone, 0.35f, 4);
    b.addBox({-0.35f, h - 0.12f, -0.35f}, {0.35f, h, 0.35f}, lamp, 0.35f, 8);

    // The flying cube, built round its own middle; the demo moves it.
    b.addBox({-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f}, cube, 1.0f);
    for (std::size_t i = b.world().polygons.size() - 6; i < b.world().polygons.size(); ++i) {
        // Each face shows the whole initial once.
        auto &points = b.world().polygons[i].points;
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (std::size_t p = 0; p < points.size(); ++p) {
            points[p].u = uv[p][0];
            points[p].v = uv[p][1];
        }
    }

    const std::vector<Light> lights = {
        {{0, h - 0.35f, 0}, {3.4f, 3.1f, 2.7f}, 12, 0.3f},
        {{s - 0.6f, 1.8f, 0}, {1.5f, 1.7f, 2.0f}, 9, 0.6f},
        {{-3.2f, 2.8f, 3.2f}, {1.0f, 0.8f, 0.6f}, 6, 0.2f},
    };
    b.bake(lights, {0.16f, 0.15f, 0.15f});

    scene::World world = std::move(b.world());
    world.background = {0, 0, 0};
    return world;
}

} // namespace sdkgen
