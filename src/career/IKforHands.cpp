/*
 * In each inverse-kinematics pass this either hands the limbs and head back to the animation, by
 * setting their weights to 0, or pulls them fully to their targets. Start must have found the
 * animator on the same object, otherwise the pass does nothing.
 */
#include "career/IKforHands.h"

#include "platform/animation/Animator.h"
#include "platform/runtime/SceneObject.h"

using engine::AvatarIKGoal;

namespace {
// Position and rotation are read from the target anew in every pass, so the limb follows a moving
// handlebar or peg.
void Pin(engine::Animator& a, AvatarIKGoal goal, const engine::Ref<engine::SceneObject>& target) {
    const engine::SceneObject* t = target.get();
    if (!t) return;  // an empty target keeps the weights of the previous pass
    a.SetIKPositionWeight(goal, 1.0f);
    a.SetIKRotationWeight(goal, 1.0f);
    a.SetIKPosition(goal, t->transform().position());
    a.SetIKRotation(goal, t->transform().rotation());
}
}  // namespace

void IKforHands::Start() {
    animator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
}

void IKforHands::OnAnimatorIK(int /*layer*/) {
    engine::Animator* a = animator.get();
    if (!a) return;
    // The weights are cleared explicitly, because a pass that sets nothing would leave the earlier
    // pins in force.
    if (!ikActive) {
        for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                               AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
            a->SetIKPositionWeight(g, 0.0f);
            a->SetIKRotationWeight(g, 0.0f);
        }
        a->SetLookAtWeight(0.0f);
        return;
    }
    if (const engine::SceneObject* look = lookObj.get()) {
        a->SetLookAtWeight(1.0f);
        a->SetLookAtPosition(look->transform().position());
    }
    Pin(*a, AvatarIKGoal::RightHand, rightHandObj);
    Pin(*a, AvatarIKGoal::LeftHand, LeftHand);
    Pin(*a, AvatarIKGoal::LeftFoot, IkleftLeg);
    Pin(*a, AvatarIKGoal::RightFoot, IkrightLeg);
}
