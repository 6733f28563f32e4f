// The demos' software renderer: draws a world as a camera sees it into a
// QImage, with filtered bitmaps, baked brightness, fog and mirrors.
#pragma once

#include "common/world.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace scene {

struct Camera {
    Vec3 location;
    float yaw = 0;            // radians; 0 looks along +z, a positive yaw turns toward +x
    float pitch = 0;          // radians; positive looks up
    float fieldOfView = 1.3f; // horizontal, radians

    static Camera lookingAt(Vec3 location, Vec3 target, float fieldOfView = 1.3f);
};

// Where a moving group stands: its points are turned (by the matrix's rows)
// and then moved by offset.
struct Placement {
    Vec3 row0{1, 0, 0}, row1{0, 1, 0}, row2{0, 0, 1};
    Vec3 offset;

    Vec3 turned(Vec3 v) const { return {dot(row0, v), dot(row1, v), dot(row2, v)}; }
    Vec3 placed(Vec3 v) const { return turned(v) + offset; }

    // Turns by yaw about y, then by tilt about x, then by roll about z.
    static Placement turning(float yaw, float tilt, float roll, Vec3 offset);
};

class Renderer {
public:
    // Draws the world into frame (Format_RGB32; its size sets the resolution).
    // placements[g] places the points of group g; groups without an entry stay
    // where the world file put them.
    void render(const World &world, const Camera &camera, QImage &frame,
                const std::vector<Placement> &placements = {});

    struct Texture {
        const std::uint32_t *bits = nullptr;
        int width = 0, height = 0, stride = 0;
    };
    struct ScreenPoint {
        float x, y;
        float a[7]; // 1/z, then u, v, brightness r g b and fog, each divided by z
    };

private:
    struct Pass;
    void drawPolygon(const World &world, const Polygon &polygon, const std::vector<Point> &points,
                     Vec3 normal, const Pass &pass);
    void fillTriangle(const ScreenPoint &a, const ScreenPoint &b, const ScreenPoint &c,
                      const Bitmap *bitmap, const Pass &pass, std::uint8_t maskValue);

    QImage *m_frame = nullptr;
    std::vector<float> m_depth;       // 1/z of the nearest surface, 0 where none
    std::vector<std::uint8_t> m_mask; // 1 + index of the mirror seen at a pixel, or 0
    Vec3 m_eye, m_right, m_up, m_forward;
    float m_focal = 1, m_centreX = 0, m_centreY = 0;
    Vec3 m_fogColour;
    float m_fogStart = 0, m_fogScale = 0;
};

} // namespace scene
