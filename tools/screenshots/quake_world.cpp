#include "builder.h"
#include "textures.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sdkgen {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// The corridor runs from z 0 to 14 (4 wide, 4 high); the arch wall stands
// from z 14 to 14.8 with an opening 3 wide under a round arch; the hall
// beyond is 14 wide, 7 high and reaches z 32.
constexpr float CorridorHalfWidth = 2, CorridorHeight = 4, CorridorEnd = 14;
constexpr float ArchDepth = 0.8f, ArchHalfWidth = 1.5f, ArchSpring = 2.3f;
constexpr float HallHalfWidth = 7, HallHeight = 7, HallEnd = 32;
constexpr int ArchSegments = 16;

// A point of the arch's curve, segment i of ArchSegments, left to right.
Vec3 archPoint(int i, float z)
{
    const float a = Pi - Pi * float(i) / ArchSegments;
    return {ArchHalfWidth * std::cos(a), ArchSpring + ArchHalfWidth * std::sin(a), z};
}

// One face of the arch wall: the wall's rectangle with the arched opening cut
// out, as two side pieces and vertical slices above the curve.
void archFace(WorldBuilder &b, float z, float halfWidth, float height, Vec3 facing,
              const Surface &s)
{
    b.addRectangle({-halfWidth, 0, z}, {halfWidth - ArchHalfWidth, 0, 0}, {0, height, 0}, facing,
                   s);
    b.addRectangle({ArchHalfWidth, 0, z}, {halfWidth - ArchHalfWidth, 0, 0}, {0, height, 0}, facing,
                   s);
    for (int i = 0; i < ArchSegments; ++i) {
        const Vec3 p = archPoint(i, z), q = archPoint(i + 1, z);
        b.addPatch({p, q, Vec3{q.x, height, z}, Vec3{p.x, height, z}}, facing, s);
    }
}

void lantern(WorldBuilder &b, Vec3 centre, const Surface &glass, const Surface &iron)
{
    const Vec3 half{0.12f, 0.17f, 0.12f};
    Surface g = glass;
    g.uvOffset = Vec3{0, 0, 0} - (centre - half);
    g.metres = 0.24f;
    b.addBox(centre - half, centre + half, g, 1.0f);
    b.addBox(centre + Vec3{-0.15f, half.y, -0.15f}, centre + Vec3{0.15f, half.y + 0.06f, 0.15f},
             iron, 1.0f);
    b.addBox(centre + Vec3{-0.08f, -half.y - 0.05f, -0.08f}, centre + Vec3{0.08f, -half.y, 0.08f},
             iron, 1.0f);
}

// The riveted iron column: a shaft of `sides` faces with smooth normals.
void column(WorldBuilder &b, Vec3 foot, float radius, float height, const Surface &s)
{
    constexpr int Sides = 20;
    constexpr int Rings = 12;
    for (int i = 0; i < Sides; ++i) {
        const float a0 = 2 * Pi * float(i) / Sides, a1 = 2 * Pi * float(i + 1) / Sides;
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        for (int j = 0; j < Rings; ++j) {
            const float y0 = height * float(j) / Rings, y1 = height * float(j + 1) / Rings;
            const auto point = [&](Vec3 n, float y, float around) {
                scene::Point p;
                p.location = foot + n * radius + Vec3{0, y, 0};
                p.u = around * 3; // three plates round the column
                p.v = -(foot.y + y) / s.metres;
                return p;
            };
            const float u0 = float(i) / Sides, u1 = float(i + 1) / Sides;
            // Seen from outside: up the column, then round toward +angle.
            b.addPolygon(
                {point(n0, y0, u0), point(n0, y1, u0), point(n1, y1, u1), point(n1, y0, u1)}, s,
                {n0, n0, n1, n1});
        }
    }
}

} // namespace

scene::World buildQuakeWorld()
{
    WorldBuilder b(QStringLiteral("../bitmaps"));
    Surface wall =
        surfaceOf(b.addBitmap(QStringLiteral("wallstone"),
                              stoneBlocks(11, QColor(132, 116, 96), QColor(46, 40, 34), 4)),
                  2.5f);
    Surface floor = surfaceOf(b.addBitmap(QStringLiteral("flagstone"), flagstones(5)), 2.6f);
    Surface ceiling =
        surfaceOf(b.addBitmap(QStringLiteral("ceiling"),
                              stoneBlocks(23, QColor(96, 88, 80), QColor(30, 28, 26), 4)),
                  2.0f);
    Surface arch =
        surfaceOf(b.addBitmap(QStringLiteral("archstone"),
                              stoneBlocks(37, QColor(164, 142, 108), QColor(60, 50, 40), 3)),
                  1.8f, true);
    Surface iron = surfaceOf(b.addBitmap(QStringLiteral("iron"), rivetedIron(3)), 2.0f, true);
    Surface beam =
        surfaceOf(b.addBitmap(QStringLiteral("beam"), planks(13, QColor(84, 56, 34), 2)), 1.2f);
    Surface glass = surfaceOf(b.addBitmap(QStringLiteral("lantern"), lanternGlass()), 0.24f);
    glass.glows = true;
    glass.glow = {1.25f, 1.15f, 1.0f};
    Surface cage = iron;
    cage.castsShadow = false;

    // The corridor.
    const float w = CorridorHalfWidth, h = CorridorHeight, e = CorridorEnd;
    b.addRectangle({-w, 0, 0}, {2 * w, 0, 0}, {0, 0, e}, {0, 1, 0}, floor);
    b.addRectangle({-w, h, 0}, {2 * w, 0, 0}, {0, 0, e}, {0, -1, 0}, ceiling);
    b.addRectangle({-w, 0, 0}, {0, 0, e}, {0, h, 0}, {1, 0, 0}, wall);
    b.addRectangle({w, 0, 0}, {0, 0, e}, {0, h, 0}, {-1, 0, 0}, wall);
    b.addRectangle({-w, 0, 0}, {2 * w, 0, 0}, {0, h, 0}, {0, 0, 1}, wall);
    for (float z : {2.2f, 5.6f, 9.0f, 12.4f})
        b.addBox({-w, h - 0.32f, z - 0.16f}, {w, h, z + 0.16f}, beam, 0.5f, 1 | 2 | 8);

    // The arch wall, its two faces and the underside of the opening.
    const float front = e, back = e + ArchDepth;
    archFace(b, front, w, h, {0, 0, -1}, arch);
    archFace(b, back, HallHalfWidth, HallHeight, {0, 0, 1}, arch);
    b.addRectangle({-ArchHalfWidth, 0, front}, {0, 0, ArchDepth}, {0, ArchSpring, 0}, {1, 0, 0},
                   arch);
    b.addRectangle({ArchHalfWidth, 0, front}, {0, 0, ArchDepth}, {0, ArchSpring, 0}, {-1, 0, 0},
                   arch);
    for (int i = 0; i < ArchSegments; ++i) {
        const Vec3 p = archPoint(i, front), q = archPoint(i + 1, front);
        const Vec3 middle = (p + q) * 0.5f;
        b.addPatch({p, q, q + Vec3{0, 0, ArchDepth}, p + Vec3{0, 0, ArchDepth}},
                   Vec3{0, ArchSpring, 0} - Vec3{middle.x, middle.y, 0}, arch);
    }

    // The floor under the arch, between the corridor's and the hall's.
    b.addRectangle({-ArchHalfWidth, 0, front}, {2 * ArchHalfWidth, 0, 0}, {0, 0, ArchDepth},
                   {0, 1, 0}, floor);

    // The hall.
    const float hw = HallHalfWidth, hh = HallHeight, he = HallEnd;
    b.addRectangle({-hw, 0, back}, {2 * hw, 0, 0}, {0, 0, he - back}, {0, 1, 0}, floor);
    b.addRectangle({-hw, hh, back}, {2 * hw, 0, 0}, {0, 0, he - back}, {0, -1, 0}, ceiling, 0.7f);
    b.addRectangle({-hw, 0, back}, {0, 0, he - back}, {0, hh, 0}, {1, 0, 0}, wall);
    b.addRectangle({hw, 0, back}, {0, 0, he - back}, {0, hh, 0}, {-1, 0, 0}, wall);
    b.addRectangle({-hw, 0, he}, {2 * hw, 0, 0}, {0, hh, 0}, {0, 0, -1}, wall);
    Surface plinth = arch;
    plinth.castsShadow = false;
    b.addBox({-hw, 0, back}, {-hw + 0.18f, 0.45f, he}, plinth, 0.5f, 1 | 4);
    b.addBox({hw - 0.18f, 0, back}, {hw, 0.45f, he}, plinth, 0.5f, 2 | 4);

    // The dais at the far end, its step, and the altar with the great lantern.
    b.addBox({-hw + 0.18f, 0, 27.4f}, {hw - 0.18f, 0.22f, 28.0f}, arch, 0.5f, 1 | 2 | 4 | 32);
    b.addBox({-hw + 0.18f, 0, 28.0f}, {hw - 0.18f, 0.45f, he}, arch, 0.5f, 1 | 2 | 4 | 32);
    b.addBox({-0.7f, 0.45f, 30.1f}, {0.7f, 1.35f, 30.9f}, arch, 0.4f, 4);
    lantern(b, {0, 1.55f, 30.5f}, glass, cage);

    // The riveted pillar on its stone base, under its capital.
    b.addBox({-0.9f, 0, 22.1f}, {0.9f, 0.6f, 23.9f}, arch, 0.45f, 4);
    column(b, {0, 0.6f, 23}, 0.55f, 5.7f, iron);
    b.addBox({-0.85f, 6.3f, 22.15f}, {0.85f, hh, 23.85f}, arch, 0.45f, 8);

    // Lanterns on brackets along the walls.
    std::vector<Light> lights;
    // `wall` is where the lantern's arm meets the wall.
    const auto hang = [&](Vec3 at, Vec3 wall, Vec3 colour, float reach) {
        lantern(b, at, glass, cage);
        const Vec3 arm = at + Vec3{0, 0.1f, 0};
        const Vec3 to{wall.x, arm.y, wall.z};
        const Vec3 thick{0.025f, 0.025f, 0.025f};
        b.addBox(Vec3{std::min(arm.x, to.x), arm.y, std::min(arm.z, to.z)} - thick,
                 Vec3{std::max(arm.x, to.x), arm.y, std::max(arm.z, to.z)} + thick, cage, 1.0f);
        lights.push_back({at, colour, reach, 0.12f});
    };
    for (float z : {3.9f, 10.1f}) {
        hang({-w + 0.2f, 2.55f, z}, {-w, 0, z}, {2.6f, 1.75f, 0.95f}, 9);
        hang({w - 0.2f, 2.55f, z}, {w, 0, z}, {2.6f, 1.75f, 0.95f}, 9);
    }
    for (float z : {18.5f, 26.5f}) {
        hang({-hw + 0.25f, 3.1f, z}, {-hw, 0, z}, {3.6f, 2.3f, 1.2f}, 12);
        hang({hw - 0.25f, 3.1f, z}, {hw, 0, z}, {3.6f, 2.3f, 1.2f}, 12);
    }
    hang({-3.6f, 3.3f, back + 0.25f}, {-3.6f, 0, back}, {2.4f, 1.6f, 0.9f}, 9);
    hang({3.6f, 3.3f, back + 0.25f}, {3.6f, 0, back}, {2.4f, 1.6f, 0.9f}, 9);
    lights.push_back({{0, 1.9f, 30.5f}, {5.0f, 3.0f, 1.4f}, 15, 0.2f});

    b.bake(lights, {0.1f, 0.1f, 0.12f});

    scene::World world = std::move(b.world());
    world.background = {0.02f, 0.018f, 0.016f};
    world.fogColour = {0.045f, 0.036f, 0.03f};
    world.fogStart = 7;
    world.fogEnd = 42;
    return world;
}

} // namespace sdkgen
