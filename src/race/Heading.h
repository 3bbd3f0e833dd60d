#pragma once
// Single parts of math::EulerAngles. Each racer's wrong-way and flip checks read one angle of two
// rotations every frame; these work that angle out by the very same steps (so to the same bit)
// without the arc sine and arc tangent of the angles nobody reads.
#include "platform/runtime/Math.h"

namespace Kestrix {

// math::EulerAngles(q).y: the heading about the up axis, in [0, 360).
float EulerY(const engine::Quat& q);
// math::EulerAngles(q).z: the roll about the forward axis, in [0, 360).
float EulerZ(const engine::Quat& q);

}  // namespace Kestrix
