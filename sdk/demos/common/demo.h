// What a demo is made of: its caption, its world file and how it moves.
#pragma once

#include "common/render.h"

#include <QString>

#include <functional>
#include <vector>

namespace scene {

// Sets the camera and the moving groups (indexed like the world's groups)
// for a moment of the demo.
using Animation =
    std::function<void(double seconds, Camera &camera, std::vector<Placement> &placements)>;

struct DemoInfo {
    QString title;     // the window's caption
    QString worldFile; // relative to the working directory
    QString folder;    // where the demo must be started, for the error message
    Animation animation;
};

} // namespace scene
