#pragma once
// The rider as a jointed figure: pelvis, torso, helmeted head, upper arms and forearms, thighs
// and shins, each a rigid part of one mesh, posed from where the hands and feet hold on and how
// far the rider tucks. Coordinates are the bike's (forward +z, up +y, the ground at y = 0).
// Sub-meshes: 0 suit, 1 helmet, 2 visor, gloves and boots.
#include <memory>

#include "platform/render/MeshData.h"

namespace scenes {

// Where the rider holds on, on the bike's frame: the handlebar's grips and the foot pegs.
inline const engine::Vec3 kGripAt{0.30f, 1.02f, 0.50f};  // right grip; the left mirrors it
inline const engine::Vec3 kPegAt{0.22f, 0.40f, -0.24f};

struct RiderGoals {
    engine::Vec3 leftGrip{-kGripAt.x, kGripAt.y, kGripAt.z};
    engine::Vec3 rightGrip{kGripAt};
    engine::Vec3 leftPeg{-kPegAt.x, kPegAt.y, kPegAt.z};
    engine::Vec3 rightPeg{kPegAt};
    engine::Vec3 look{0.0f, 1.3f, 12.0f};  // a point the head turns to
    float tuck = 0.0f;                     // 0 sitting up .. 1 chin on the tank
    float hangOff = 0.0f;  // -1 hips off to the left .. 1 to the right (into the corner)
};

// Where the joints end up for a pose (rider-local), for tests and for the camera's framing.
struct RiderJoints {
    engine::Vec3 hips, neck, head;
    engine::Vec3 leftHand, rightHand, leftElbow, rightElbow;
    engine::Vec3 leftAnkle, rightAnkle, leftKnee, rightKnee;
};

// A mesh with the rider's layout, to pose again and again (its vertices are rewritten); `far`
// is the plainer figure drawn for a racer far from the view (same bones and slots).
std::shared_ptr<engine::MeshData> MakeRiderMesh(bool far = false);
// Poses `mesh` (made by MakeRiderMesh with the same `far`) and returns the joints.
RiderJoints PoseRider(const RiderGoals& goals, engine::MeshData& mesh, bool far = false);
// The rider sitting up with hands on the grips, shared; and the plainer one.
engine::MeshDataRef RiderMesh();
engine::MeshDataRef RiderFarMesh();

}  // namespace scenes
