#include "race/Heading.h"

#include <algorithm>
#include <cmath>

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

}  // namespace Kestrix
