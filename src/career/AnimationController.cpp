/*
 * Steps through a list of animators using delayed calls, with currentAnimationIndex carrying the
 * position from one call to the next. Start switches them all off and queues one setAnimate call
 * per animator; the call that handles the last one resets the index and queues the next round.
 */
#include "career/AnimationController.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/runtime/Log.h"

void AnimationController::Start() {
    for (size_t i = 0; i < MyAnimator.size(); ++i) SetAnimatorEnabled(i, false);
    ScheduleRound(kFirstRoundStep);
}

void AnimationController::ScheduleRound(float step) {
    // With three animators and a step of 5, the calls are due after 0, 5 and 10 seconds. An empty
    // list queues nothing.
    for (size_t i = 0; i < MyAnimator.size(); ++i)
        Invoke(&AnimationController::setAnimate, float(i) * step);
}

void AnimationController::SetAnimatorEnabled(size_t index, bool on) {
    if (index >= MyAnimator.size()) return;
    if (engine::Animator* a = MyAnimator[index].get()) a->setEnabled(on);
}

void AnimationController::setAnimate() {
    const int32_t n = int32_t(MyAnimator.size());
    const int32_t c = currentAnimationIndex;
    if (c < 0 || c >= n) {
        // Only a list changed after start can get here; start the round over rather than read past
        // it.
        engine::Log::Warning("ANIMATION: step " + std::to_string(c) + " is outside the " +
                             std::to_string(n) + " animators; starting the round again");
        currentAnimationIndex = 0;
        return;
    }
    if (engine::Animator* a = MyAnimator[size_t(c)].get()) {
        a->setEnabled(true);
        a->Play(c);
    }
    if (c != 0) SetAnimatorEnabled(size_t(c - 1), false);
    currentAnimationIndex = c + 1;
    if (currentAnimationIndex >= n) {
        SetAnimatorEnabled(size_t(n - 1), false);
        if (currentAnimationIndex == n) SetAnimatorEnabled(size_t(n - 1), true);
        currentAnimationIndex = 0;
        // The index must be back at 0 first, since the new round's first call has no delay. Three
        // animators therefore step at 0, 5, 10, then 10, 12, 14 seconds.
        ScheduleRound(kLaterRoundStep);
    }
    engine::Log::Info(std::to_string(currentAnimationIndex) + "  " + std::to_string(n));
}
