#pragma once
// The racers' motorbike, made of the game's own shapes: a sport bike with a fairing, tank,
// seat and tail, forks, swing arm, exhaust, round tyres on spoked rims with brake discs, and
// head and tail lamps. Forward is +z, the wheels on the ground at y = 0, about 2 m long.
// Sub-meshes: 0 paint, 1 trim (seat, engine, tyres, screen), 2 metal (frame, forks, rims).
#include "platform/render/MeshData.h"

namespace scenes {

inline const engine::Vec3 kFrontWheelAt{0.0f, 0.33f, 0.72f};
inline const engine::Vec3 kRearWheelAt{0.0f, 0.33f, -0.68f};
inline const engine::Vec3 kTailLightAt{0.0f, 0.99f, -0.88f};
inline const engine::Vec3 kHeadLightAt{0.0f, 0.86f, 0.90f};

// The whole bike, or (withWheels false) the frame alone for a racer whose wheels are parts of
// their own ("Body/FrontWheel", "Body/RearWheel": BikeWheelMesh, slots 0 trim, 1 metal).
engine::MeshDataRef BikeMesh(bool withWheels = true);
engine::MeshDataRef BikeWheelMesh();
// The plainer whole bike drawn for a racer far from the view (RacerDetail): the same slots,
// wheels included (the wheel parts are hidden meanwhile), about a third of the triangles.
engine::MeshDataRef BikeFarMesh();
// The lamps, parts of their own so their material can glow (one slot, white).
engine::MeshDataRef BikeLampMesh(bool head);

}  // namespace scenes
