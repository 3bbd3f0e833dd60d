#pragma once
// Drawn models of the race kit's vehicles. Forward is +z, the ground at y = 0.
// Car body sub-meshes: 0 paint, 1 glass, 2 trim (bumpers, grille, sills, under-body).
// Wheel sub-meshes: 0 tyre, 1 rim; the axle lies along x through the origin.
// The lamps are parts of their own ("Body/HeadLight", "Body/TailLight", unlit), so the tail
// can glow under braking (BikeMotion lights it for cars as for bikes).
#include "platform/render/MeshData.h"

namespace engine {
class SceneObject;
}

namespace scenes {

struct CarShape {
    float length = 4.2f;
    float width = 1.8f;
    float bodyHeight = 0.55f;  // the lower body, above the ground clearance
    float clearance = 0.28f;
    float cabinLength = 2.0f;  // the glasshouse on top
    float cabinHeight = 0.48f;
    float cabinBack = -0.35f;  // centre of the cabin along z
    float wheelRadius = 0.34f;
    float wheelbase = 2.6f;
    float track = 1.56f;  // between the wheels' centres across the car
};

engine::MeshDataRef CarBodyMesh(const CarShape& shape);
engine::MeshDataRef CarWheelMesh(float radius, float width);
// Both head lamps, or both tail lamps, in the body's frame (one white slot).
engine::MeshDataRef CarLampMesh(const CarShape& shape, bool head);
// Adds the lamps to a car's body part, the tail dim (kTailDim) until the car brakes.
void AddCarLamps(engine::SceneObject& body, const CarShape& shape);

}  // namespace scenes
