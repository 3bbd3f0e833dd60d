// The stand-by ad controller: no network, the same receivers, its own log texts.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "core/PlayerData.h"
#include "platform/device/Screen.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "services/Receivers.h"
#include "services/ZbAdsOld.h"
#include "support/FreshGame.h"

using namespace engine;
using servicetest::LevelScreen;
using servicetest::StoreScreen;

namespace {

// Puts the stand-by controller in a scene beside store and level screens, calls its request and
// its result method directly, and checks banners, buttons, coins and log texts. A request fails
// inside the call itself, while RewardComplete passes a given result on to the screens that are
// present. SetUp creates the controller without running a frame, so tests tick first where
// start-up has to be over before they measure.
class ZbAdsOldTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        scene = &engine.CreateEmptyScene("MainMenuQuor");
        old = &scene->CreateObject("OldAds").AddComponent<ZbAdsOld>();
    }

    servicetest::ServiceSandbox box;
    LogCapture log;
    Scene* scene = nullptr;
    ZbAdsOld* old = nullptr;
};

TEST_F(ZbAdsOldTest, RewardedRequestFailsAtOnceInTheMenu) {
    StoreScreen shop = StoreScreen::Build(*scene);
    engine.Tick(1.0f / 60);
    // Whatever start-up logged is dropped, so the whole log can be compared with one line below.
    log.Clear();
    old->ShowRewardedAd();
    EXPECT_TRUE(shop.banner->activeSelf());
    EXPECT_EQ(shop.text->text, "Unable to load Ad");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"AdNot Avaiable"});
}

TEST_F(ZbAdsOldTest, RewardedRequestFreesTheDoubleRewardButtonInARace) {
    LevelScreen level = LevelScreen::Build(*scene, 80);
    // Locking first means that a usable button afterwards is the controller's doing.
    level.Lock();
    old->ShowRewardedAd();
    EXPECT_TRUE(level.button->interactable);
    EXPECT_EQ(level.level->TotalReward, 80);
    EXPECT_TRUE(log.Contains("AdNot Avaiable"));
}

TEST_F(ZbAdsOldTest, ANotCompletedResultNamesTheAdvertiserWithoutASeparator) {
    StoreScreen shop = StoreScreen::Build(*scene);
    LevelScreen level = LevelScreen::Build(*scene, 80);
    level.Lock();
    // Both flags start as true, so the test also fails if the banner callback never runs.
    bool loggedBeforeBanner = true;
    bool levelFreedBeforeBanner = true;
    // Runs at the moment the banner appears and records how far the rest had got by then.
    shop.probe->shown = [&] {
        loggedBeforeBanner = log.Contains("AdMobReward Not Given");
        levelFreedBeforeBanner = level.button->interactable;
    };
    old->RewardComplete(false, "AdMob");
    EXPECT_EQ(shop.text->text, "Rewarded Ad Skipped");
    EXPECT_EQ(log.Count("AdMobReward Not Given"), 1u);
    EXPECT_TRUE(level.button->interactable);
    EXPECT_FALSE(loggedBeforeBanner);  // store first, then the log, then the level
    EXPECT_FALSE(levelFreedBeforeBanner);
}

TEST_F(ZbAdsOldTest, ACompletedResultPaysBothPresentReceivers) {
    StoreScreen shop = StoreScreen::Build(*scene);
    LevelScreen level = LevelScreen::Build(*scene, 80);
    engine.Tick(1.0f / 60);
    shop.button->interactable = false;
    // Read after the tick, so that start-up cannot disturb the difference.
    const int before = Prefs::GetInt(Keys::TotalCoins);
    old->RewardComplete(true, "Audience Network");
    EXPECT_EQ(log.Count("Audience NetworkReward Given"), 1u);
    // The store pays 200 and the level pays its 80 again, 280 in all; the level's own total goes
    // from 80 to 160.
    EXPECT_EQ(Prefs::GetInt(Keys::TotalCoins) - before, 200 + 80);
    EXPECT_EQ(level.level->TotalReward, 160);
    EXPECT_TRUE(shop.button->interactable);
}

TEST_F(ZbAdsOldTest, OneStandByControllerSurvivesLoadsAndKeepsTheScreenOn) {
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(ZbAdsOld::_zbAds.get(), old);
    // Being in the persistent scene is what lets the controller outlive the scene it was created
    // in when the next one replaces it.
    EXPECT_EQ(old->gameObject().scene(), &engine.persistentScene());
    Scene& next = engine.CreateEmptyScene("GamePlay");
    next.CreateObject("OldAds").AddComponent<ZbAdsOld>();
    engine.Tick(1.0f / 60);
    EXPECT_EQ(engine.FindObjectsOfType<ZbAdsOld>(), std::vector<ZbAdsOld*>{old});
}

}  // namespace
