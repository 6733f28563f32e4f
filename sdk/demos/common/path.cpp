/*
 * Turns look-at keys into an endless camera ride. The constructor reduces each key to a position,
 * heading and pitch, unrolling the headings so that they blend as plain numbers. For a given
 * moment, at() fetches the four surrounding poses through pose(), which wraps the index round the
 * loop, and blends them with catmullRom().
 */
#include "common/path.h"

#include <cmath>
#include <numbers>

namespace scene {

namespace {

// The angle a - b brought into (-pi, pi].
float turnBetween(float a, float b)
{
    constexpr float Pi = std::numbers::pi_v<float>;
    float d = std::fmod(a - b, 2 * Pi);
    // fmod leaves d strictly between -2 pi and 2 pi, so one correction is enough: 3 against -3
    // gives 6, then about -0.28.
    if (d > Pi)
        d -= 2 * Pi;
    if (d <= -Pi)
        d += 2 * Pi;
    return d;
}

template <typename T> T catmullRom(T p0, T p1, T p2, T p3, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

} // namespace

CameraPath::CameraPath(std::vector<Key> keys, double secondsPerKey, float fieldOfView)
    : m_secondsPerKey(secondsPerKey)
    , m_fieldOfView(fieldOfView)
{
    // Headings are made continuous from key to key, so that a turn of more
    // than half a circle between two keys never takes the short way back.
    for (const Key &key : keys) {
        const Camera c = Camera::lookingAt(key.location, key.target);
        float yaw = c.yaw;
        if (!m_keys.empty())
            yaw = m_keys.back().yaw + turnBetween(c.yaw, m_keys.back().yaw);
        m_keys.push_back({key.location, yaw, c.pitch});
    }
    if (!m_keys.empty()) {
        const float closing =
            m_keys.back().yaw + turnBetween(m_keys.front().yaw, m_keys.back().yaw);
        m_turnPerRound = closing - m_keys.front().yaw;
    }
}

CameraPath::Pose CameraPath::pose(long index) const
{
    const long n = long(m_keys.size());
    // Division rounds towards zero, so a negative index is corrected below: -1 with four keys
    // becomes key 3 of round -1. There must be at least one key; at() returns early without any.
    long round = index / n;
    long i = index % n;
    if (i < 0) {
        i += n;
        --round;
    }
    Pose p = m_keys[std::size_t(i)];
    p.yaw += m_turnPerRound * float(round);
    return p;
}

Camera CameraPath::at(double seconds) const
{
    Camera camera;
    camera.fieldOfView = m_fieldOfView;
    if (m_keys.empty())
        return camera;
    const double position = seconds / m_secondsPerKey;
    const double whole = std::floor(position);
    const float t = float(position - whole);
    const long i = long(whole);
    const Pose p0 = pose(i - 1), p1 = pose(i), p2 = pose(i + 1), p3 = pose(i + 2);
    camera.location = catmullRom(p0.location, p1.location, p2.location, p3.location, t);
    camera.yaw = catmullRom(p0.yaw, p1.yaw, p2.yaw, p3.yaw, t);
    camera.pitch = catmullRom(p0.pitch, p1.pitch, p2.pitch, p3.pitch, t);
    return camera;
}

} // namespace scene
