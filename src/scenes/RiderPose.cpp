#include "scenes/RiderPose.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/BikeMotion.h"

namespace scenes {

using engine::AvatarIKGoal;
using engine::Vec3;

namespace {
// Tucked in fully from 108 km/h, starting at 43 km/h; more under hard acceleration, less
// under braking (the rider sits up to brake).
constexpr float kTuckFrom = 12.0f, kTuckFull = 30.0f;  // m/s
constexpr float kTuckRate = 4.0f;                      // per second, toward the target
constexpr float kFullLean = 40.0f;                     // degrees of lean for the full hang-off
}  // namespace

void RiderPose::OnAnimatorIK(int /*layer*/) {
    auto* animator = gameObject().GetComponent<engine::Animator>();
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!animator || !filter) return;
    // Only the game's own rider is posed: a template's own mesh stays as it is.
    if (filter->mesh.data != RiderMesh() && (!mesh_ || filter->mesh.data != mesh_)) return;
    if (!looked_) {
        for (engine::SceneObject* o = gameObject().parent(); o && !motion_; o = o->parent())
            if (auto* m = o->GetComponent<BikeMotion>()) motion_ = engine::Ref<BikeMotion>(m);
        looked_ = true;
    }
    const engine::Transform& t = transform();
    RiderGoals goals;
    auto goal = [&](AvatarIKGoal g, Vec3& out) {
        if (animator->GetIKPositionWeight(g) > 0.0f)
            out = t.InverseTransformPoint(animator->GetIKPosition(g));
    };
    goal(AvatarIKGoal::LeftHand, goals.leftGrip);
    goal(AvatarIKGoal::RightHand, goals.rightGrip);
    goal(AvatarIKGoal::LeftFoot, goals.leftPeg);
    goal(AvatarIKGoal::RightFoot, goals.rightPeg);
    if (animator->lookAt().weight > 0.0f)
        goals.look = t.InverseTransformPoint(animator->lookAt().position);

    const float dt = engine::Engine::Current().time().deltaTime;
    float target = 0.0f;
    if (const BikeMotion* m = motion_.get()) {
        const float speed = m->speed();
        target = std::clamp((speed - kTuckFrom) / (kTuckFull - kTuckFrom), 0.0f, 1.0f);
        target = std::clamp(target + 0.08f * m->acceleration(), 0.0f, 1.0f);
    }
    const float ease = std::min(1.0f, dt * kTuckRate);
    tuck_ += (target - tuck_) * ease;
    // The lean of the frame the rider sits on: how far its right side has dipped.
    const float lean = glm::degrees(std::asin(std::clamp(-t.right().y, -1.0f, 1.0f)));
    hang_ += (std::clamp(lean / kFullLean, -1.0f, 1.0f) - hang_) * ease;
    goals.tuck = tuck_;
    goals.hangOff = hang_;

    if (!mesh_) {
        mesh_ = MakeRiderMesh();
        filter->mesh.data = mesh_;
    }
    joints_ = PoseRider(goals, *mesh_);
    ++mesh_->revision;
}

}  // namespace scenes
