#pragma once
// Poses a racer's rider each drawn frame, in the animator's inverse-kinematics pass: the hands
// go where the pass pinned them (the handlebar's grips), the feet to the pegs, the head turns
// to the look target; the rider tucks down behind the screen at speed and under hard
// acceleration, sits up to brake, and moves the hips off the seat into a corner as the bike
// leans. Added after IKforHands, so it reads the goals that pass has just set.
//
// The rider's mesh stays the shared rest pose until the first pass: a run that draws nothing
// (where the passes are off) never makes a mesh of its own.
#include <memory>

#include "platform/render/MeshData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "scenes/RiderModel.h"

namespace scenes {

class BikeMotion;
class RacerDetail;

class RiderPose : public engine::Component {
public:
    void OnAnimatorIK(int layer) override;

    float tuck() const { return tuck_; }
    float hangOff() const { return hang_; }
    // The pose the last pass gave (rider-local), and the mesh it was given to (null before the
    // first pass): the full figure, or the plainer one while the racer is far from the view.
    const RiderJoints& joints() const { return joints_; }
    const engine::MeshData* posedMesh() const { return shown_; }

private:
    std::shared_ptr<engine::MeshData> mesh_, farMesh_;
    const engine::MeshData* shown_ = nullptr;
    engine::Ref<BikeMotion> motion_;
    engine::Ref<RacerDetail> detail_;
    RiderJoints joints_{};
    float tuck_ = 0.0f, hang_ = 0.0f;
    bool looked_ = false;
};

}  // namespace scenes
