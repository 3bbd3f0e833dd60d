// The first scene: blank moment, splash, the privacy notice on a first run, and the menu loading
// in the background; acceptance is what is remembered.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Keys.h"
#include "platform/device/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "services/PolicyManager.h"
#include "services/SplashScreen.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Plays the opening scene in simulated time, 60 frames to the second, and checks which canvases
// are active, how often the menu was loaded and what the store holds. Launch builds an engine and
// wires the policy object to three hidden canvases, Seconds moves it forward, and the pointers
// kept here let a test inspect those objects. They belong to the first scene, so they may be read
// only until the menu replaces it. The store belongs to the base fixture, not to the engine, so a
// second Launch in the same test sees what the first one saved.
struct FirstScene {
    PolicyManager* policy = nullptr;
    SceneObject* privacy = nullptr;
    SceneObject* splash = nullptr;
    SceneObject* loading = nullptr;
};

class PolicyTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    // A run of the game: the first scene (build 0) and a menu (build 1) that counts its loads.
    void Launch(bool withLoading = true) {
        engine = std::make_unique<Engine>();
        engine->RegisterScene("First", 0, [this, withLoading](Scene& s) {
            SceneObject& obj = s.CreateObject("PolicyManager");
            first.policy = &obj.AddComponent<PolicyManager>();
            first.privacy = &s.CreateObject("Privacy");
            first.splash = &s.CreateObject("Splash");
            first.loading = &s.CreateObject("Loading");
            // All three start hidden, so a canvas found active later was shown by the code under
            // test.
            for (SceneObject* o : {first.privacy, first.splash, first.loading}) o->SetActive(false);
            first.policy->PrivacyCanvus = Ref<SceneObject>(first.privacy);
            first.policy->SplashScreen = Ref<SceneObject>(first.splash);
            if (withLoading) first.policy->LoadingCanvus = Ref<SceneObject>(first.loading);
            first.policy->PrivacyAddress = "https://example.org/privacy";
        });
        engine->RegisterScene("Menu", 1, [this](Scene&) { ++menuLoads; });
        engine->LoadNow("First");
    }
    void Seconds(double s) {
        // Time becomes a whole number of frames: 0.2 s is 12 and 5.9 s is 354. Rounding keeps a
        // product that lands just below a whole number from losing a frame.
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine->Tick(1.0f / 60);
    }
    std::string Active() const { return SceneManager::ActiveSceneName(); }

    std::unique_ptr<Engine> engine;
    FirstScene first;
    int menuLoads = 0;
};

TEST_F(PolicyTest, AFirstRunShowsTheNoticeAfterTheSplashAndRemembersOnlyTheAcceptance) {
    Launch();
    // The steps add up to 0.9, 1.1, 5.9 and 6.1 s, which brackets the splash at about 1 s and the
    // notice at about 6 s.
    Seconds(0.9);
    EXPECT_FALSE(first.splash->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(first.splash->activeSelf());
    Seconds(4.8);
    EXPECT_FALSE(first.privacy->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(first.privacy->activeSelf());
    EXPECT_FALSE(first.splash->activeSelf());
    EXPECT_FALSE(first.loading->activeSelf());
    EXPECT_FALSE(store->HasKey(Keys::FirstInstallGame));  // shown is not accepted
    Seconds(10);
    EXPECT_EQ(menuLoads, 0) << "the notice waits for the player";

    first.policy->AcceptButton();
    // No frame runs between the press and these checks, so the flag and the canvases must change
    // inside the call.
    EXPECT_EQ(store->GetInt(Keys::FirstInstallGame), 1);
    EXPECT_FALSE(first.privacy->activeSelf());
    EXPECT_TRUE(first.splash->activeSelf());
    EXPECT_TRUE(first.loading->activeSelf());
    first.policy->AcceptButton();  // a second press does not start the load over
    Seconds(0.2);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(PolicyTest, APlayerWhoQuitsAtTheNoticeSeesItAgain) {
    Launch();
    Seconds(6.2);
    ASSERT_TRUE(first.privacy->activeSelf());
    // The old engine has to go before Launch, because make_unique builds the new one before the
    // assignment would destroy the old, and the two would overlap.
    engine.reset();  // the game is closed at the notice

    Launch();
    Seconds(6.2);
    EXPECT_TRUE(first.privacy->activeSelf());
    EXPECT_EQ(menuLoads, 0);
}

TEST_F(PolicyTest, LaterRunsGoFromTheSplashStraightToLoading) {
    // Stands for an acceptance in an earlier run.
    store->SetInt(Keys::FirstInstallGame, 1);
    Launch();
    Seconds(5.9);
    EXPECT_TRUE(first.splash->activeSelf());
    EXPECT_FALSE(first.loading->activeSelf());
    bool loadingShown = false;
    // Steps frame by frame for at most 0.2 s, since the loading canvas can be inspected only while
    // its scene exists. The scene is tested again after the tick because the menu may take over
    // during that very frame.
    for (int frame = 0; frame < 12 && Active() == "First"; ++frame) {
        engine->Tick(1.0f / 60);
        if (Active() != "First") break;
        loadingShown = loadingShown || first.loading->activeSelf();
        EXPECT_FALSE(first.privacy->activeSelf());
    }
    EXPECT_TRUE(loadingShown) << "the loading screen shows while the menu loads";
    Seconds(0.2);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(PolicyTest, WithoutALoadingScreenTheMenuStillLoads) {
    store->SetInt(Keys::FirstInstallGame, 1);
    // LoadingCanvus stays an empty reference here, and the load must not depend on it.
    Launch(false);
    Seconds(6.5);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(PolicyTest, ThePolicyLinkOpensAndTheNoticeStays) {
    Launch();
    Seconds(6.2);
    // Empties the recorded list, so the comparison below sees just the link this button opens.
    Application::ClearOpenedLinks();
    first.policy->VisiteSiteButton();
    EXPECT_EQ(Application::openedLinks(), std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_TRUE(first.privacy->activeSelf());
    EXPECT_FALSE(store->HasKey(Keys::FirstInstallGame));
}

TEST_F(PolicyTest, ThePlainSplashLoadsTheMenuAfterFourSeconds) {
    // This scene holds a SplashScreen and no policy object, so Launch is not used and the pointers
    // in first stay null.
    engine = std::make_unique<Engine>();
    engine->RegisterScene("First", 0,
                          [](Scene& s) { s.CreateObject("Splash").AddComponent<SplashScreen>(); });
    engine->RegisterScene("Menu", 1, [this](Scene&) { ++menuLoads; });
    engine->LoadNow("First");
    // After 234 frames nothing has loaded; 12 more bring the time to 4.1 s, just past the mark.
    Seconds(3.9);
    EXPECT_EQ(menuLoads, 0);
    Seconds(0.2);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(Active(), "Menu");
}

}  // namespace
