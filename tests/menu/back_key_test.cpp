// The Back action (Escape, a pad's Back or Start, a phone's back key) in the career menu: it
// closes what is in front, goes back one screen, and on the start screen asks before quitting.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "menu/QuorMenu.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/device/Application.h"
#include "platform/input/ScriptedInput.h"
#include "platform/packages/AdPackage.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;
using namespace scenes::menu;

namespace {

// Drives the career menu with scripted key taps as well as presses by object path, so the Back key
// and the on-screen buttons can be compared.
class MenuBackKeyTest : public ::testing::Test,
                        protected testsupport::TempDataFolder,
                        protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        store->SetString(Keys::PlayerName, "Rin");  // a known player: the start screen opens
        store->SetString(Keys::FirstInstall, "NO");
        store->SetInt(Keys::istutorial, 1);  // the garage's first-visit help was seen
        NullAudioBackend::Install();
        Ads::Reset();
        // The quit request is global. It is cleared here and in TearDown, so the test that really
        // quits does not affect another.
        Application::ClearQuitRequest();
        scenes::RegisterAllScenes(engine);
        // The scripted input is in place before the menu loads, and the fixture keeps only a
        // pointer to the installed object.
        input = &ScriptedInput::Install();
        engine.LoadNow(scenes::kCareerMenuScene);
        Frames(6);
    }
    void TearDown() override {
        Application::ClearQuitRequest();
        Ads::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    void Back() {
        // The menu can react only when frames run, so a check straight after the tap would still
        // see the old screen.
        input->TapKey(KeyCode::Escape);
        Frames(3);
    }
    // Looked up on each call, because loading the scene again replaces the component and a kept
    // reference would dangle.
    QuorMenu& Menu() { return *engine.Find("QuorMenu")->GetComponent<QuorMenu>(); }
    void Press(const std::string& path) { ASSERT_TRUE(ui.Press(path)) << ui.lastError(); }

    ScriptedInput* input = nullptr;
    ui::UiDriver ui;
};

TEST_F(MenuBackKeyTest, OnTheStartScreenBackAsksBeforeQuitting) {
    ASSERT_EQ(Menu().CurrentScreen, kStart);
    Back();
    EXPECT_TRUE(ui.IsActive("MenuCanvas/QuitConfirm"));
    EXPECT_FALSE(Application::quitRequested());
    Back();  // Back again stays
    EXPECT_FALSE(ui.IsActive("MenuCanvas/QuitConfirm"));
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Menu().CurrentScreen, kStart);

    Press("MenuCanvas/Start/QuitButton");  // the button asks too
    EXPECT_TRUE(ui.IsActive("MenuCanvas/QuitConfirm"));
    EXPECT_FALSE(Application::quitRequested());
    // Only the button inside the confirmation requests the quit; the one of the same name on the
    // start screen just opens it.
    Press("MenuCanvas/QuitConfirm/QuitButton");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MenuBackKeyTest, BackLeavesEachScreenForTheOneBefore) {
    struct Case {
        const char* button;
        int screen;
    };
    // Each round starts from the start screen, so Back has to return there before the next button
    // can be pressed.
    for (const Case c : {Case{"LevelsButton", kLevelMap}, Case{"RidersButton", kRiders},
                         Case{"StoreButton", kStore}, Case{"ProfileButton", kProfile},
                         Case{"SettingsButton", kSettings}, Case{"PlayButton", kGarage}}) {
        Press(std::string("MenuCanvas/Start/") + c.button);
        ASSERT_EQ(Menu().CurrentScreen, c.screen) << c.button;
        Back();
        EXPECT_EQ(Menu().CurrentScreen, kStart) << c.button;
        // One tap must not both leave the screen and then, on the start screen it reaches, open
        // the quit question.
        EXPECT_FALSE(ui.IsActive("MenuCanvas/QuitConfirm")) << c.button;
    }
}

TEST_F(MenuBackKeyTest, TheStoreGoesBackToTheScreenItWasOpenedFrom) {
    Press("MenuCanvas/Start/PlayButton");
    ASSERT_EQ(Menu().CurrentScreen, kGarage);
    Menu().SetScreen(kStore);  // as the garage's GET COINS does
    Press("MenuCanvas/Store/BackButton");
    EXPECT_EQ(Menu().CurrentScreen, kGarage);
    // The same way back again, this time with the key, which must follow the same rule as the
    // on-screen button.
    Menu().SetScreen(kStore);
    Back();
    EXPECT_EQ(Menu().CurrentScreen, kGarage);
    Back();  // and the garage's own back leads to the start screen
    EXPECT_EQ(Menu().CurrentScreen, kStart);
    // The store was last opened from the garage, so this shows that the screen to return to is
    // recorded anew at each opening.
    Press("MenuCanvas/Start/StoreButton");
    Back();
    EXPECT_EQ(Menu().CurrentScreen, kStart);
}

TEST_F(MenuBackKeyTest, BackClosesThePanelInFrontAndLeavesTheScreen) {
    Press("MenuCanvas/Start/ProfileButton");
    Press("MenuCanvas/Profile/AvatarButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/AvatarChoice"));
    Back();
    EXPECT_FALSE(ui.IsActive("MenuCanvas/AvatarChoice"));
    // The panel takes the key press, so the profile screen behind it stays until another Back.
    EXPECT_EQ(Menu().CurrentScreen, kProfile);

    Menu().SetScreen(kGarage);
    Frames(2);
    Press("MenuCanvas/Garage/UpgradeButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/Garage/UpgradePanel"));
    Back();
    EXPECT_FALSE(ui.IsActive("MenuCanvas/Garage/UpgradePanel"));
    EXPECT_EQ(Menu().CurrentScreen, kGarage);

    // Shown directly, so the test needs no failed purchase to bring the panel up.
    engine.Find("MenuCanvas/Garage/NotEnoughCoins")->SetActive(true);
    Back();
    EXPECT_FALSE(ui.IsActive("MenuCanvas/Garage/NotEnoughCoins"));
    EXPECT_EQ(Menu().CurrentScreen, kGarage);
}

TEST_F(MenuBackKeyTest, BackOnTheSignUpGiftClaimsIt) {
    // The assignment releases the store that SetUp installed, so Prefs must be pointed at the new
    // one before any frame or scene load reads a preference.
    store = PreferenceStore::Open(":memory:");  // a first run
    Prefs::Install(store.get());
    engine.LoadNow(scenes::kCareerMenuScene);
    Frames(6);
    // With an empty store the menu asks for a name first, and the gift appears once OK confirms
    // it.
    ASSERT_TRUE(ui.Type("MenuCanvas/Profile/NameInput", "Rin"));
    Press("MenuCanvas/Profile/OkButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/SignUpReward"));
    Back();
    EXPECT_FALSE(ui.IsActive("MenuCanvas/SignUpReward"));
    // Closing the gift with Back has to finish the first run just as claiming does: the flag is
    // stored and the coins reach the top bar.
    EXPECT_EQ(store->GetString(Keys::FirstInstall), "NO");
    EXPECT_EQ(ui.Text("MenuCanvas/TopBar/Coins"), "2000");
    EXPECT_FALSE(ui.IsActive("MenuCanvas/QuitConfirm"));  // one press, one thing closed
}

}  // namespace
