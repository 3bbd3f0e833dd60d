// Back (Escape, a pad's Back or Start) in a career race pauses it the way the pause button
// does, and resumes it from the pause panel.
#include <gtest/gtest.h>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"
#include "scenes/SceneCatalog.h"

using namespace engine;
using Kestrix::RaceState;

namespace {

TEST(RaceBackKeyTest, BackPausesAndResumesTheRaceOnlyOnceItRuns) {
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Install(store.get());
    NullAudioBackend::Install();
    Log::SetEchoToStderr(false);
    Engine engine;
    InstallPhysics(engine);
    scenes::RegisterAllScenes(engine);
    ScriptedInput& input = ScriptedInput::Install();
    Prefs::SetInt(Keys::CurrentLevel, 0);
    ASSERT_TRUE(engine.LoadNow(SceneForLevel(0)));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    };
    auto back = [&] {
        input.TapKey(KeyCode::Escape);
        frames(3);
    };
    frames(2);
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    SceneObject* pauseButton = engine.Find("RaceCanvas/RacePanel/AfterRaceStart/PauseButton");
    ASSERT_NE(pauseButton, nullptr);
    ASSERT_FALSE(pauseButton->activeInHierarchy());
    back();  // during the countdown there is no pause button, and Back does nothing either
    EXPECT_NE(race->_raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    for (int i = 0; i < 60 * 20 && !pauseButton->activeInHierarchy(); ++i) frames(1);
    ASSERT_TRUE(pauseButton->activeInHierarchy());
    ASSERT_EQ(race->_raceState, RaceState::Racing);
    SceneObject* panel = engine.Find("RaceCanvas/PausePanel");
    ASSERT_NE(panel, nullptr);
    back();
    EXPECT_EQ(race->_raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(panel->activeSelf());
    back();  // the pause panel's RESUME
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(panel->activeSelf());

    Log::SetEchoToStderr(true);
    Prefs::Install(nullptr);
}

}  // namespace
