// The first scene's wait can be skipped: a key, a click or a touch goes on at once to what the
// splash leads to (the menu loading, or the privacy notice on a first run); untouched, it keeps
// its timings.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Keys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/ScriptedInput.h"
#include "platform/packages/AdPackage.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

class SplashSkipTest : public ::testing::Test,
                       protected testsupport::TempDataFolder,
                       protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        NullAudioBackend::Install();
        Ads::Reset();
        Log::SetEchoToStderr(false);
        scenes::RegisterAllScenes(engine);
        input = &ScriptedInput::Install();
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        Ads::Reset();
    }
    void Start() { ASSERT_TRUE(engine.LoadNow(scenes::FirstSceneName())); }
    void Seconds(double s) {
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine.Tick(1.0f / 60);
    }
    bool Shown(const char* path) {
        SceneObject* o = engine.Find(path);
        return o && o->activeInHierarchy();
    }

    ScriptedInput* input = nullptr;
};

TEST_F(SplashSkipTest, UntouchedTheSplashKeepsItsTimings) {
    store->SetInt(Keys::FirstInstallGame, 1);
    Start();
    Seconds(0.9);
    EXPECT_FALSE(Shown("PolicyCanvas/Splash"));
    Seconds(0.2);
    EXPECT_TRUE(Shown("PolicyCanvas/Splash"));
    Seconds(4.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::FirstSceneName());
    Seconds(2.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenuQuor");
}

TEST_F(SplashSkipTest, AKeyAClickOrATouchGoesStraightToTheMenu) {
    struct Case {
        const char* what;
        std::function<void(ScriptedInput&)> act;
    };
    const Case cases[] = {
        {"key", [](ScriptedInput& in) { in.TapKey(KeyCode::Space); }},
        {"click", [](ScriptedInput& in) { in.ClickAt(Vec2(300, 200)); }},
        {"touch",
         [](ScriptedInput& in) {
             in.BeginTouch(4, Vec2(300, 200));
             in.EndTouch(4);
         }},
    };
    for (double at : {0.3, 2.0}) {  // during the blank moment, and on the splash
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at));
            store->SetInt(Keys::FirstInstallGame, 1);
            Start();
            Seconds(at);
            c.act(*input);
            Seconds(0.5);
            EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenuQuor");
        }
    }
}

TEST_F(SplashSkipTest, OnAFirstRunSkippingShowsTheNoticeWhichOnlyItsButtonsLeave) {
    Start();
    Seconds(0.5);
    input->TapKey(KeyCode::Return);
    Seconds(0.2);
    EXPECT_TRUE(Shown("PolicyCanvas/Privacy"));
    input->TapKey(KeyCode::Return);  // a key on the notice does not accept it
    input->ClickAt(Vec2(5, 5));      // nor a click beside its buttons
    Seconds(1.0);
    EXPECT_TRUE(Shown("PolicyCanvas/Privacy"));
    EXPECT_EQ(store->GetInt(Keys::FirstInstallGame, 0), 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), scenes::FirstSceneName());
}

}  // namespace
