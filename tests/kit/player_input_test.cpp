// The player's controls reach the racer's controller: keys and axes, automatic acceleration,
// the mobile controls' buttons and tilt, the release when the component is switched off; and
// the frame counter.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "kit/FrameCounter.h"
#include "kit/MobileControlManager.h"
#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

class PlayerInputTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    // The backend is set through a static call and would outlast the fixture, leaving this test's
    // scripted input in place for whatever runs next.
    ~PlayerInputTest() override { Input::SetBackend(nullptr); }
    // A racer with its controller and the input component; the scene goes live with it.
    Kestrix::Motorbike_Controller& Racer() {
        SceneObject& obj = scene.CreateObject("Player");
        auto& bike = obj.AddComponent<Kestrix::Motorbike_Controller>();
        // Points at the newest racer's input component. A test that calls Racer() again loses the
        // pointer to the earlier one, so it has to be done with that racer first.
        input = &obj.AddComponent<Kestrix::PlayerControl>();
        return bike;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }

    // The engine comes from the FreshGame base, which is constructed before the members, so it
    // exists when this initializer runs.
    Scene& scene = engine.CreateEmptyScene("Race");
    ScriptedInput& keys = ScriptedInput::Install();
    Kestrix::PlayerControl* input = nullptr;
};

TEST_F(PlayerInputTest, AxesAndKeysBecomeTheControllersInputs) {
    auto& bike = Racer();
    keys.SetAxis("Vertical", 1.0f);
    keys.SetAxis("Horizontal", -0.5f);
    keys.PressKey(KeyCode::LeftShift);
    keys.PressKey(KeyCode::Space);
    Frames(2);
    EXPECT_FLOAT_EQ(bike.motorInput, 1.0f);
    EXPECT_FLOAT_EQ(bike.brakeInput, 0.0f);
    EXPECT_FLOAT_EQ(bike.steerInput, -0.5f);
    EXPECT_TRUE(bike.usingNitro);
    EXPECT_FLOAT_EQ(bike.handbrakeInput, 1.0f);

    // One axis feeds two inputs by its sign. At -0.75 the throttle reads 0 and the brake 0.75,
    // never a negative throttle.
    keys.SetAxis("Vertical", -0.75f);
    keys.ReleaseKey(KeyCode::LeftShift);
    Frames(2);
    EXPECT_FLOAT_EQ(bike.motorInput, 0.0f);
    EXPECT_FLOAT_EQ(bike.brakeInput, 0.75f);
    EXPECT_FALSE(bike.usingNitro);

    // A pad or the touch controls report nitrous and handbrake as axes.
    keys.ReleaseKey(KeyCode::Space);
    // Both keys are up by now, so nitrous and handbrake can only come from the axes.
    keys.SetAxis("Nitro", 1.0f);
    keys.SetAxis("Handbrake", 1.0f);
    Frames(2);
    EXPECT_TRUE(bike.usingNitro);
    EXPECT_FLOAT_EQ(bike.handbrakeInput, 1.0f);
}

TEST_F(PlayerInputTest, AutomaticAccelerationHoldsTheThrottleUnlessBraking) {
    struct Case {
        const char* stored;  // nullptr: no key
        float vertical;
        float motor, brake;
    };
    // The order matters: the store is not cleared between cases, so "no key" is only true for the
    // first one. The last case pins the exact spelling, since "true" in lower case leaves
    // automatic acceleration off.
    const Case cases[] = {
        {nullptr, 0.0f, 0.0f, 0.0f}, {"True", 0.0f, 1.0f, 0.0f}, {"True", -1.0f, 0.0f, 1.0f},
        {"False", 0.0f, 0.0f, 0.0f}, {"true", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // Stored before the racer is built, so the setting is already there whenever the new input
        // component reads it.
        if (c.stored) store->SetString(Keys::AutoAcceleration, c.stored);
        auto& bike = Racer();
        keys.SetAxis("Vertical", c.vertical);
        Frames(2);
        EXPECT_FLOAT_EQ(bike.motorInput, c.motor);
        EXPECT_FLOAT_EQ(bike.brakeInput, c.brake);
        // Earlier racers stay in the scene. Switching this one off leaves the next case's racer as
        // the only one acting on the shared keys.
        input->gameObject().SetActive(false);
    }
}

TEST_F(PlayerInputTest, SwitchingTheInputOffReleasesEveryControl) {
    auto& bike = Racer();
    keys.SetAxis("Vertical", 1.0f);
    keys.SetAxis("Horizontal", 1.0f);
    keys.PressKey(KeyCode::LeftShift);
    Frames(2);
    ASSERT_FLOAT_EQ(bike.motorInput, 1.0f);
    // The release is checked without a frame in between, so it has to happen in the switch itself.
    // The axes and the key stay held, which makes the later frames a real test: a live input would
    // write 1 again.
    input->setEnabled(false);  // the computer takes over
    EXPECT_FLOAT_EQ(bike.motorInput, 0.0f);
    EXPECT_FLOAT_EQ(bike.steerInput, 0.0f);
    EXPECT_FALSE(bike.usingNitro);
    Frames(2);
    EXPECT_FLOAT_EQ(bike.motorInput, 0.0f) << "a switched-off input writes nothing";
}

TEST_F(PlayerInputTest, TheMobileControlsAddTheirButtonsOrTheTilt) {
    auto& bike = Racer();
    SceneObject& panel = scene.CreateObject("VehicleControls");
    SceneObject& steering = panel.CreateChild("SteeringButtons");
    auto& mobile = panel.AddComponent<Kestrix::MobileControlManager>();
    mobile.steeringButtons = Ref<SceneObject>(&steering);
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Touch") << "written when absent";

    // No key or axis is set in this test, so what reaches the bike here comes from these three
    // flags alone. The left button stays held into the tilt part below.
    mobile.leftHeld = true;
    mobile.throttleHeld = true;
    mobile.nitroHeld = true;
    Frames(1);
    EXPECT_FLOAT_EQ(bike.steerInput, -1.0f);
    EXPECT_FLOAT_EQ(bike.motorInput, 1.0f);
    EXPECT_TRUE(bike.usingNitro);

    // Writing the store does not by itself change the mode in this test; UpdateControls is called
    // to take the new value over.
    store->SetString(Keys::MobileControlType, "Tilt");
    mobile.UpdateControls();
    EXPECT_EQ(mobile.mode, Kestrix::MobileControlManager::Mode::Tilt);
    EXPECT_FALSE(steering.activeSelf()) << "no steering buttons while tilting";
    keys.SetAcceleration(Vec3(0.3f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_NEAR(bike.steerInput, 0.3f * input->tiltSensitivity, 1e-5f)
        << "the held left button no longer steers";

    store->SetString(Keys::MobileControlType, "");
    mobile.UpdateControls();
    EXPECT_EQ(mobile.mode, Kestrix::MobileControlManager::Mode::Tilt)
        << "an empty type changes nothing";
}

// The counterpart of the default written when the key is absent: here the value is stored before
// the component is added, and must be both left alone and obeyed.
TEST_F(PlayerInputTest, AStoredMobileControlTypeIsKept) {
    store->SetString(Keys::MobileControlType, "Tilt");
    auto& mobile = scene.CreateObject("Controls").AddComponent<Kestrix::MobileControlManager>();
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Tilt");
    EXPECT_EQ(mobile.mode, Kestrix::MobileControlManager::Mode::Tilt);
}

TEST_F(PlayerInputTest, TheFrameCounterShowsFramesPerSecondOfRealTime) {
    SceneObject& label = scene.CreateObject("Fps");
    auto& text = label.AddComponent<ui::Text>();
    auto& counter = label.AddComponent<Kestrix::FrameCounter>();
    double wall = 100.0;
    // The counter reads this variable instead of the machine's clock, so the expected rates do not
    // depend on how fast the test runs.
    counter.clock = [&wall] { return wall; };
    Time::setTimeScale(0.0f);  // paused: frames still count
    // 32 frames of 1/60 s are about 0.53 s of wall time, and the 17 frames of 1/30 s below about
    // 0.57 s: each run is long enough for the figure to move to the new rate.
    for (int i = 0; i < 32; ++i) {
        engine.Tick(1.0f / 60);
        wall += 1.0 / 60;
    }
    EXPECT_EQ(counter.fps, 60);
    EXPECT_EQ(text.text, "60 FPS");
    for (int i = 0; i < 17; ++i) {
        engine.Tick(1.0f / 30);
        wall += 1.0 / 30;
    }
    EXPECT_NEAR(counter.fps, 30, 1);  // the window's edge falls between frames
    EXPECT_EQ(text.text, std::to_string(counter.fps) + " FPS");
    // A capture run steps game time by 1/60 s while a frame really takes 1/12 s: the read-out
    // shows the wall clock's rate.
    for (int i = 0; i < 24; ++i) {
        // Game time and wall time disagree on purpose. A counter using the game step would show 60
        // here, one using the clock shows about 12.
        engine.Tick(1.0f / 60);
        wall += 1.0 / 12;
    }
    EXPECT_NEAR(counter.fps, 12, 1);
    // The scale is set through a static call, so it is put back rather than left at zero.
    Time::setTimeScale(1.0f);
}

}  // namespace
