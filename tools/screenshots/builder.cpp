/*
 * Collects a demo's polygons and then computes the light at each of their points. Rectangles and
 * boxes go through addPatch(), which cuts them into cells, and each cell ends in addPolygon(),
 * which stores the polygon, its surface and its normals at the same index of three vectors.
 * Bitmaps and groups come first, since a Surface refers to them by the returned index. bake()
 * comes last, because it lights only the points that exist when it runs. Light is stored per
 * point, so the cell size limits how fine a shadow can be.
 */
#include "builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace sdkgen {

using scene::Point;
using scene::Polygon;

// Returns the index to put in Surface::bitmap. Names are not compared, so adding one twice makes
// two entries with the same path.
int WorldBuilder::addBitmap(const QString &name, const QImage &image)
{
    m_world.bitmaps.push_back(
        scene::makeBitmap(name, QStringLiteral("%1/%2.bmp").arg(m_bitmapFolder, name), image));
    return int(m_world.bitmaps.size()) - 1;
}

int WorldBuilder::addGroup(const QString &name)
{
    m_world.groups.push_back(name);
    return int(m_world.groups.size()) - 1;
}

// Keeps m_world.polygons, m_surfaces and m_normals the same length. bake() uses one index for all
// three, so a polygon pushed directly through world() would break the pairing.
void WorldBuilder::addPolygon(std::vector<Point> points, const Surface &surface,
                              std::vector<Vec3> normals)
{
    Polygon polygon;
    polygon.bitmap = surface.bitmap;
    polygon.mirror = surface.mirror;
    polygon.group = surface.group;
    polygon.points = std::move(points);
    // Reads polygon.points because `points` has just been moved from.
    polygon.normal = scene::polygonNormal(polygon.points);
    // Covers the default empty list as well as one of the wrong length: every point then gets the
    // flat normal, so bake() can index normals by point without a check.
    if (normals.size() != polygon.points.size())
        normals.assign(polygon.points.size(), polygon.normal);
    m_world.polygons.push_back(std::move(polygon));
    m_surfaces.push_back(surface);
    m_normals.push_back(std::move(normals));
}

void WorldBuilder::addPatch(const std::array<Vec3, 4> &corners, Vec3 facing, const Surface &surface,
                            float cell, bool stretch)
{
    // Corner k carries the bitmap coordinates uv[k] wherever the reordering
    // below puts it.
    std::array<int, 4> order{0, 1, 2, 3};
    // A negative product means the corners run the wrong way round for `facing`. Swapping corners
    // 1 and 3 reverses the winding while corner 0 stays first.
    if (scene::dot(scene::cross(corners[1] - corners[0], corners[3] - corners[0]), facing) < 0)
        order = {0, 3, 2, 1};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vec3 c[4];
    float uv[4][2];
    for (int k = 0; k < 4; ++k) {
        c[k] = corners[order[k]];
        uv[k][0] = uvs[order[k]][0];
        uv[k][1] = uvs[order[k]][1];
    }
    // Sizes the grid by the longer of two opposite edges, so no cell exceeds the limit: 2.1 m at
    // 0.5 m gives 5 cells. The small subtraction keeps a quotient such as 4.00002 from becoming a
    // fifth cell, and the minimum of 1 covers very short edges. `cell` must be above zero.
    const auto cells = [cell](float a, float b) {
        return std::max(1, int(std::ceil(std::max(a, b) / cell - 1e-4f)));
    };
    const int na = cells(scene::length(c[1] - c[0]), scene::length(c[2] - c[3]));
    const int nb = cells(scene::length(c[3] - c[0]), scene::length(c[2] - c[1]));
    const float ax = std::abs(facing.x), ay = std::abs(facing.y), az = std::abs(facing.z);
    // Blends the four corners by grid position. Neighbouring cells compute a shared corner from
    // the same i and j, so they meet without gaps and bake() can reuse its light.
    const auto point = [&](int i, int j) {
        const float s = float(i) / na, t = float(j) / nb;
        const auto blend = [&](auto a, auto b, auto cc, auto d) {
            return (a * (1 - s) + b * s) * (1 - t) + (d * (1 - s) + cc * s) * t;
        };
        Point p;
        p.location = blend(c[0], c[1], c[2], c[3]);
        if (stretch) {
            p.u = blend(uv[0][0], uv[1][0], uv[2][0], uv[3][0]);
            p.v = blend(uv[0][1], uv[1][1], uv[2][1], uv[3][1]);
            return p;
        }
        // Converts metres to bitmap copies: position 3 with 2 metres per copy gives 1.5.
        const Vec3 q = (p.location + surface.uvOffset) * (1 / surface.metres);
        // Projects along the axis that `facing` follows most, so the bitmap is stretched least;
        // ties favour the floor and ceiling case. On walls v is -y, because v grows downwards in
        // the bitmap while y points up.
        if (ay >= ax && ay >= az) {
            p.u = q.x;
            p.v = q.z;
        } else if (ax >= az) {
            p.u = q.z;
            p.v = -q.y;
        } else {
            p.u = q.x;
            p.v = -q.y;
        }
        return p;
    };
    for (int j = 0; j < nb; ++j)
        for (int i = 0; i < na; ++i)
            addPolygon({point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)},
                       surface);
}

// The order of a and b does not affect which side is visible, since addPatch() turns the result
// towards `facing`.
void WorldBuilder::addRectangle(Vec3 origin, Vec3 a, Vec3 b, Vec3 facing, const Surface &surface,
                                float cell)
{
    addPatch({origin, origin + a, origin + a + b, origin + b}, facing, surface, cell);
}

// `low` must be the smaller corner on each axis, because the facings are fixed. Bits add up: a
// skip of 12 leaves out bottom and top.
void WorldBuilder::addBox(Vec3 low, Vec3 high, const Surface &surface, float cell, int skip)
{
    const Vec3 d = high - low;
    const Vec3 dx{d.x, 0, 0}, dy{0, d.y, 0}, dz{0, 0, d.z};
    if (!(skip & 1))
        addRectangle(low, dz, dy, {-1, 0, 0}, surface, cell);
    if (!(skip & 2))
        addRectangle({high.x, low.y, low.z}, dz, dy, {1, 0, 0}, surface, cell);
    if (!(skip & 4))
        addRectangle(low, dx, dz, {0, -1, 0}, surface, cell);
    if (!(skip & 8))
        addRectangle({low.x, high.y, low.z}, dx, dz, {0, 1, 0}, surface, cell);
    if (!(skip & 16))
        addRectangle(low, dx, dy, {0, 0, -1}, surface, cell);
    if (!(skip & 32))
        addRectangle({low.x, low.y, high.z}, dx, dy, {0, 0, 1}, surface, cell);
}

namespace {

// A shadow-casting polygon prepared for blocks(): its plane, as the points x with dot(normal, x)
// == distance, and a sphere that encloses it.
struct Caster {
    std::size_t polygon;
    Vec3 normal;
    float distance;
    Vec3 centre;
    float radius;
};

// Whether the open segment from p to q passes through the caster's polygon.
bool blocks(const Caster &c, const Polygon &polygon, Vec3 p, Vec3 q)
{
    const Vec3 d = q - p;
    // Distance from the caster's bounding sphere to the segment first: cheap
    // and it rejects nearly everything.
    const float len2 = scene::dot(d, d);
    // The position along the segment closest to the sphere's centre, clamped so that the ends
    // count as limits. p and q must differ, or len2 is zero.
    const float s = std::clamp(scene::dot(c.centre - p, d) / len2, 0.0f, 1.0f);
    const Vec3 nearest = p + d * s - c.centre;
    if (scene::dot(nearest, nearest) > c.radius * c.radius)
        return false;
    // Near zero the segment runs parallel to the plane, and dividing by it would give a
    // meaningless hit. The sign is not checked, so a polygon blocks light from both sides.
    const float denom = scene::dot(c.normal, d);
    if (std::abs(denom) < 1e-6f)
        return false;
    const float t = (c.distance - scene::dot(c.normal, p)) / denom;
    // Leaves out both ends, so a surface touching the lit point or the light itself casts no
    // shadow; on a 2 m segment that is 2 mm at each end.
    if (t <= 1e-3f || t >= 1 - 1e-3f)
        return false;
    const Vec3 hit = p + d * t;
    const auto &pts = polygon.points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec3 a = pts[i].location, b = pts[(i + 1) % pts.size()].location;
        // The hit must lie on the inner side of each edge, which works for convex polygons wound
        // to match the normal. The small tolerance keeps light from leaking through the seam
        // between two cells.
        if (scene::dot(scene::cross(b - a, hit - a), c.normal) < -1e-5f)
            return false;
    }
    return true;
}

} // namespace

namespace {

// Points that share a place and a normal get the same light; most points of
// a cut-up surface are shared by four cells.
struct PlaceKey {
    std::int64_t a, b;
    bool operator==(const PlaceKey &) const = default;
};
struct PlaceHash {
    std::size_t operator()(const PlaceKey &k) const
    {
        // Unsigned, so that the product wraps instead of overflowing.
        return std::hash<std::uint64_t>()(std::uint64_t(k.a) * 1000003u ^ std::uint64_t(k.b));
    }
};
PlaceKey placeKey(Vec3 p, Vec3 n)
{
    // Rounds to thousandths and keeps 20 bits, so three values fill 60 bits without overlapping.
    // 1.2341 and 1.2344 both become 1234. Negative values wrap, and places stay distinct while the
    // world spans less than 1048.576 m per axis.
    const auto q = [](float v, float unit) {
        return std::int64_t(std::llround(v / unit)) & 0xfffff;
    };
    return {q(p.x, 1e-3f) | q(p.y, 1e-3f) << 20 | q(p.z, 1e-3f) << 40,
            q(n.x, 1e-3f) | q(n.y, 1e-3f) << 20 | q(n.z, 1e-3f) << 40};
}

} // namespace

// Assigns brightness rather than adding to it, so it can be run again with other lights.
void WorldBuilder::bake(const std::vector<Light> &lights, Vec3 ambient)
{
    std::vector<Caster> casters;
    for (std::size_t i = 0; i < m_world.polygons.size(); ++i) {
        if (!m_surfaces[i].castsShadow)
            continue;
        const Polygon &polygon = m_world.polygons[i];
        Vec3 centre;
        for (const Point &p : polygon.points)
            centre = centre + p.location;
        centre = centre * (1.0f / float(polygon.points.size()));
        float radius = 0;
        // The centre is the average of the points, so the radius must reach the farthest one for
        // the sphere to enclose the polygon.
        for (const Point &p : polygon.points)
            radius = std::max(radius, scene::length(p.location - centre));
        casters.push_back({i, polygon.normal,
                           scene::dot(polygon.normal, polygon.points.front().location), centre,
                           radius + 1e-3f});
    }
    // Only casters within a light's reach can shade what it lights.
    std::vector<std::vector<const Caster *>> near(lights.size());
    // Takes pointers into `casters`, which must therefore not grow after this.
    for (std::size_t l = 0; l < lights.size(); ++l)
        for (const Caster &c : casters)
            if (scene::length(c.centre - lights[l].location) < lights[l].reach + c.radius)
                near[l].push_back(&c);

    const auto lightAt = [&](Vec3 location, Vec3 n) {
        // Lifts the point 1 cm off its surface, so that the surface and its neighbours in the same
        // plane do not shade it.
        const Vec3 p = location + n * 0.01f;
        Vec3 sum = ambient;
        for (std::size_t l = 0; l < lights.size(); ++l) {
            const Light &light = lights[l];
            const Vec3 toLight = light.location - p;
            const float dist = scene::length(toLight);
            if (dist >= light.reach || dist < 1e-4f)
                continue;
            // The cosine of the angle to the light; at zero or below the light is behind the
            // surface.
            const float facing = scene::dot(n, toLight) / dist;
            if (facing <= 0)
                continue;
            // Five samples over the light's disc give soft shadow edges.
            const Vec3 side = scene::normalized(scene::cross(
                toLight, std::abs(toLight.y) < 0.9f * dist ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
            const Vec3 up = scene::normalized(scene::cross(side, toLight));
            const Vec3 samples[5] = {light.location, light.location + side * light.size,
                                     light.location - side * light.size,
                                     light.location + up * light.size,
                                     light.location - up * light.size};
            int lit = 0;
            for (const Vec3 &s : samples) {
                bool shadowed = false;
                for (const Caster *c : near[l]) {
                    if (blocks(*c, m_world.polygons[c->polygon], p, s)) {
                        shadowed = true;
                        break;
                    }
                }
                lit += shadowed ? 0 : 1;
            }
            if (lit == 0)
                continue;
            // Falls smoothly to zero at the light's reach, leaving no visible rim. At 2 m with a
            // reach of 4, fade is 0.75; facing the light with all samples lit, strength is 0.5625
            // / 2.2, about 0.256. Three lit samples of five would leave 60 % of that.
            const float fade = 1 - (dist / light.reach) * (dist / light.reach);
            const float strength = facing * fade * fade / (1 + 0.3f * dist * dist) * (lit / 5.0f);
            sum = sum + light.colour * strength;
        }
        return sum;
    };

    std::unordered_map<PlaceKey, Vec3, PlaceHash> known;
    for (std::size_t i = 0; i < m_world.polygons.size(); ++i) {
        Polygon &polygon = m_world.polygons[i];
        const Surface &surface = m_surfaces[i];
        for (std::size_t k = 0; k < polygon.points.size(); ++k) {
            Point &point = polygon.points[k];
            // A mirror also takes `glow` unlit, which is full white unless the surface sets
            // another.
            if (surface.glows || surface.mirror) {
                point.brightness = surface.glow;
                continue;
            }
            const Vec3 n = m_normals[i][k];
            // Looks up and inserts in one step, so lightAt() runs once per place and normal. Where
            // a wall meets a floor the normals differ, and each side gets its own entry.
            const auto [slot, fresh] = known.try_emplace(placeKey(point.location, n));
            if (fresh)
                slot->second = lightAt(point.location, n);
            point.brightness = slot->second;
        }
    }
}

} // namespace sdkgen
