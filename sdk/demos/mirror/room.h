// The Mirror demo: a brick room with a mirror on one wall that reflects the
// room and the glowing cube that flies around in it.
#pragma once

#include "common/demo.h"
#include "common/path.h"

#include <array>

namespace mirror {

// The demo runs in demos/mirror, beside its world and bitmaps.
inline const QString WorldFile = QStringLiteral("mirror.wld");
// The group of the world file that moves.
inline const QString FlyingCube = QStringLiteral("cube");

// The camera and the cube at a moment; both repeat their rounds.
void animate(double seconds, scene::Camera &camera, std::vector<scene::Placement> &placements);

scene::DemoInfo demo();

// The moments that the SDK's screenshots show.
std::array<double, 5> screenshotMoments();

} // namespace mirror
