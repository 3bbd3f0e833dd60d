// The career menu's screen switcher: one panel at a time, the screen to go back to, and the
// interstitial that opening the garage asks for.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu/QuorMenu.h"
#include "platform/device/Application.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "services/RecordingAdPackage.h"
#include "services/ZbAds.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Runs a career menu with seven panels through real engine frames, then reads back which panels
// are active and which calls the recording ad package received. SetUp installs the recorder before
// the scene gets its ad controller, ticks one frame and then empties the call list, so a test
// counts just what it causes itself. Screen changes go through the menu's own methods, and the
// tests judge them by panel state, the remembered screen and the recorded interstitials.
class QuorMenuTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Ads::Install(ads);
        Scene& s = engine.CreateEmptyScene("MainMenuQuor");
        s.CreateObject("AdsManager").AddComponent<ZbAds>();
        auto& obj = s.CreateObject("Menu");
        menu = &obj.AddComponent<QuorMenu>();
        for (int k = 0; k < 7; ++k) {
            auto& panel = obj.CreateChild("Screen" + std::to_string(k));
            panel.SetActive(false);
            menu->GamePanels.emplace_back(&panel);
        }
        // Must be set before the first frame: the panels all start hidden, so the menu itself has
        // to show number 1 by the time SetUp ends.
        menu->CurrentScreen = 1;
        menu->PlayStoreRateUS = "https://example.org/rate";
        engine.Tick(1.0f / 60);
        ads->defaultInterstitialReady = true;
        ads->calls.clear();
    }

    std::vector<int> Shown() const {
        std::vector<int> out;
        for (size_t k = 0; k < menu->GamePanels.size(); ++k)
            if (menu->GamePanels[k]->activeSelf()) out.push_back(int(k));
        return out;
    }
    long Interstitials() const {
        return std::count(ads->calls.begin(), ads->calls.end(), "ShowInterstitial()");
    }

    servicetest::ServiceSandbox box;
    std::shared_ptr<servicetest::RecordingAdPackage> ads =
        std::make_shared<servicetest::RecordingAdPackage>();
    QuorMenu* menu = nullptr;
};

TEST_F(QuorMenuTest, StartsOnTheConfiguredScreenAndAsksForTheBannerTwoSecondsLater) {
    EXPECT_EQ(Shown(), std::vector<int>{1});
    // With the frame from SetUp this makes 101 frames, about 1.68 s. The 25 further down bring it
    // to 126, or 2.1 s, so the two checks lie on either side of the two-second delay.
    for (int k = 0; k < 100; ++k) engine.Tick(1.0f / 60);
    EXPECT_TRUE(std::none_of(ads->calls.begin(), ads->calls.end(),
                             [](const std::string& c) { return c.rfind("ShowBanner", 0) == 0; }));
    for (int k = 0; k < 25; ++k) engine.Tick(1.0f / 60);
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(),
                         "ShowBanner(Audience Network, Top, 320x50)"),
              1);
}

TEST_F(QuorMenuTest, PreviousScreenRemembersOnlyTheStartScreenAndTheGarage) {
    struct Case {
        std::vector<int> path;
        int previous;
    };
    const Case cases[] = {
        {{0, 3, 4}, 0},  // leaving 3 does not count
        {{2, 5}, 2},
        {{0, 2, 3, 5}, 2},  // the last of 0 and 2 left
        {{2, 0, 6}, 0},
    };
    for (const Case& c : cases) {
        // No panel has number -1, so a value left by the case before cannot pass for a result. In
        // the third case leaving 0 stores 0, leaving 2 stores 2 and leaving 3 changes nothing,
        // which gives 2.
        menu->PreviousScreen = -1;
        for (int n : c.path) menu->SetScreen(n);
        EXPECT_EQ(menu->PreviousScreen, c.previous) << "path ending at " << c.path.back();
        EXPECT_EQ(Shown(), std::vector<int>{c.path.back()}) << "exactly one panel is shown";
        menu->OpenPreviousScreenScreen();
        EXPECT_EQ(menu->CurrentScreen, c.previous);
        EXPECT_EQ(Shown(), std::vector<int>{c.previous});
    }
}

TEST_F(QuorMenuTest, EveryOpeningOfTheGarageAsksForAnInterstitialEvenFromTheGarage) {
    menu->SetScreen(0);
    EXPECT_EQ(Interstitials(), 0);
    menu->SetScreen(2);
    EXPECT_EQ(Interstitials(), 1);
    // Choosing the screen already shown is not a no-op: it asks for a second interstitial while
    // the panel stays visible.
    menu->SetScreen(2);
    EXPECT_EQ(Interstitials(), 2);
    EXPECT_EQ(Shown(), std::vector<int>{2});
    menu->SetScreen(6);
    EXPECT_EQ(Interstitials(), 2);
}

TEST_F(QuorMenuTest, ANumberPastThePanelsHidesTheOldScreenAndShowsNothing) {
    menu->SetScreen(0);
    // The panels are numbered 0 to 6, so 9 has nothing to show, yet it is still stored as the
    // current screen.
    menu->SetScreen(9);
    EXPECT_EQ(menu->CurrentScreen, 9);
    EXPECT_TRUE(Shown().empty());
    menu->SetScreen(0);  // and the menu recovers from it
    EXPECT_EQ(Shown(), std::vector<int>{0});
}

TEST_F(QuorMenuTest, TheRatingButtonOpensTheConfiguredLink) {
    // The list of opened links belongs to the class rather than to this fixture, so entries from
    // earlier tests have to go first.
    Application::ClearOpenedLinks();
    menu->RateUs();
    EXPECT_EQ(Application::openedLinks(), std::vector<std::string>{"https://example.org/rate"});
}

}  // namespace
