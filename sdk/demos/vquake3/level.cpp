#include "vquake3/level.h"

namespace vquake3 {

namespace {
// Corridor from z 0 to 14, the arch at z 14 to 14.8, the hall beyond with its
// pillar at (0, 23) and a dais at its far end.
const scene::CameraPath &walk()
{
    static const scene::CameraPath path(
        {
            {{0.0f, 1.7f, 1.4f}, {0.0f, 1.8f, 8.0f}},
            {{0.4f, 1.7f, 6.0f}, {0.0f, 1.9f, 14.0f}},
            {{0.0f, 1.7f, 11.0f}, {0.0f, 2.4f, 20.0f}},
            {{-0.6f, 1.7f, 15.8f}, {0.0f, 3.2f, 23.0f}},
            {{-3.8f, 1.7f, 19.5f}, {0.0f, 2.6f, 23.0f}},
            {{-4.2f, 1.7f, 25.8f}, {0.0f, 2.6f, 23.0f}},
            {{0.0f, 2.0f, 27.4f}, {0.0f, 2.6f, 23.0f}},
            {{4.0f, 1.7f, 25.5f}, {0.0f, 2.6f, 23.0f}},
            {{3.6f, 1.7f, 19.0f}, {0.0f, 2.3f, 14.4f}},
            {{0.6f, 1.7f, 16.0f}, {0.0f, 1.9f, 9.0f}},
            {{0.0f, 1.7f, 8.5f}, {0.0f, 1.7f, 1.0f}},
            {{-0.5f, 1.7f, 3.5f}, {1.9f, 1.6f, 2.0f}},
        },
        3.0);
    return path;
}
} // namespace

void animate(double seconds, scene::Camera &camera, std::vector<scene::Placement> &)
{
    camera = walk().at(seconds);
}

scene::DemoInfo demo()
{
    return {QStringLiteral("Voxtra Quake 3 - Step 4"), WorldFile,
            QStringLiteral("demos/vquake3/exe"), animate};
}

std::array<double, 5> screenshotMoments()
{
    return {0.8, 6.0, 12.0, 21.0, 24.5};
}

} // namespace vquake3
