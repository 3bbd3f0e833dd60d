#pragma once
// Pins the rider's hands and feet to the handlebar grips and foot pegs and turns the head toward
// a target, in the animator's inverse-kinematics pass. A target left empty is skipped.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class IKforHands : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    bool ikActive = false;
    engine::Ref<engine::SceneObject> rightHandObj;
    engine::Ref<engine::SceneObject> LeftHand;
    engine::Ref<engine::SceneObject> lookObj;
    engine::Ref<engine::SceneObject> IkrightLeg;
    engine::Ref<engine::SceneObject> IkleftLeg;

    void Start() override;
    void OnAnimatorIK(int layer) override;
};
