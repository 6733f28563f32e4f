// The worlds of the two demos, as the SDK ships them in its world files.
#pragma once

#include "common/world.h"

namespace sdkgen {

// The stone corridor, the arch and the hall with the riveted pillar.
scene::World buildQuakeWorld();

// The brick room with its mirror, and the flying cube as the group "cube".
scene::World buildMirrorWorld();

} // namespace sdkgen
