#pragma once
// Single parts of math::EulerAngles. Each racer's wrong-way and flip checks read one angle of two
// rotations every frame; these work that angle out by the very same steps (so to the same bit)
// without the arc sine and arc tangent of the angles nobody reads. Last, the node check's reach.
#include "platform/runtime/Math.h"

namespace engine {
class Transform;
}

namespace Kestrix {

// math::EulerAngles(q).y: the heading about the up axis, in [0, 360).
float EulerY(const engine::Quat& q);
// math::EulerAngles(q).z: the roll about the forward axis, in [0, 360).
float EulerZ(const engine::Quat& q);

// False when the headings of a and b (EulerY) cannot lie 120 degrees or more apart round the
// circle: their forward axes, seen from above, are less than a right angle apart and neither
// points near straight up or down. Far more than any rounding of EulerY could bridge.
bool HeadingsMayOppose(const engine::Quat& a, const engine::Quat& b);
// False when EulerZ(q) cannot lie more than 80 degrees from 0: the up axis points upward and
// is tilted sideways by no more than it points up (a roll of at most 45 degrees).
bool MayRollOver(const engine::Quat& q);

// For a point at `local` in a racer's own frame, what its bearing b =
// glm::degrees(std::atan2(local.x, local.z)) says: b < 0 (to the left) and |b| > 90 (behind).
// A point clearly off both the line ahead and the line across gives both by its quadrant,
// without the arc tangent; on or near those lines, or not finite, b is worked out.
struct BearingSides {
    bool left = false;
    bool behind = false;
};
BearingSides SidesOf(engine::Vec3 local);

// glm::length(point.InverseTransformPoint(world)) <= reach. The point is mostly a root object of
// unit scale, and turning an offset by its rotation (of unit length within 1e-5) moves the
// offset's length by well under a thousandth, so an offset clear of the reach by a thousandth
// either way decides without being turned; the rest are measured in full.
bool WithinReach(const engine::Transform& point, engine::Vec3 world, float reach);

}  // namespace Kestrix
