#pragma once
// Plays a list of animators one after the other: the first round steps every 5 seconds, every
// later round every 2 seconds, starting again right after the last step of the round before.
// Each step enables the next animator, plays its state numbered like its place in the list and
// disables the one before; the last animator stays on from the end of the first round.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class Animator;
}

class AnimationController : public engine::Component {
public:
    static constexpr float kFirstRoundStep = 5.0f;
    static constexpr float kLaterRoundStep = 2.0f;

    std::vector<engine::Ref<engine::Animator>> MyAnimator;
    int32_t currentAnimationIndex = 0;

    void Start() override;
    void setAnimate();

private:
    void ScheduleRound(float step);
    void SetAnimatorEnabled(size_t index, bool on);
};
