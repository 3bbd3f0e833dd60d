#pragma once
// Shapes the vehicle and rider models are made of, beyond the mesh builder's boxes and
// spheres: frames along a segment, tyres (a ring tube round the x axis) and tapered tubes.
#include <initializer_list>

#include "platform/render/MeshBuilder.h"

namespace scenes {

// A right-handed frame at `origin` whose y axis runs along `along` and whose z axis is as near
// `forward` as that allows (no scale).
engine::Mat4 Frame(engine::Vec3 origin, engine::Vec3 along, engine::Vec3 forward);
// A frame centred between a and b, its y axis from a to b.
engine::Mat4 Between(engine::Vec3 a, engine::Vec3 b);

// A tyre round the x axis of `at`: a ring of `sides`-sided tube, `radius` to the tube's middle.
void AddTyre(engine::MeshBuilder& b, const engine::Mat4& at, float radius, float tube, int segments,
             int sides, engine::Vec4 colour);
// A closed tube along y of `at` from 0 to `length`, radius r0 at the start and r1 at the end.
void AddTube(engine::MeshBuilder& b, const engine::Mat4& at, float r0, float r1, float length,
             int segments, engine::Vec4 colour);
// An ellipsoid of half-sizes `half` centred at `at`.
void AddBlob(engine::MeshBuilder& b, const engine::Mat4& at, engine::Vec3 half, int rings,
             int segments, engine::Vec4 colour);

// One cross-section of a loft: an ellipse across x and y at `z`, centred at height `y`.
struct LoftStation {
    float z, y, halfWidth, halfHeight;
};
// A smooth hull through the stations (in order along z; the first and last close it), shaded
// smoothly round and along it: fairings, tanks, seats.
void AddLoft(engine::MeshBuilder& b, const engine::Mat4& at, std::initializer_list<LoftStation> s,
             int segments, engine::Vec4 colour);

}  // namespace scenes
