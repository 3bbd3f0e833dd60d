#pragma once
// Vector types and the game's angle conventions: y up, +z forward, +x right; angles in degrees;
// Euler angles apply z, then x, then y; read-back angles lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Right{1, 0, 0};

Quat Euler(float xDeg, float yDeg, float zDeg);
inline Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
// Inverse of Euler(); each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float deg, Vec3 axis);
// Rotation that looks along forward with the given up.
Quat LookRotation(Vec3 forward, Vec3 up = Up);
float Angle(Vec3 a, Vec3 b);  // unsigned, degrees
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
float Repeat(float t, float length);            // t wrapped to [0, length)
float DeltaAngle(float current, float target);  // shortest difference in (-180, 180]
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
// Smooth noise in [0, 1] for a 2D point (gradient noise), repeatable.
float PerlinNoise(float x, float y);

}  // namespace math
}  // namespace engine
