// The store screen's rewarded-ad button against the ad controller and the simulated networks:
// what it pays, when it can be pressed again, and the two-second information banner.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Keys.h"
#include "core/PlayerData.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "services/Receivers.h"
#include "services/ZbAds.h"
#include "support/FreshGame.h"

using namespace engine;
using servicetest::AdSetup;
using servicetest::ServiceSandbox;
using servicetest::StoreScreen;

namespace {

// Presses the store screen's rewarded-ad button against simulated networks, lets game time pass
// frame by frame, and checks the coins, the button lock and the banner. Open writes the ad setup,
// builds the menu scene and ticks once; Seconds then moves the ad and the banner's timer along.
// Coins reads the saved balance, not the profile in memory, so a payment counts once it has
// reached the preferences. Some tests call the store's report methods directly instead of pressing
// the button.
class StoreManagerTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    // The menu scene with its ad controller and store screen, networks set up as given.
    void Open(const AdSetup& setup, bool withAdController = true) {
        // The setup has to be in place before the tick at the end, because the ad package is
        // initialised in that first frame.
        ServiceSandbox::Write(box.AssetConfig("ads.json"), setup.Json());
        Scene& menu = engine.CreateEmptyScene("MainMenuQuor");
        if (withAdController) menu.CreateObject("AdsManager").AddComponent<ZbAds>();
        shop = StoreScreen::Build(menu);
        engine.Tick(1.0f / 60);  // first showing: the package is initialised
    }
    void Seconds(double s) {
        // Rounding keeps a product that lands just under a whole number from losing a frame: 0.9 s
        // is 54 frames, 0.2 s is 12.
        for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) engine.Tick(1.0f / 60);
    }
    int Coins() const { return Prefs::GetInt(Keys::TotalCoins); }

    ServiceSandbox box;
    LogCapture log;
    StoreScreen shop;
};

AdSetup RewardedReady(const char* outcome, float seconds) {
    AdSetup s;
    s.admobRewarded = true;
    s.outcome = outcome;
    s.rewardedSeconds = seconds;
    return s;
}

TEST_F(StoreManagerTest, EachCompletedAdPaysExactly200AndFreesTheButtonAtOnce) {
    Open(RewardedReady("completed", 1.0f));
    for (int ad = 1; ad <= 3; ++ad) {
        SCOPED_TRACE(ad);
        ASSERT_TRUE(shop.button->Press());
        EXPECT_FALSE(shop.button->interactable);
        EXPECT_FALSE(shop.button->Press());  // locked while the ad runs: no second request
        // The ad lasts 1 s, so 0.9 s stops short of its end and the next 0.2 s passes it. On the
        // second round the balance is therefore 200 here and 400 afterwards.
        Seconds(0.9);
        EXPECT_EQ(Coins(), 200 * (ad - 1));  // the press itself pays nothing
        Seconds(0.2);
        EXPECT_EQ(Coins(), 200 * ad);
        EXPECT_TRUE(shop.button->interactable);
        EXPECT_FALSE(shop.banner->activeSelf());
    }
    // The profile in memory must agree with the saved balance: three ads of 200 coins.
    EXPECT_EQ(shop.profile->TotalCoins, 600);
}

TEST_F(StoreManagerTest, WithNoAdReadyTheButtonIsLockedForTwoSecondsBehindTheBanner) {
    Open(AdSetup{});
    ASSERT_TRUE(shop.button->Press());
    EXPECT_TRUE(shop.banner->activeSelf());
    EXPECT_EQ(shop.text->text, "Unable to load Ad");
    // The two waits come to 1.9 s and 2.1 s after the press, on either side of the two-second
    // lock.
    Seconds(1.9);
    EXPECT_FALSE(shop.button->interactable);
    EXPECT_TRUE(shop.banner->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(shop.button->interactable);
    EXPECT_FALSE(shop.banner->activeSelf());
    EXPECT_TRUE(shop.button->Press());  // and it can be tried again
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StoreManagerTest, ASkippedAdPaysNothingAndShowsItsBannerForTwoSeconds) {
    Open(RewardedReady("skipped", 0.5f));
    ASSERT_TRUE(shop.button->Press());
    // The ad ends at 0.5 s and the banner starts there, so it is due to go at about 2.5 s; the
    // second wait ends at 2.6 s.
    Seconds(0.6);
    EXPECT_EQ(shop.text->text, "Rewarded Ad Skipped");
    EXPECT_TRUE(shop.banner->activeSelf());
    EXPECT_FALSE(shop.button->interactable);
    Seconds(2.0);
    EXPECT_TRUE(shop.button->interactable);
    EXPECT_FALSE(shop.banner->activeSelf());
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StoreManagerTest, TheSkipControlCountsAsSkipped) {
    // The configured outcome is a completed ad of 30 s, so a payment would show that the skip had
    // been ignored.
    Open(RewardedReady("completed", 30.0f));
    ASSERT_TRUE(shop.button->Press());
    engine.Tick(1.0f / 60);
    ASSERT_TRUE(Ads::Package().PressSkip());
    EXPECT_EQ(shop.text->text, "Rewarded Ad Skipped");
    // Runs past the point where the ad would have completed, to show that no late payment follows
    // the skip.
    Seconds(31);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StoreManagerTest, ASecondMessageReplacesTheTextAndTheFirstScheduleHidesIt) {
    Open(AdSetup{});
    // Locked by hand, because calling the report method directly bypasses the press that normally
    // locks the button.
    shop.button->interactable = false;
    shop.store->FailTowShowReward();
    Seconds(1.0);
    shop.store->RewardedAdSkipped();
    EXPECT_EQ(shop.text->text, "Rewarded Ad Skipped");
    Seconds(1.1);  // 2.1 s after the first message, 1.1 s after the second
    EXPECT_FALSE(shop.banner->activeSelf());
    EXPECT_TRUE(shop.button->interactable);
    // Now 3.1 s after the first message; the second one's two seconds ended at 3.0 s.
    Seconds(1.0);  // the second schedule falls due too and changes nothing visible
    EXPECT_FALSE(shop.banner->activeSelf());
    EXPECT_TRUE(shop.button->interactable);
}

TEST_F(StoreManagerTest, WithoutAnAdControllerTheRequestFailsInsteadOfLockingTheButtonForGood) {
    // An ad is ready and takes no time, so the failure can come just from the absent controller.
    Open(RewardedReady("completed", 0.0f), /*withAdController=*/false);
    ASSERT_TRUE(shop.button->Press());
    EXPECT_EQ(shop.text->text, "Unable to load Ad");
    Seconds(2.1);
    EXPECT_TRUE(shop.button->interactable);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StoreManagerTest, AReportWithoutAProfileSaysSoAndStillFreesTheButton) {
    Open(AdSetup{});
    shop.store->playerProfileHandler = nullptr;
    shop.button->interactable = false;
    shop.store->GiveReward();
    // No frame has passed since the report, so the button is freed within the call itself and not
    // by a timer.
    EXPECT_TRUE(shop.button->interactable);
    EXPECT_TRUE(log.Contains("STORE: no player profile to pay the rewarded ad's 200 coins into"));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(StoreManagerTest, TheFirstStoreScreenStaysRegisteredUntilItsSceneGoes) {
    Open(AdSetup{});
    Scene& menu = *engine.activeScene();
    menu.CreateObject("Other").AddComponent<StoreManager>();
    // A second store screen in the same scene does not take over the registration.
    EXPECT_EQ(StoreManager::_storeManager.get(), shop.store);
    engine.CreateEmptyScene("GamePlay");
    // The static reference reads as empty once its scene is gone, which lets the next store screen
    // register itself.
    EXPECT_FALSE(StoreManager::_storeManager);  // it does not survive the load
    StoreManager& inRace = engine.activeScene()->CreateObject("S").AddComponent<StoreManager>();
    EXPECT_EQ(StoreManager::_storeManager.get(), &inRace);
}

}  // namespace
