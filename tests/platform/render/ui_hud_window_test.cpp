// The race HUD of the real "GamePlay" scene, drawn at the two screen sizes the game is played
// at: the countdown lights, "GO!", the head-up texts in their corners and the results table.
// Set REDLINE_UI_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiGlFixture.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerTemplates.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

const ui::Color kSky{0.35f, 0.5f, 0.7f, 1.0f};
// The same colour in 8 bits, for instance 0.35 x 255 = 89.25 becoming 89. InkIn takes whatever
// departs from it as drawn, so the two have to change together.
const uint8_t kSkyBytes[3] = {89, 128, 179};

// Loads the race scene into a real engine, steps it in fixed ticks and looks for ink inside the
// rectangles that HUD elements report for themselves, so a moved element is still found by its
// path.
class RaceHudDrawTest : public uigl::UiGlFixture, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        uigl::UiGlFixture::SetUp();
        if (IsSkipped()) return;
        NullAudioBackend::Install();
        InstallPhysics(engine);
        scenes::RegisterRacerTemplates();
        engine.RegisterScene("GamePlay", 2,
                             [](Scene& s) { scenes::BuildRaceScene(s, "GamePlay"); });
        // Seeded before the load, so that whatever draws from Random while the scene is built gets
        // the same numbers in each run.
        Random::InitState(5);
        ASSERT_TRUE(engine.LoadNow("GamePlay"));
    }
    void TearDown() override {
        uigl::UiGlFixture::TearDown();
        // The screen size is static, shared by every canvas, and Box leaves it at the last size
        // asked for.
        ui::Canvas::SetScreenSize({1280, 720});
    }
    void RunFor(float seconds) {
        // Whole ticks of 1/60 s: 0.5 seconds gives 30 of them.
        for (int i = 0; i < int(seconds * 60.0f); ++i) engine.Tick(1.0f / 60.0f);
    }
    // The pixel box of a HUD element at a screen size.
    static void Box(const std::string& path, int w, int h, int& x0, int& y0, int& x1, int& y1) {
        // The size is set before the rectangle is read, so the layout is the one for this screen.
        ui::Canvas::SetScreenSize({float(w), float(h)});
        SceneObject* o = Engine::Current().Find(path);
        // ASSERT_NE can only return from a void function, which is why the corners come back
        // through references.
        ASSERT_NE(o, nullptr) << path;
        const ui::Rect r = o->GetComponent<ui::RectTransform>()->canvasRect();
        // Turns canvas units into pixels: at 1080 the scale is 1.5, so an element 200 units wide
        // spans 300 pixels.
        const float s = float(h) / 720.0f;  // both sizes are 16:9
        x0 = int(r.x * s), y0 = int(r.y * s), x1 = int((r.x + r.width) * s),
        y1 = int((r.y + r.height) * s);
    }
    int InkIn(const uigl::Pixels& p, const std::string& path) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // Box fails the test without setting them
        Box(path, p.width, p.height, x0, y0, x1, y1);
        return p.CountDiffering(x0, y0, x1, y1, kSkyBytes);
    }
};

TEST_F(RaceHudDrawTest, CountdownLightsThenGoThenTheHudTexts) {
    const std::string hud = "RaceCanvas/RacePanel/";
    SceneObject* redOn = engine.Find(hud + "Lights/Red/On");
    ASSERT_NE(redOn, nullptr);
    // At most 600 ticks, ten simulated seconds, so a light that never comes on fails the test
    // instead of hanging it.
    for (int i = 0; i < 600 && !redOn->activeSelf(); ++i) engine.Tick(1.0f / 60.0f);
    ASSERT_TRUE(redOn->activeSelf()) << "the first light never came on";
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const uigl::Pixels lights = Render(w, h, kSky);
        Keep(lights, "hud-countdown-" + std::to_string(h));
        int x0, y0, x1, y1;
        Box(hud + "Lights/Red", w, h, x0, y0, x1, y1);
        const uint8_t red[3] = {255, 26, 26};
        // Over a third of the lamp's box has to be within 50 of the lit red in each channel.
        EXPECT_GT(lights.CountNear(x0, y0, x1, y1, red, 50), (x1 - x0) * (y1 - y0) / 3) << h;
    }

    // Step to the go call.
    auto* countdown = engine.Find(hud + "Countdown")->GetComponent<ui::Text>();
    // Stops on the very tick the text changes, so the picture is taken while the call is still up.
    for (int i = 0; i < 400 && countdown->text != "GO!"; ++i) engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(countdown->text, "GO!");
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const uigl::Pixels go = Render(w, h, kSky);
        Keep(go, "hud-go-" + std::to_string(h));
        EXPECT_GT(InkIn(go, hud + "Countdown"), 2000 * (h / 720) * (h / 720)) << h;
    }

    RunFor(2.0f);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const uigl::Pixels racing = Render(w, h, kSky);
        Keep(racing, "hud-racing-" + std::to_string(h));
        for (const char* label : {"Rank", "Lap", "CurrentLapTime", "TotalTime", "BestLapTime"}) {
            // The text is checked before the ink, so a failure tells an empty label from one that
            // was not drawn.
            const std::string text = engine.Find(hud + label)->GetComponent<ui::Text>()->text;
            EXPECT_FALSE(text.empty()) << label;
            EXPECT_GT(InkIn(racing, hud + label), 150) << label << " \"" << text << "\" at " << h;
        }
    }
}

TEST_F(RaceHudDrawTest, ResultsTableAndRewardLinesAreDrawn) {
    RunFor(6.0f);
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    // Ended by a direct call, so the test need not ride the laps.
    race->EndRace(1);
    SceneObject* complete = engine.Find("RaceCanvas/RaceCompletePanel");
    ASSERT_NE(complete, nullptr);
    // The finish runs in slow motion, so the five seconds to the results take longer.
    for (int i = 0; i < 60 * 60 && !complete->activeSelf(); ++i) engine.Tick(1.0f / 60.0f);
    // The loop allows 3600 ticks, a minute of simulated time, before this counts as a failure.
    ASSERT_TRUE(complete->activeSelf()) << "no results screen";
    RunFor(0.5f);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const uigl::Pixels results = Render(w, h, kSky);
        Keep(results, "hud-results-" + std::to_string(h));
        const std::string panel = "RaceCanvas/RaceCompletePanel/";
        EXPECT_GT(InkIn(results, panel + "RaceResults/Title"), 300) << h;
        EXPECT_GT(InkIn(results, panel + "RaceResults/Result1/Name"), 100) << h;
        EXPECT_GT(InkIn(results, panel + "Rewards/RewardCurrency"), 100) << h;
    }
}

}  // namespace
