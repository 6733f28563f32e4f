// A camera's round trip through a world: a closed, smooth path through key
// positions, each looking at a target.
#pragma once

#include "common/render.h"

#include <vector>

namespace scene {

class CameraPath {
public:
    struct Key {
        Vec3 location;
        Vec3 target;
    };

    // The camera reaches one key every secondsPerKey seconds and comes back to
    // the first after the last.
    CameraPath(std::vector<Key> keys, double secondsPerKey, float fieldOfView = 1.3f);

    double duration() const { return m_secondsPerKey * double(m_keys.size()); }
    // Where the camera stands and looks at a moment; the path repeats.
    Camera at(double seconds) const;

private:
    struct Pose {
        Vec3 location;
        float yaw, pitch;
    };
    Pose pose(long index) const; // any index; wraps and keeps the heading continuous

    std::vector<Pose> m_keys;
    float m_turnPerRound = 0; // heading gained over one round, a multiple of 2 pi
    double m_secondsPerKey;
    float m_fieldOfView;
};

} // namespace scene
