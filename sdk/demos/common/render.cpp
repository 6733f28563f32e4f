/*
 * Draws a world of textured polygons into a 32-bit image on the CPU, in two stages. render() first
 * draws the polygons as placed, leaving inverse depths in m_depth and mirror ids in m_mask; then,
 * for mirrors whose id is still in the mask, it draws the world again, reflected, into just those
 * pixels. Both stages go through drawPolygon(), which culls, clips and projects, and
 * fillTriangle(), which interpolates, textures and fogs; a Pass tells them how the stages differ.
 * The camera, fog and frame members are set at the start of render() and must be in place before
 * either is called.
 */
#include "common/render.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {
// Must stay above zero: points are divided by their z after clipping against it.
constexpr float NearPlane = 0.05f;
// How much of the light a mirror sends back, per channel: a slightly cool glass.
constexpr Vec3 MirrorTint{0.84f, 0.88f, 0.9f};
} // namespace

Camera Camera::lookingAt(Vec3 location, Vec3 target, float fieldOfView)
{
    const Vec3 d = target - location;
    Camera camera;
    camera.location = location;
    // Yaw 0 looks along +z and grows towards +x, pitch grows upwards, as render() builds its
    // forward vector. A target straight along +x gives yaw pi/2 and pitch 0.
    camera.yaw = std::atan2(d.x, d.z);
    camera.pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    camera.fieldOfView = fieldOfView;
    return camera;
}

Placement Placement::turning(float yaw, float tilt, float roll, Vec3 offset)
{
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float ct = std::cos(tilt), st = std::sin(tilt);
    const float cr = std::cos(roll), sr = std::sin(roll);
    // Rows of Ry * Rx * Rz (roll first, then tilt, then yaw).
    Placement p;
    p.row0 = {cy * cr + sy * st * sr, -cy * sr + sy * st * cr, sy * ct};
    p.row1 = {ct * sr, ct * cr, -st};
    p.row2 = {-sy * cr + cy * st * sr, sy * sr + cy * st * cr, cy * ct};
    p.offset = offset;
    return p;
}

// The defaults describe the direct pass; render() overrides them for each mirror.
struct Renderer::Pass {
    std::uint8_t requiredMask = 0; // draw only where the mask holds this value (0: anywhere)
    bool writesMask = true;
    bool clips = false; // keep only what lies behind the plane dot(clipNormal, p) = clipDistance
    Vec3 clipNormal;
    float clipDistance = 0;
    Vec3 tint{1, 1, 1};
};

namespace {

// Sutherland-Hodgman: keeps the part of a convex loop where distance(p) >= 0.
template <typename Distance>
void clipLoop(std::vector<Point> &loop, std::vector<Point> &scratch, Distance distance)
{
    scratch.clear();
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = loop[i];
        const Point &b = loop[(i + 1) % n];
        const float da = distance(a.location), db = distance(b.location);
        if (da >= 0)
            scratch.push_back(a);
        // The ends lie on different sides, so da - db cannot be zero and t stays within 0 and 1:
        // distances 3 and -1 cross at t = 0.75.
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            Point p;
            p.location = lerp(a.location, b.location, t);
            p.u = a.u + (b.u - a.u) * t;
            p.v = a.v + (b.v - a.v) * t;
            p.brightness = lerp(a.brightness, b.brightness, t);
            scratch.push_back(p);
        }
    }
    // The result may have fewer than three points, or none, so callers check the size before going
    // on.
    loop.swap(scratch);
}

inline std::uint32_t channelBlend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                                  std::uint32_t p11, int fx, int fy, int shift)
{
    const int c00 = (p00 >> shift) & 0xff, c10 = (p10 >> shift) & 0xff;
    const int c01 = (p01 >> shift) & 0xff, c11 = (p11 >> shift) & 0xff;
    // fx and fy are weights in 256ths, so the two blends scale by 65536, which the final shift
    // removes. With 100 and 200 in both rows and fx = 64, each row gives 32000 and the result is
    // 125.
    const int top = c00 * (256 - fx) + c10 * fx;
    const int bottom = c01 * (256 - fx) + c11 * fx;
    return std::uint32_t((top * (256 - fy) + bottom * fy) >> 16);
}

// Bilinear sample of a repeating texture; u and v count in texture widths.
inline void sample(const Renderer::Texture &t, float u, float v, float &r, float &g, float &b)
{
    // Texel centres lie at half positions; the shift makes u = 0.5 / width hit texel 0 exactly.
    const float fu = u * float(t.width) - 0.5f;
    const float fv = v * float(t.height) - 0.5f;
    // floor rather than a cast keeps the fractions positive left of zero: -0.25 becomes texel -1
    // with fx = 192.
    const float flu = std::floor(fu), flv = std::floor(fv);
    const int iu = int(flu), iv = int(flv);
    const int fx = int((fu - flu) * 256.0f), fy = int((fv - flv) * 256.0f);
    // The masks wrap only if width and height are powers of two; then -1 becomes the last texel.
    const int x0 = iu & (t.width - 1), x1 = (iu + 1) & (t.width - 1);
    const int y0 = iv & (t.height - 1), y1 = (iv + 1) & (t.height - 1);
    const std::uint32_t *row0 = t.bits + std::ptrdiff_t(y0) * t.stride;
    const std::uint32_t *row1 = t.bits + std::ptrdiff_t(y1) * t.stride;
    const std::uint32_t p00 = row0[x0], p10 = row0[x1], p01 = row1[x0], p11 = row1[x1];
    r = float(channelBlend(p00, p10, p01, p11, fx, fy, 16));
    g = float(channelBlend(p00, p10, p01, p11, fx, fy, 8));
    b = float(channelBlend(p00, p10, p01, p11, fx, fy, 0));
}

inline std::uint32_t toPixel(float r, float g, float b)
{
    // Clamped before the conversion, since a float outside the integer's range has no defined
    // result.
    const auto c = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 255.0f)); };
    return 0xff000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

Vec3 reflect(Vec3 p, Vec3 n, float d)
{
    // n must have unit length. For the plane y = 2, a point at y = 5 moves by twice its distance
    // of 3, to y = -1.
    return p - n * (2 * (dot(n, p) - d));
}

} // namespace

void Renderer::render(const World &world, const Camera &camera, QImage &frame,
                      const std::vector<Placement> &placements)
{
    // fillTriangle() writes whole 32-bit pixels straight into the scan lines.
    if (frame.format() != QImage::Format_RGB32)
        frame = frame.convertToFormat(QImage::Format_RGB32);
    m_frame = &frame;
    const int w = frame.width(), h = frame.height();
    // The depth buffer holds 1/z, so 0 means infinitely far and larger values are nearer.
    m_depth.assign(std::size_t(w) * h, 0.0f);
    m_mask.assign(std::size_t(w) * h, 0);
    frame.fill(
        toPixel(world.background.x * 255, world.background.y * 255, world.background.z * 255));

    const float cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
    const float cy = std::cos(camera.yaw), sy = std::sin(camera.yaw);
    m_eye = camera.location;
    m_forward = {sy * cp, sp, cy * cp};
    m_right = {cy, 0, -sy};
    m_up = cross(m_forward, m_right);
    m_centreX = w * 0.5f;
    m_centreY = h * 0.5f;
    // The field of view is the horizontal one. At 640 pixels and pi/2 the focal length is 320, so
    // a point with x = z lands on the right border.
    m_focal = m_centreX / std::tan(camera.fieldOfView * 0.5f);
    m_fogColour = world.fogColour * 255.0f;
    m_fogStart = world.fogStart;
    // A fog range that is empty or reversed gives scale 0, which turns the fog off.
    m_fogScale = world.fogEnd > world.fogStart ? 1.0f / (world.fogEnd - world.fogStart) : 0.0f;

    // The points of every polygon where its group stands now.
    std::vector<std::vector<Point>> placed(world.polygons.size());
    std::vector<Vec3> normals(world.polygons.size());
    for (std::size_t i = 0; i < world.polygons.size(); ++i) {
        const Polygon &polygon = world.polygons[i];
        placed[i] = polygon.points;
        normals[i] = polygon.normal;
        // Group 0 stays where the world has it, as does a group without a placement.
        if (polygon.group > 0 && std::size_t(polygon.group) < placements.size()) {
            const Placement &p = placements[polygon.group];
            for (Point &point : placed[i])
                point.location = p.placed(point.location);
            normals[i] = p.turned(polygon.normal);
        }
    }

    const Pass direct;
    std::vector<std::size_t> mirrors;
    for (std::size_t i = 0; i < world.polygons.size(); ++i) {
        if (world.polygons[i].mirror)
            mirrors.push_back(i);
        // Mirrors are drawn here like other polygons and leave their id in the mask; a nearer
        // polygon that is no mirror puts 0 back. Pixels that no reflected polygon covers later
        // keep the mirror's own colour.
        drawPolygon(world, world.polygons[i], placed[i], normals[i], direct);
    }

    // Each mirror seen shows the world reflected in its plane, drawn only
    // where the mirror itself is the nearest surface.
    for (std::size_t k = 0; k < mirrors.size() && k < 255; ++k) {
        const std::uint8_t id = std::uint8_t(k + 1);
        if (std::find(m_mask.begin(), m_mask.end(), id) == m_mask.end())
            continue;
        const Vec3 n = normals[mirrors[k]];
        const float d = dot(n, placed[mirrors[k]].front().location);
        // Reflected surfaces lie behind the mirror, so its own depth would reject them all.
        for (std::size_t i = 0; i < m_mask.size(); ++i)
            if (m_mask[i] == id)
                m_depth[i] = 0;
        Pass mirrored;
        mirrored.requiredMask = id;
        // The id has to survive the whole pass, or the first reflected polygon would shut out
        // nearer ones drawn after it.
        mirrored.writesMask = false;
        // Things in front of the mirror reflect to behind its plane and are kept; things behind it
        // would land in front and are cut away.
        mirrored.clips = true;
        mirrored.clipNormal = n;
        mirrored.clipDistance = d;
        mirrored.tint = MirrorTint;
        std::vector<Point> points;
        for (std::size_t i = 0; i < world.polygons.size(); ++i) {
            if (world.polygons[i].mirror)
                continue;
            points = placed[i];
            for (Point &point : points)
                point.location = reflect(point.location, n, d);
            // A direction is reflected without the plane's distance. Reflection also reverses the
            // order of the points, which does no harm: culling goes by the normal, and
            // fillTriangle() takes either winding.
            const Vec3 rn = normals[i] - n * (2 * dot(n, normals[i]));
            drawPolygon(world, world.polygons[i], points, rn, mirrored);
        }
    }
    m_frame = nullptr;
}

void Renderer::drawPolygon(const World &world, const Polygon &polygon,
                           const std::vector<Point> &points, Vec3 normal, const Pass &pass)
{
    if (points.size() < 3 || dot(normal, m_eye - points.front().location) <= 0)
        return; // seen from behind

    // Kept between calls to reuse their storage; the contents are replaced each time.
    thread_local std::vector<Point> loop, scratch;
    loop = points;
    // The mirror plane is given in world coordinates, so this cut comes before the move into the
    // camera's frame.
    if (pass.clips) {
        clipLoop(loop, scratch,
                 [&](Vec3 p) { return pass.clipDistance - dot(pass.clipNormal, p); });
        if (loop.size() < 3)
            return;
    }
    // Into the camera's frame: x right, y up, z ahead.
    for (Point &p : loop) {
        const Vec3 d = p.location - m_eye;
        p.location = {dot(d, m_right), dot(d, m_up), dot(d, m_forward)};
    }
    clipLoop(loop, scratch, [](Vec3 p) { return p.z - NearPlane; });
    if (loop.size() < 3)
        return;

    thread_local std::vector<ScreenPoint> screen;
    screen.clear();
    for (const Point &p : loop) {
        // Attributes divided by z change linearly across the screen, the attributes themselves do
        // not; fillTriangle() divides by the interpolated 1/z to get them back.
        const float iz = 1.0f / p.location.z;
        // Fog goes by distance from the eye, not by z. From 10 to 30, a point 15 away gets 0.25.
        const float fog = std::clamp((length(p.location) - m_fogStart) * m_fogScale, 0.0f, 1.0f);
        screen.push_back({m_centreX + m_focal * p.location.x * iz,
                          m_centreY - m_focal * p.location.y * iz,
                          {iz, p.u * iz, p.v * iz, p.brightness.x * iz, p.brightness.y * iz,
                           p.brightness.z * iz, fog * iz}});
    }
    const Bitmap *bitmap = polygon.bitmap >= 0 ? &world.bitmaps[polygon.bitmap] : nullptr;
    std::uint8_t maskValue = 0;
    if (polygon.mirror) {
        // Index of this mirror among the world's mirrors, as the reflecting
        // passes count them.
        int index = 0;
        // Compares addresses, so polygon must be the element of world.polygons itself, not a copy.
        for (const Polygon &other : world.polygons) {
            if (&other == &polygon)
                break;
            index += other.mirror ? 1 : 0;
        }
        maskValue = std::uint8_t(std::min(index + 1, 255));
    }
    // A fan from the first point covers the loop only because it is convex.
    for (std::size_t i = 1; i + 1 < screen.size(); ++i)
        fillTriangle(screen[0], screen[i], screen[i + 1], bitmap, pass, maskValue);
}

void Renderer::fillTriangle(const ScreenPoint &a, const ScreenPoint &b, const ScreenPoint &c,
                            const Bitmap *bitmap, const Pass &pass, std::uint8_t maskValue)
{
    const int width = m_frame->width(), height = m_frame->height();
    const double x1 = double(b.x) - a.x, y1 = double(b.y) - a.y;
    const double x2 = double(c.x) - a.x, y2 = double(c.y) - a.y;
    const double det = x1 * y2 - x2 * y1;
    // det is twice the signed area; a triangle seen edge-on would divide by almost zero.
    if (std::abs(det) < 1e-9)
        return;

    // Each attribute is a plane over the screen: value = base + dx * x + dy * y.
    double base[7], dx[7], dy[7];
    for (int k = 0; k < 7; ++k) {
        const double d1 = double(b.a[k]) - a.a[k], d2 = double(c.a[k]) - a.a[k];
        dx[k] = (d1 * y2 - d2 * y1) / det;
        dy[k] = (d2 * x1 - d1 * x2) / det;
        base[k] = a.a[k] - dx[k] * a.x - dy[k] * a.y;
    }

    // The bitmap level whose texels come closest to one per pixel, judged at
    // the triangle's centre.
    Texture texture;
    if (bitmap) {
        const double cx = (double(a.x) + b.x + c.x) / 3, cy = (double(a.y) + b.y + c.y) / 3;
        const double iz = base[0] + dx[0] * cx + dy[0] * cy;
        const double u = (base[1] + dx[1] * cx + dy[1] * cy) / iz;
        const double v = (base[2] + dx[2] * cx + dy[2] * cy) / iz;
        const QImage &top = bitmap->levels.front();
        // The quotient rule for u = (u/z) / (1/z), scaled to texels of the largest level.
        const double dudx = (dx[1] - u * dx[0]) / iz * top.width();
        const double dvdx = (dx[2] - v * dx[0]) / iz * top.height();
        const double dudy = (dy[1] - u * dy[0]) / iz * top.width();
        const double dvdy = (dy[2] - v * dy[0]) / iz * top.height();
        const double rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
        // Half the logarithm stands in for a square root: 4 texels per pixel give rho2 = 16 and
        // level 2.
        const double lod = rho2 > 1 ? 0.5 * std::log2(rho2) : 0;
        const int level = std::clamp(int(lod + 0.5), 0, int(bitmap->levels.size()) - 1);
        const QImage &img = bitmap->levels[level];
        texture = {reinterpret_cast<const std::uint32_t *>(img.constBits()), img.width(),
                   img.height(), int(img.bytesPerLine() / 4)};
    }

    // Edges run from their upper to their lower end, so that two triangles
    // sharing an edge compute the same crossings and leave no gap between them.
    struct Edge {
        double x0, y0, x1, y1;
    };
    Edge edges[3];
    const ScreenPoint *corners[3] = {&a, &b, &c};
    for (int e = 0; e < 3; ++e) {
        const ScreenPoint *p = corners[e], *q = corners[(e + 1) % 3];
        if (p->y > q->y)
            std::swap(p, q);
        edges[e] = {p->x, p->y, q->x, q->y};
    }
    const double top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    // A row counts if its centre lies from top up to, but not including, bottom: a top of 10.2
    // starts at row 10, 10.6 at row 11.
    const int yStart = std::max(0, int(std::ceil(top - 0.5)));
    const int yEnd = std::min(height, int(std::ceil(bottom - 0.5)));

    const Vec3 fog = m_fogColour;
    for (int y = yStart; y < yEnd; ++y) {
        const double yc = y + 0.5;
        double left = 1e30, right = -1e30;
        int crossings = 0;
        for (const Edge &e : edges) {
            // The half-open test counts a corner between a rising and a falling edge once, and
            // skips level edges, whose height of zero would be divided by below.
            if (yc < e.y0 || yc >= e.y1)
                continue;
            const double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            left = std::min(left, x);
            right = std::max(right, x);
            ++crossings;
        }
        if (crossings < 2)
            continue;
        // The same centre rule across the row gives a pixel on a shared edge to one triangle only.
        const int xStart = std::max(0, int(std::ceil(left - 0.5)));
        const int xEnd = std::min(width, int(std::ceil(right - 0.5)));
        if (xStart >= xEnd)
            continue;

        float v[7], step[7];
        for (int k = 0; k < 7; ++k) {
            // Computed afresh for each row, so rounding from the additions builds up along one row
            // at most.
            v[k] = float(base[k] + dx[k] * (xStart + 0.5) + dy[k] * yc);
            step[k] = float(dx[k]);
        }
        std::uint32_t *pixels = reinterpret_cast<std::uint32_t *>(m_frame->scanLine(y));
        float *depth = m_depth.data() + std::size_t(y) * width;
        std::uint8_t *mask = m_mask.data() + std::size_t(y) * width;
        for (int x = xStart; x < xEnd; ++x) {
            // At equal depth the polygon drawn first stays.
            if ((pass.requiredMask == 0 || mask[x] == pass.requiredMask) && v[0] > depth[x]) {
                depth[x] = v[0];
                if (pass.writesMask)
                    mask[x] = maskValue;
                const float z = 1.0f / v[0];
                float r = 255, g = 255, bl = 255;
                if (texture.bits)
                    sample(texture, v[1] * z, v[2] * z, r, g, bl);
                const float f = std::clamp(v[6] * z, 0.0f, 1.0f);
                // The tint comes after the fog, so fog seen in a mirror is dimmed too.
                r = (r * v[3] * z * (1 - f) + fog.x * f) * pass.tint.x;
                g = (g * v[4] * z * (1 - f) + fog.y * f) * pass.tint.y;
                bl = (bl * v[5] * z * (1 - f) + fog.z * f) * pass.tint.z;
                pixels[x] = toPixel(r, g, bl);
            }
            // Steps past rejected pixels as well, to keep the values in line with x.
            for (int k = 0; k < 7; ++k)
                v[k] += step[k];
        }
    }
}

} // namespace scene
