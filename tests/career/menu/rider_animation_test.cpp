// The rider's animation components: the animator cycle's schedule, the IK pins, the chosen
// rider on the player's bike, the drag-to-turn showroom model and the two movers.
#include <gtest/gtest.h>

#include <cmath>

#include "career/AnimationController.h"
#include "career/CharacterScript.h"
#include "career/IKforHands.h"
#include "career/Movement.h"
#include "career/RiderOutfit.h"
#include "career/Rotate.h"
#include "career/SmoothgRotation.h"
#include "core/Keys.h"
#include "platform/animation/Animator.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/CareerContent.h"
#include "scenes/RiderOnBike.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Exercises the animation components one at a time in small scenes built by hand, without loading
// the game's own scenes. A test creates objects, adds the component, fills in its references and
// then steps the engine in frames of 1/60 s, reading results from transforms, animators and the
// log. Setup and stepping order matters, because components start during the ticks and so see
// whatever was set before them. The scene pointer names the scene in use and is replaced when a
// test opens another.
class RiderAnimationTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override { scene = &engine.CreateEmptyScene("T"); }
    // Rounding to the nearest whole frame keeps a product such as 29.9999 from losing a frame:
    // half a second is always 30 ticks.
    void Seconds(double s) {
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine.Tick(1.0f / 60);
    }

    Scene* scene = nullptr;
};

TEST_F(RiderAnimationTest, TheCycleStepsEveryFiveSecondsThenEveryTwo) {
    SceneObject& root = scene->CreateObject("Stage");
    auto& cycle = root.AddComponent<AnimationController>();
    std::vector<Animator*> animators;
    for (int k = 0; k < 3; ++k) {
        animators.push_back(&root.CreateChild("A" + std::to_string(k)).AddComponent<Animator>());
        cycle.MyAnimator.emplace_back(animators.back());
    }
    // Each step changes the index; note when (the frame after a step falls due at the latest,
    // and a round that starts right after the last step is one frame later again).
    std::vector<double> steps;
    // Starts from the index before any tick, so the step at 0 s is recorded as a change too.
    int last = cycle.currentAnimationIndex;
    LogCapture log;
    // 21 s is 1260 frames, enough to see the last expected step at 20 s with its tolerance.
    for (int frame = 0; frame < 60 * 21; ++frame) {
        engine.Tick(1.0f / 60);
        if (cycle.currentAnimationIndex != last) {
            steps.push_back(Time::time());
            last = cycle.currentAnimationIndex;
        }
        if (frame == 0) {  // the first step at 0 s: the first animator plays its state 0
            EXPECT_TRUE(animators[0]->enabled());
            EXPECT_FALSE(animators[1]->enabled());
            EXPECT_EQ(animators[0]->currentStateHash(), 0);
        }
    }
    // Three animators make rounds of three steps: 0, 5, 10, then 10, 12, 14, then 14, 16, 18, then
    // 18, 20. A repeated time is the last step of one round followed by the first of the next.
    const std::vector<double> expected = {0, 5, 10, 10, 12, 14, 14, 16, 18, 18, 20};
    // Stops before the loop indexes steps that were not recorded. Extra steps after the listed
    // ones are allowed.
    ASSERT_GE(steps.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(steps[k], expected[k], 2.5 / 60)
            << "step " << k;            // a frame or two late at most
    EXPECT_TRUE(log.Contains("0  3"));  // the end of a round
    EXPECT_EQ(animators[2]->currentStateHash(), 2);
    EXPECT_TRUE(animators[2]->enabled());  // the last stays on from the end of the first round
}

TEST_F(RiderAnimationTest, PinsFollowTheTargetsAndLetGoWhenSwitchedOff) {
    SceneObject& rider = scene->CreateObject("Rider");
    auto& animator = rider.AddComponent<Animator>();
    animator.layers.front().ikPass = true;
    auto& ik = rider.AddComponent<IKforHands>();
    ik.ikActive = true;
    SceneObject& grip = scene->CreateObject("Grip");
    grip.transform().setPosition(Vec3(0.3f, 1.0f, 0.5f));
    SceneObject& look = scene->CreateObject("Look");
    look.transform().setPosition(Vec3(0, 1.5f, 10));
    // Only the right hand and the gaze get targets. The other three limbs stay empty, to show that
    // a missing target is skipped without disturbing the rest.
    ik.rightHandObj = Ref<SceneObject>(&grip);
    ik.lookObj = Ref<SceneObject>(&look);
    engine.Tick(1.0f / 60);
    const IKPassRecord& pass = animator.lastIKPass();
    EXPECT_EQ(pass.goal(AvatarIKGoal::RightHand).positionWeight, 1.0f);
    EXPECT_EQ(pass.goal(AvatarIKGoal::RightHand).rotationWeight, 1.0f);
    EXPECT_EQ(pass.goal(AvatarIKGoal::RightHand).position, Vec3(0.3f, 1.0f, 0.5f));
    EXPECT_EQ(pass.goal(AvatarIKGoal::LeftHand).positionWeight, 0.0f);  // no target: skipped
    EXPECT_EQ(pass.lookAt.weight, 1.0f);
    EXPECT_EQ(pass.lookAt.position, Vec3(0, 1.5f, 10));

    // Emptying a target is not the same as letting go: the pin is merely no longer updated. Only
    // switching ikActive off brings the weights down to 0.
    ik.rightHandObj = {};  // an emptied target keeps its last weights
    engine.Tick(1.0f / 60);
    EXPECT_EQ(animator.lastIKPass().goal(AvatarIKGoal::RightHand).positionWeight, 1.0f);

    ik.ikActive = false;
    engine.Tick(1.0f / 60);
    // All four limbs are checked, including the right hand, whose target is already empty here:
    // releasing must not depend on having a target.
    for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::LeftFoot,
                           AvatarIKGoal::RightFoot}) {
        EXPECT_EQ(animator.lastIKPass().goal(g).positionWeight, 0.0f);
        EXPECT_EQ(animator.lastIKPass().goal(g).rotationWeight, 0.0f);
    }
    EXPECT_EQ(animator.lastIKPass().lookAt.weight, 0.0f);
}

TEST_F(RiderAnimationTest, ThePlayersBikeCarriesTheChosenRiderHoldingTheBars) {
    const auto& riders = scenes::CareerRiders();
    ASSERT_EQ(riders.size(), 5u);
    struct Case {
        bool stored;
        int value;
        int worn;
    };
    // The case without a stored value has to come first, because the store keeps its key for the
    // rest of the loop. The last two values lie above and below the five riders and must both end
    // up as rider 0.
    for (Case c : {Case{false, 0, 0}, Case{true, 3, 3}, Case{true, 9, 0}, Case{true, -1, 0}}) {
        if (c.stored) store->SetInt(Keys::CurrentCharacter, c.value);
        scene = &engine.CreateEmptyScene("Race");
        SceneObject& bike = scene->CreateObject("Bike");
        bike.CreateChild("Body").CreateChild("Rider");  // the part that leans, with its rider
        scenes::AddRiderToBike(bike);
        // Opened before the tick, since the rider is dressed and the messages are logged when the
        // components start, not when they are added.
        LogCapture log;
        engine.Tick(1.0f / 60);
        SceneObject* rider = bike.Find("Body/Rider");
        ASSERT_NE(rider, nullptr);
        // One child is the Rider created above and the other three are added by the call, the
        // handlebar among them. A second rider would make it five.
        EXPECT_EQ(bike.Find("Body")->children().size(), 4u)
            << "the rider there is dressed, not a second one";
        EXPECT_TRUE(log.Contains(
            "Character material is Changing ............................................"));
        auto* outfit = rider->GetComponent<RiderOutfit>();
        EXPECT_EQ(outfit->worn(), c.worn) << c.value;
        // Compares two flags, so the warning must appear exactly when the worn rider differs from
        // the stored one: for 9 and -1, but not for 3.
        EXPECT_EQ(log.Contains("RIDER: there is no rider " + std::to_string(c.value) +
                               "; dressing rider 0 instead"),
                  c.worn != c.value)
            << c.value;
        const auto& slots = rider->GetComponent<Renderer>()->sharedMaterials();
        ASSERT_EQ(slots.size(), 2u);
        EXPECT_EQ(slots[0]->color, Vec4(riders[size_t(c.worn)].suit, 1.0f));
        EXPECT_EQ(slots[1]->color, Vec4(riders[size_t(c.worn)].helmet, 1.0f));
        const IKPassRecord& pass = rider->GetComponent<Animator>()->lastIKPass();
        EXPECT_EQ(pass.goal(AvatarIKGoal::LeftHand).position,
                  bike.Find("Body/Handlebar/LeftGrip")->transform().position());
        EXPECT_EQ(pass.goal(AvatarIKGoal::RightFoot).positionWeight, 1.0f);
    }
}

TEST_F(RiderAnimationTest, ABikeIsSeatedOnce) {
    // This bike has no Body, so the rider and its parts hang directly on the bike. The second call
    // must find them and add nothing, leaving the same four children.
    SceneObject& bike = scene->CreateObject("Bike");
    scenes::AddRiderToBike(bike);
    scenes::AddRiderToBike(bike);  // from the template and again from the race's resources
    ASSERT_NE(bike.Find("Rider"), nullptr);
    std::vector<RiderOutfit*> outfits;
    bike.GetComponentsInChildren(outfits);
    EXPECT_EQ(outfits.size(), 1u);
    EXPECT_EQ(bike.children().size(), 4u);
}

TEST_F(RiderAnimationTest, AReleasedModelEasesBackUnlessItRestsInItsViewingRange) {
    // Nothing is pressed on the scripted pointer, so every model in this test counts as released.
    ScriptedInput::Install();
    struct Case {
        float yaw;
        bool moves;
    };
    // The first three yaws lie inside the resting range and must stay put, even though none of
    // them equals the easing target. 120 and 60 approach the range from above and from below.
    for (Case c : {Case{100, false}, Case{91, false}, Case{101.5f, false}, Case{120, true},
                   Case{60, true}}) {
        SceneObject& model = scene->CreateObject("Model");
        model.transform().setEulerAngles(Vec3(0, c.yaw, 0));
        model.AddComponent<SmoothgRotation>();
        Seconds(3);
        const float yaw = model.transform().eulerAngles().y;
        if (c.moves) {
            // Eased toward 99 until it entered the range, where it rests.
            EXPECT_GE(yaw, 89.9f) << "from " << c.yaw;
            EXPECT_LE(yaw, 102.1f) << "from " << c.yaw;
        } else EXPECT_NEAR(yaw, c.yaw, 0.01f) << "from " << c.yaw;
        model.SetActive(false);
        // The quaternion takes w first, so this is the identity, with no turn left over.
        EXPECT_EQ(model.transform().rotation(), Quat(1, 0, 0, 0));  // hiding resets it
    }
}

TEST_F(RiderAnimationTest, DraggingTurnsTheModelADegreeForEveryFivePixels) {
    ScriptedInput& input = ScriptedInput::Install();
    SceneObject& model = scene->CreateObject("Model");
    // 96 lies inside the resting range, so the model does not turn by itself before the drag.
    model.transform().setEulerAngles(Vec3(0, 96, 0));
    auto& turn = model.AddComponent<SmoothgRotation>();
    input.MovePointer(Vec2(600, 300));
    input.PressPointer();
    // A frame must pass between the press and the move, so that 600 is taken as the point the drag
    // is measured from.
    engine.Tick(1.0f / 60);
    input.MovePointer(Vec2(500, 300));  // 100 pixels to the left: aim at 90 + 20
    Seconds(3);
    EXPECT_TRUE(turn.pressed);
    EXPECT_FLOAT_EQ(turn.totaldistance, 100.0f);
    // 110 is outside the resting range, yet the model holds it: easing back starts only on
    // release. Coming from above it then stops just inside the upper end, near 102, which is why
    // the last checks allow 99 to 102.1.
    EXPECT_NEAR(model.transform().eulerAngles().y, 110.0f, 0.5f);
    input.ReleasePointer();
    Seconds(3);
    EXPECT_FALSE(turn.pressed);
    EXPECT_LE(model.transform().eulerAngles().y, 102.1f);
    EXPECT_GE(model.transform().eulerAngles().y, 99.0f);
}

TEST_F(RiderAnimationTest, SpinningAndDriftingFollowGameTimeAndStopWhilePaused) {
    SceneObject& spinner = scene->CreateObject("Spinner");
    spinner.transform().setEulerAngles(Vec3(0, 10, 0));
    spinner.AddComponent<Rotate>();
    SceneObject& cloud = scene->CreateObject("Cloud");
    cloud.AddComponent<Movement>().movementVector = Vec3(2, 0, -1);
    engine.Tick(1.0f / 60);  // starts: the spinner takes its current angles
    const float yaw0 = spinner.transform().eulerAngles().y;
    const Vec3 at0 = cloud.transform().position();
    Seconds(0.5);
    // 50 degrees in half a second is 100 degrees per second. From a start near 10 the angle stays
    // far below 360, so plain subtraction is enough.
    EXPECT_NEAR(spinner.transform().eulerAngles().y - yaw0, 50.0f, 0.1f);
    // The movement vector is a speed per second: 2 along x for 0.5 s gives 1, and -1 along z gives
    // -0.5.
    EXPECT_NEAR(cloud.transform().position().x - at0.x, 1.0f, 1e-3f);
    EXPECT_NEAR(cloud.transform().position().z - at0.z, -0.5f, 1e-3f);
    Time::setTimeScale(0);
    const float yaw1 = spinner.transform().eulerAngles().y;
    const Vec3 at1 = cloud.transform().position();
    Seconds(1);
    EXPECT_NEAR(spinner.transform().eulerAngles().y, yaw1, 1e-3f);
    EXPECT_EQ(cloud.transform().position(), at1);
    // The time scale is global, so leaving it at 0 would freeze tests that run afterwards.
    Time::setTimeScale(1);
}

}  // namespace
