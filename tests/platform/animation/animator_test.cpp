// The animator's IK pass (once per frame, after Update, goals recorded), state playback by hash
// and stored parameters.
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

// Pins the right hand to a target that an Update moves, like the rider's handlebar grip.
struct Grip : Component {
    // Has to be set before the first IK pass, because the callback uses it without a null check
    // while pin is true.
    Animator* animator = nullptr;
    Vec3 target{0.0f};
    // When false the callback still counts its calls but sets no goals, which shows what the
    // animator keeps by itself.
    bool pin = true;
    std::vector<std::pair<int64_t, int>> calls;  // frame, layer
    void Update() override { target.x += 1.0f; }
    void OnAnimatorIK(int layer) override {
        // Recorded before the pin check, so the number of calls does not depend on whether goals
        // are set.
        calls.emplace_back(Time::frameCount(), layer);
        if (!pin) return;
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->SetIKPosition(AvatarIKGoal::RightHand, target);
        animator->SetIKRotation(AvatarIKGoal::RightHand, math::Euler(0, 90, 0));
        animator->SetLookAtWeight(1.0f);
        animator->SetLookAtPosition(target + Vec3(0, 1, 0));
    }
};

// Sits on an object without an animator and counts IK callbacks, so a pass that reached beyond the
// animator's own object would show up here.
struct Bystander : Component {
    int calls = 0;
    void OnAnimatorIK(int) override { ++calls; }
};

// Puts the animator and the Grip on one object and the Bystander on another, with IK switched on
// for layer 0. Frames are ticked by hand, so frame numbers and target positions can be worked out
// exactly.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& s = engine.CreateEmptyScene("Rider");
        SceneObject& rider = s.CreateObject("Rider");
        animator = &rider.AddComponent<Animator>();
        animator->layers[0].ikPass = true;
        grip = &rider.AddComponent<Grip>();
        grip->animator = animator;
        elsewhere = &s.CreateObject("Bike").AddComponent<Bystander>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    Engine engine;
    Animator* animator = nullptr;
    Grip* grip = nullptr;
    Bystander* elsewhere = nullptr;
};

TEST_F(AnimatorTest, IKPassRunsOncePerFrameAfterUpdateAndRecordsTheGoals) {
    Frames(5);
    ASSERT_EQ(grip->calls.size(), 5u);
    for (size_t i = 0; i < grip->calls.size(); ++i) {
        // The frame count is already 1 in the first tick's pass, hence i + 1.
        EXPECT_EQ(grip->calls[i].first, int64_t(i + 1));
        EXPECT_EQ(grip->calls[i].second, 0);
    }
    EXPECT_EQ(animator->ikPassCount(), 5);
    EXPECT_EQ(elsewhere->calls, 0);  // only the animator's own object takes part

    const IKPassRecord& pass = animator->lastIKPass();
    EXPECT_EQ(pass.frame, 5);
    const IKGoal& hand = pass.goal(AvatarIKGoal::RightHand);
    EXPECT_EQ(hand.position, Vec3(5, 0, 0));  // this frame's target, moved in Update
    EXPECT_FLOAT_EQ(hand.positionWeight, 1.0f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 1.0f);
    EXPECT_NEAR(math::EulerAngles(hand.rotation).y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pass.lookAt.weight, 1.0f);
    EXPECT_EQ(pass.lookAt.position, Vec3(5, 1, 0));
    // No callback touches the left foot, so its weight stays at zero.
    EXPECT_FLOAT_EQ(pass.goal(AvatarIKGoal::LeftFoot).positionWeight, 0.0f);
}

TEST_F(AnimatorTest, GoalsNobodySetsKeepTheirLastWeights) {
    Frames(1);
    // The first frame pinned the hand at (1, 0, 0). Update goes on moving the target to x = 4 over
    // the next three frames, but the recorded goal must stay at 1 with its weight, although the
    // pass keeps running.
    grip->pin = false;
    Frames(3);
    EXPECT_EQ(animator->lastIKPass().frame, 4);
    EXPECT_FLOAT_EQ(animator->lastIKPass().goal(AvatarIKGoal::RightHand).positionWeight, 1.0f);
    EXPECT_EQ(animator->lastIKPass().goal(AvatarIKGoal::RightHand).position, Vec3(1, 0, 0));
}

TEST_F(AnimatorTest, NoPassWithoutIKOrWithTheAnimatorOrCallbackDisabled) {
    animator->layers[0].ikPass = false;
    Frames(2);
    EXPECT_TRUE(grip->calls.empty());
    animator->layers[0].ikPass = true;
    animator->setEnabled(false);
    Frames(2);
    EXPECT_TRUE(grip->calls.empty());
    animator->setEnabled(true);
    // Disabling the receiver silences its callback but not the pass. Of the three pairs of frames
    // in this test just this last one has both the layer's IK and the animator on, hence the count
    // of 2 below.
    grip->setEnabled(false);
    Frames(2);
    EXPECT_TRUE(grip->calls.empty());
    EXPECT_EQ(animator->ikPassCount(), 2);  // the pass itself still ran
}

TEST_F(AnimatorTest, ARunThatDrawsNothingSkipsThePassesButKeepsTheClock) {
    // The switch is static and would outlast this test, so a destructor turns the passes back on
    // however the test ends.
    struct Restore {
        ~Restore() { Animator::SetIKPasses(true); }
    } restore;
    animator->AddState("Ride", 2.0f);
    animator->Play("Ride");
    Animator::SetIKPasses(false);
    Frames(3);
    EXPECT_TRUE(grip->calls.empty());
    EXPECT_EQ(animator->ikPassCount(), 0);
    // Three frames of 1/60 s give 0.05 s of state time even though no pass ran.
    EXPECT_NEAR(animator->currentStateTime(), 3.0f / 60, 1e-5f) << "states still play";
    Animator::SetIKPasses(true);
    Frames(1);
    EXPECT_EQ(grip->calls.size(), 1u);
}

TEST_F(AnimatorTest, EachLayerWithIKGetsItsOwnCall) {
    animator->layers.push_back({"Upper Body", false});
    animator->layers.push_back({"Head", true});
    Frames(1);
    // Layer 1 has no IK and is skipped, but the numbering keeps its place: the calls carry 0 and
    // 2, both in frame 1.
    EXPECT_EQ(grip->calls, (std::vector<std::pair<int64_t, int>>{{1, 0}, {1, 2}}));
}

TEST_F(AnimatorTest, PassRunsWhileTheGameIsPausedButTheStateDoesNotAdvance) {
    // No states are declared on this animator, so the name is accepted without AddState.
    animator->Play("Ride");
    Frames(30);
    EXPECT_NEAR(animator->currentStateTime(), 0.5f, 1e-3f);
    Time::setTimeScale(0.0f);
    const size_t before = grip->calls.size();
    Frames(10);
    // IK passes follow frames, not game time, so ten frames at time scale zero still bring ten
    // calls.
    EXPECT_EQ(grip->calls.size(), before + 10);
    EXPECT_NEAR(animator->currentStateTime(), 0.5f, 1e-3f);
    // The scale has to be restored for the last part: 30 frames at speed 2 add 1 s to the 0.5 s
    // already played, giving 1.5 s.
    Time::setTimeScale(1.0f);
    animator->speed = 2.0f;
    Frames(30);
    EXPECT_NEAR(animator->currentStateTime(), 1.5f, 1e-3f);
}

TEST_F(AnimatorTest, WeightsAreClampedToTheirRange) {
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 3.0f);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, -1.0f);
    // NaN compares false with both ends of a range, so a plain clamp could let it through; here it
    // must come out as 0.
    animator->SetLookAtWeight(std::nanf(""));
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_FLOAT_EQ(animator->lookAt().weight, 0.0f);
}

TEST(AnimatorStatesTest, PlayByHashOrNameAndRefuseUnknownStates) {
    Engine engine;
    Animator& open = engine.CreateEmptyScene("S").CreateObject("Free").AddComponent<Animator>();
    open.Play(2);  // no states declared: any hash plays, as the animation cycle uses indices
    EXPECT_EQ(open.currentStateHash(), 2);

    Animator& declared = engine.activeScene()->CreateObject("Rider").AddComponent<Animator>();
    declared.AddState("Idle");
    declared.AddState("Wheelie", 2.0f);
    declared.Play("Wheelie");
    EXPECT_EQ(declared.currentStateHash(), Animator::StringToHash("Wheelie"));
    EXPECT_EQ(declared.currentStateName(), "Wheelie");
    // Starts after the valid Play, so the one line counted below belongs to the refused state.
    LogCapture cap;
    declared.Play("Backflip");
    EXPECT_EQ(declared.currentStateName(), "Wheelie");
    EXPECT_EQ(cap.Lines().size(), 1u);
    // State names are case-sensitive.
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
}

TEST(AnimatorStatesTest, ParametersAreStoredByNameAndHash) {
    Engine engine;
    Animator& a = engine.CreateEmptyScene("S").CreateObject("A").AddComponent<Animator>();
    a.SetBool("Grounded", true);
    // Written by hash and read by name below, while Grounded goes the other way round: both forms
    // must reach the same stored value.
    a.SetFloat(Animator::StringToHash("Lean"), -0.25f);
    a.SetInteger("Gear", 3);
    a.SetTrigger("Crash");
    EXPECT_TRUE(a.GetBool(Animator::StringToHash("Grounded")));
    EXPECT_FLOAT_EQ(a.GetFloat("Lean"), -0.25f);
    EXPECT_EQ(a.GetInteger("Gear"), 3);
    EXPECT_TRUE(a.IsTriggerSet("Crash"));
    a.ResetTrigger("Crash");
    EXPECT_FALSE(a.IsTriggerSet("Crash"));
    // A parameter that was never set reads as false.
    EXPECT_FALSE(a.GetBool("Missing"));
}

}  // namespace
