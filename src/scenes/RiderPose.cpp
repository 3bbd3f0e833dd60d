#include "scenes/RiderPose.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/BikeMotion.h"
#include "scenes/RacerDetail.h"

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
    const engine::MeshDataRef& shown = filter->mesh.data;
    if (shown != RiderMesh() && shown != RiderFarMesh() && (!mesh_ || shown != mesh_) &&
        (!farMesh_ || shown != farMesh_))
        return;
    if (!looked_) {
        for (engine::SceneObject* o = gameObject().parent(); o; o = o->parent()) {
            if (auto* m = o->GetComponent<BikeMotion>(); m && !motion_)
                motion_ = engine::Ref<BikeMotion>(m);
            if (auto* d = o->GetComponent<RacerDetail>(); d && !detail_)
                detail_ = engine::Ref<RacerDetail>(d);
        }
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

    const bool far = detail_ && detail_->far();
    std::shared_ptr<engine::MeshData>& mesh = far ? farMesh_ : mesh_;
    if (!mesh) mesh = MakeRiderMesh(far);
    filter->mesh.data = mesh;
    joints_ = PoseRider(goals, *mesh, far);
    shown_ = mesh.get();
    ++mesh->revision;
}

}  // namespace scenes
