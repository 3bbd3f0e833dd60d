// A level-0 race driven to the finish through the SDL input backend alone: once with keys
// (arrow presses and releases) and once with a game controller (stick and trigger), the way a
// player at the desk would, with no help from the computer driver.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/PlayerData.h"
#include "kit/TouchControls.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiInputRouter.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerTemplates.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Drives a whole race through synthetic SDL events, once per device, and expects the player to
// reach the finish. The fixture loads the race scene with physics, a silent audio backend and the
// SDL input backend. The test holds the throttle, then repeats one cycle: Steer compares the
// player's position with a point further along the route and sends key or stick events, and the
// next tick turns them into driving. Steer remembers in held which arrow is down, so every arrow
// event has to go through it.
enum class Device { Keyboard, Controller };

class SdlRaceDriveTest : public ::testing::TestWithParam<Device>, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        NullAudioBackend::Install();
        InstallPhysics(engine);
        scenes::RegisterRacerTemplates();
        // Registered before LoadNow below, which finds the scene by this name.
        engine.RegisterScene("GamePlay", 2,
                             [](Scene& s) { scenes::BuildRaceScene(s, "GamePlay"); });
        // A fixed seed, set before the scene loads, makes the random draws repeat from run to run.
        Random::InitState(11);
        Input::Attach(engine);
        ui::UiInputRouter::Install();  // the window's pointers reach the UI, as in the app
        Kestrix::TouchControls::Listen();
        auto owned = std::make_unique<SdlInputBackend>(false);
        sdl = owned.get();
        Input::SetBackend(std::move(owned));
        // A fatal failure in SetUp makes the test framework skip the test body, so the race never
        // starts without its scene.
        ASSERT_TRUE(engine.LoadNow("GamePlay"));
    }
    void TearDown() override { Input::SetBackend(nullptr); }

    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        sdl->HandleEvent(e);
    }
    void Axis(Uint8 axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 1;
        e.caxis.axis = axis;
        // Clamped before the cast so the product stays within 16 bits: 1.0 gives 32767 and -0.5
        // gives -16383.
        e.caxis.value = Sint16(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
        sdl->HandleEvent(e);
    }

    // Looks ahead along the circuit and answers with the player's controls, as SDL events.
    void Steer(Device device, const Kestrix::Statistics& player, Kestrix::WaypointCircuit& route) {
        const auto* tracker = player.gameObject().GetComponent<Kestrix::ProgressTracker>();
        const Transform& t = const_cast<Kestrix::Statistics&>(player).transform();
        // Without a tracker the distance counts as 0, and the aim stays 14 units into the route.
        const float along = tracker ? tracker->progressDistance : 0.0f;
        Vec3 to = route.GetRoutePosition(along + 14.0f) - t.position();
        // Height is dropped so that a slope does not weaken the sideways part.
        to.y = 0.0f;
        // Too short to normalise: dividing by a length near zero would give useless numbers. The
        // controls stay as they were.
        if (glm::length(to) < 1e-3f) return;
        // Close to the sine of the angle to the target: 10 degrees to the right gives about 0.17.
        const float side = glm::dot(glm::normalize(to), t.right());  // + target to the right
        if (device == Device::Keyboard) {
            // Within 0.08, under 5 degrees, no arrow is held, which keeps the keys from flickering
            // on a straight.
            const int want = side > 0.08f ? 1 : side < -0.08f ? -1 : 0;
            if (want != held) {
                // The old arrow is released before the new one goes down, so the two are never
                // held together.
                if (held == 1) Key(SDLK_RIGHT, false);
                if (held == -1) Key(SDLK_LEFT, false);
                if (want == 1) Key(SDLK_RIGHT, true);
                if (want == -1) Key(SDLK_LEFT, true);
                held = want;
            }
        } else {
            // The stick reaches full lock once side is a third, about 19 degrees off; 0.1 gives
            // 0.3.
            Axis(SDL_CONTROLLER_AXIS_LEFTX, std::clamp(side * 3.0f, -1.0f, 1.0f));
        }
    }

    SdlInputBackend* sdl = nullptr;
    int held = 0;
};

TEST_P(SdlRaceDriveTest, TheRaceIsDrivenToTheFinish) {
    const Device device = GetParam();
    engine.Tick(1.0f / 60.0f);  // the racers spawn
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    auto* route = race->settings.pathContainer->GetComponent<Kestrix::WaypointCircuit>();
    ASSERT_NE(route, nullptr);
    Kestrix::Statistics* player = nullptr;
    for (Kestrix::Statistics* s : race->Racers())
        if (s->IsPlayer()) player = s;
    ASSERT_NE(player, nullptr);

    // Pressed once and never released, so the throttle stays full for the whole race.
    if (device == Device::Keyboard) Key(SDLK_UP, true);
    else Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    const int limit = 60 * 240;  // four minutes of racing at most
    int frame = 0;
    for (; frame < limit && !player->finishedRace; ++frame) {
        // Steering is sent before the tick so that it takes effect in that same frame.
        Steer(device, *player, *route);
        engine.Tick(1.0f / 60.0f);
    }
    EXPECT_TRUE(player->finishedRace)
        << "after " << frame / 60 << " s at lap " << player->lap << ", "
        << player->gameObject().GetComponent<Kestrix::ProgressTracker>()->progressDistance
        << " m along";
    EXPECT_FALSE(player->knockedOut);
}

// The test framework accepts only letters, digits and underscores in these names, and each must be
// unique.
std::string DeviceName(const ::testing::TestParamInfo<Device>& p) {
    return p.param == Device::Keyboard ? "Keyboard" : "Controller";
}

INSTANTIATE_TEST_SUITE_P(Devices, SdlRaceDriveTest,
                         ::testing::Values(Device::Keyboard, Device::Controller), DeviceName);

}  // namespace
