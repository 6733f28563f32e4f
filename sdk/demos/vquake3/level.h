// Voxtra Quake 3, step 4: a walk down a torch-lit stone corridor, through an
// arch and around the riveted pillar of the hall beyond.
#pragma once

#include "common/demo.h"
#include "common/path.h"

#include <array>

namespace vquake3 {

// The demo runs in demos/vquake3/exe; its world and bitmaps lie beside that.
inline const QString WorldFile = QStringLiteral("../models/corridor.wld");

// Where the camera stands at a moment of the walk; the walk repeats.
void animate(double seconds, scene::Camera &camera, std::vector<scene::Placement> &placements);

scene::DemoInfo demo();

// The moments of the walk that the SDK's screenshots show.
std::array<double, 5> screenshotMoments();

} // namespace vquake3
