// A career race's HUD as the player meets it: Back (Escape, a pad's Back or Start) pauses the
// race the way the pause button does and resumes it from the pause panel; the standings box is
// as tall as its rows; speed and nitrous are labelled; the frame counter stays hidden.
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
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;
using Kestrix::RaceState;

namespace {

TEST(RaceHudPlayTest, BackPausesAndResumesTheRaceAndTheHudFitsItsRacers) {
    testsupport::FreshGame game;
    Engine& engine = game.engine;
    NullAudioBackend::Install();
    Log::SetEchoToStderr(false);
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
    EXPECT_NE(race->live._raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    for (int i = 0; i < 60 * 20 && !pauseButton->activeInHierarchy(); ++i) frames(1);
    ASSERT_TRUE(pauseButton->activeInHierarchy());
    ASSERT_EQ(race->live._raceState, RaceState::Racing);
    SceneObject* panel = engine.Find("RaceCanvas/PausePanel");
    ASSERT_NE(panel, nullptr);
    back();
    EXPECT_EQ(race->live._raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(panel->activeSelf());
    back();  // the pause panel's RESUME
    EXPECT_EQ(race->live._raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(panel->activeSelf());

    // The standings: three racers, three rows, a box just around them.
    SceneObject* box = engine.Find("RaceCanvas/RacePanel/Standings");
    ASSERT_NE(box, nullptr);
    const float height = box->GetComponent<ui::RectTransform>()->canvasRect().height;
    EXPECT_NEAR(height, 3 * 32.0f + 16.0f, 1.0f);
    const float top = box->GetComponent<ui::RectTransform>()->canvasRect().max().y;
    SceneObject* third = engine.Find("RaceCanvas/RacePanel/Standings/Standing3");
    SceneObject* fourth = engine.Find("RaceCanvas/RacePanel/Standings/Standing4/Name");
    ASSERT_TRUE(third && fourth);
    const float lastRow = third->GetComponent<ui::RectTransform>()->canvasRect().y;
    EXPECT_GT(lastRow, top - height);  // the last row inside the box
    EXPECT_LT(lastRow - (top - height), 16.0f);
    EXPECT_EQ(fourth->GetComponent<ui::Text>()->text, "");

    auto text = [&](const char* path) {
        SceneObject* o = engine.Find(path);
        auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
        return t && o->activeInHierarchy() ? t->text : std::string("(not shown)");
    };
    EXPECT_EQ(text("RaceCanvas/RacePanel/AfterRaceStart/SpeedUnit"), "km/h");
    EXPECT_EQ(text("RaceCanvas/RacePanel/AfterRaceStart/NitrousLabel"), "NITRO");
    EXPECT_EQ(text("RaceCanvas/FrameCounter"), "(not shown)");
    // The result table's columns and the reward lines carry their captions.
    SceneObject* header = engine.Find("RaceCanvas/RaceCompletePanel/RaceResults/Header");
    ASSERT_NE(header, nullptr);
    std::vector<std::string> captions;
    std::vector<ui::Text*> texts;
    header->GetComponentsInChildren(texts, true);
    captions.reserve(texts.size());
    for (ui::Text* t : texts) captions.push_back(t->text);
    EXPECT_EQ(captions, (std::vector<std::string>{"POS", "RIDER", "BIKE", "BEST LAP", "TOTAL"}));
    EXPECT_NE(engine.Find("RaceCanvas/RaceCompletePanel/Rewards/RewardCaption"), nullptr);
    EXPECT_NE(engine.Find("RaceCanvas/RaceCompletePanel/BalanceCaption"), nullptr);

    Log::SetEchoToStderr(true);
}

}  // namespace
