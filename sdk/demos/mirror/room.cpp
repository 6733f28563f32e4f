#include "mirror/room.h"

#include <cmath>
#include <numbers>

namespace mirror {

namespace {
// The room spans x and z from -5 to 5 and is 3.6 high; the mirror hangs on
// the wall at z 5, so the camera keeps to the other half and looks at it.
const scene::CameraPath &round()
{
    static const scene::CameraPath path(
        {
            {{-3.0f, 1.65f, -3.5f}, {0.5f, 1.6f, 5.0f}},
            {{0.0f, 1.7f, -4.2f}, {0.0f, 1.6f, 5.0f}},
            {{3.0f, 1.65f, -3.0f}, {-0.8f, 1.5f, 5.0f}},
            {{3.6f, 1.6f, 0.2f}, {-1.5f, 1.4f, 4.5f}},
            {{1.0f, 1.55f, -1.2f}, {0.0f, 1.7f, 5.0f}},
            {{-3.6f, 1.6f, 0.2f}, {1.5f, 1.5f, 4.5f}},
        },
        3.5);
    return path;
}
} // namespace

void animate(double seconds, scene::Camera &camera, std::vector<scene::Placement> &placements)
{
    camera = round().at(seconds);
    // The cube circles the middle of the room once in 9 seconds, bobbing and
    // tumbling as it goes.
    constexpr double Pi = std::numbers::pi;
    const double a = seconds * 2 * Pi / 9;
    const scene::Vec3 where{float(1.9 * std::cos(a)), float(1.5 + 0.25 * std::sin(a * 3)),
                            float(1.0 + 1.7 * std::sin(a))};
    const auto spin = scene::Placement::turning(float(seconds * 1.7), float(seconds * 0.9),
                                                float(0.35 * std::sin(seconds)), where);
    for (std::size_t g = 1; g < placements.size(); ++g)
        placements[g] = spin; // the cube is the world's only moving group
}

scene::DemoInfo demo()
{
    return {QStringLiteral("Voxtra Mirror Demo"), WorldFile, QStringLiteral("demos/mirror"),
            animate};
}

std::array<double, 5> screenshotMoments()
{
    return {0.8, 5.2, 10.4, 14.2, 19.4};
}

} // namespace mirror
