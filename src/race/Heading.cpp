#include "race/Heading.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Transform.h"

namespace Kestrix {

namespace {
// The rotation matrix and the test for gimbal lock, as math::EulerAngles makes them.
struct Basis {
    glm::mat3 m;
    bool locked;
};
Basis BasisOf(const engine::Quat& qIn) {
    const engine::Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    return {m, !(std::abs(sinX) < 0.9999f)};
}
float Wrap(float rad) { return engine::math::Repeat(glm::degrees(rad), 360.0f); }
}  // namespace

float EulerY(const engine::Quat& q) {
    const Basis b = BasisOf(q);
    return Wrap(b.locked ? std::atan2(-b.m[0][2], b.m[0][0]) : std::atan2(b.m[2][0], b.m[2][2]));
}

float EulerZ(const engine::Quat& q) {
    const Basis b = BasisOf(q);
    return Wrap(b.locked ? 0.0f : std::atan2(b.m[0][1], b.m[1][1]));
}

namespace {
// The forward axis of q seen from above (x, z), scaled by q's squared length; and that length.
struct Ahead {
    float x, z, scale;
};
Ahead AheadOf(const engine::Quat& q) {
    const float s = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return {2.0f * (q.x * q.z + q.w * q.y), s - 2.0f * (q.x * q.x + q.y * q.y), s};
}
// Away from gimbal lock (EulerY reads the forward axis there): the axis is at least a tenth
// horizontal, where the lock sets in below a hundredth.
bool Level(const Ahead& a) { return a.x * a.x + a.z * a.z > 0.01f * a.scale * a.scale; }
}  // namespace

bool HeadingsMayOppose(const engine::Quat& a, const engine::Quat& b) {
    const Ahead p = AheadOf(a), q = AheadOf(b);
    // Written so that a NaN anywhere keeps the full measurement.
    return !(Level(p) && Level(q) && p.x * q.x + p.z * q.z > 0.0f);
}

bool MayRollOver(const engine::Quat& q) {
    const float s = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    const float upY = s - 2.0f * (q.x * q.x + q.z * q.z);  // the up axis's height, scaled
    const float rightY = 2.0f * (q.x * q.y + q.w * q.z);   // the right axis's height, scaled
    return !(upY > 0.0f && upY >= std::abs(rightY));
}

BearingSides SidesOf(engine::Vec3 local) {
    const float x = local.x, z = local.z, ax = std::abs(x), az = std::abs(z);
    // More than a thousandth of a radian from either line: far beyond atan2's rounding, and
    // too far from 0 for the angle to round to a zero of either sign.
    if (std::isfinite(x) && std::isfinite(z) && ax > 0.0f && az > 0.0f && az >= 1e-3f * ax &&
        ax >= 1e-3f * az)
        return {x < 0.0f, z < 0.0f};
    const float b = glm::degrees(std::atan2(x, z));
    return {b<0.0f, std::abs(b)> 90.0f};
}

bool WithinReach(const engine::Transform& point, engine::Vec3 world, float reach) {
    if (reach >= 0.0f && !point.parent() && point.localScale() == engine::Vec3(1.0f)) {
        const engine::Quat q = point.localRotation();
        const float norm = glm::dot(q, q);
        if (norm > 1.0f - 1e-5f && norm < 1.0f + 1e-5f) {
            const engine::Vec3 d = world - point.localPosition();
            const float d2 = glm::dot(d, d), r2 = reach * reach;
            if (d2 > r2 * 1.002f) return false;
            if (d2 < r2 * 0.998f) return true;
        }
    }
    return glm::length(point.InverseTransformPoint(world)) <= reach;
}

}  // namespace Kestrix
