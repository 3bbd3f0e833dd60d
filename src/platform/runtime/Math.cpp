/*
 * Builds and reads rotations, measures angles, moves values towards targets and makes 2D noise,
 * all without stored state. Callers pass and receive degrees; radians appear only around the glm
 * and std calls. EulerAngles and DeltaAngle both wrap through Repeat, while Lerp, InverseLerp and
 * PerlinNoise rely on Clamp01 to stay within their ends.
 */
#include "platform/runtime/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat Euler(float xDeg, float yDeg, float zDeg) {
    const Quat qx = glm::angleAxis(glm::radians(xDeg), Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(glm::radians(yDeg), Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(glm::radians(zDeg), Vec3(0, 0, 1));
    // z first, then x, then y: the rightmost factor acts first.
    return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix R = Ry * Rx * Rz; recover x from m[2][1] (row 1, column 2 in maths terms).
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Both atan2 calls below work on values scaled by cos x, which fades out near x = ±90 degrees
    // (the limit is about 89.2), so y and z can no longer be told apart. Euler(90, 30, 10) reads
    // back as about (90, 20, 0), the same rotation.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) { return Repeat(glm::degrees(rad), 360.0f); };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat AngleAxis(float deg, Vec3 axis) {
    return glm::angleAxis(glm::radians(deg), glm::normalize(axis));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    // Up cross forward gives right: (0,1,0) x (0,0,1) = (1,0,0). For a forward of (0,1,0) with the
    // default up this is zero, and the fallback gives right (-1,0,0) and up (0,0,1).
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
        r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(0, 1, 0) : Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    // Recomputed instead of using the argument, so the axes stay perpendicular when up is tilted;
    // quat_cast needs a pure rotation matrix.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(Vec3 a, Vec3 b) {
    const float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f)));
}

// With axis +y, turning from +z to +x gives +90 and the reverse gives -90.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float a = Angle(from, to);
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

float Repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    // A tiny negative t, such as -1e-8 with length 360, rounds up to length itself, which is
    // outside the range.
    if (r >= length) r = 0.0f;
    return r;
}

// From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float len = glm::length(v);
    return len > maxLength && len > 0 ? v / len * maxLength : v;
}

namespace {
// Ken Perlin's reference permutation, doubled.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask keeps the index inside the table, negatives included (-1 becomes 255), so the noise
// repeats every 256 units along each axis.
int P(int i) { return kPerm[i & 255]; }
// Maps 0.5 to 0.5 and has zero slope at 0 and 1, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int h, float x, float y) {
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
}  // namespace

// Each cell corner hashes to a gradient, and Grad takes its dot product with the offset from that
// corner, hence the - 1 for the far corners. At whole-number points the result is 0.5.
float PerlinNoise(float x, float y) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float xf = x - std::floor(x), yf = y - std::floor(y);
    const float u = Fade(xf), v = Fade(yf);
    const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1);
    const int ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
    const float x1 = std::lerp(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    const float x2 = std::lerp(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    // Raw range is about [-1, 1]; map to [0, 1].
    return Clamp01((std::lerp(x1, x2, v) + 1.0f) * 0.5f);
}

}  // namespace engine::math
