// The ad controller: which networks are asked in which order, who hears of a rewarded ad's end,
// and one controller for the whole run.
#include "services/ZbAds.h"

#include <gtest/gtest.h>

#include "core/Keys.h"
#include "core/PlayerData.h"
#include "platform/device/Screen.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "services/Receivers.h"
#include "services/RecordingAdPackage.h"
#include "support/FreshGame.h"

using namespace engine;
using servicetest::LevelScreen;
using servicetest::RecordingAdPackage;
using servicetest::StoreScreen;
using Calls = std::vector<std::string>;

namespace {

// Runs the controller against a recording ad package, which keeps its calls as text and lets a
// test raise the end of a rewarded ad by hand. Requests go from the controller to the package, and
// the tests compare the recorded calls and log lines; results come back through the controller's
// two subscribed handlers and reach the store and level screens. SetUp installs the package before
// any controller exists, because a controller subscribes as soon as it is enabled. Initialisation
// waits for the first frame, so most tests start from Running, which has that frame behind it.
class ZbAdsTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Ads::Install(ads);
        scene = &engine.CreateEmptyScene("MainMenuQuor");
    }

    ZbAds& AddController(Scene& s) { return s.CreateObject("AdsManager").AddComponent<ZbAds>(); }
    // A controller that has been shown once (package initialised), with the calls so far cleared.
    ZbAds& Running() {
        ZbAds& c = AddController(*scene);
        engine.Tick(1.0f / 60);
        ads->calls.clear();
        return c;
    }

    servicetest::ServiceSandbox box;
    std::shared_ptr<RecordingAdPackage> ads = std::make_shared<RecordingAdPackage>();
    LogCapture log;
    Scene* scene = nullptr;
};

TEST_F(ZbAdsTest, FirstShowingInitialisesThePackageAndKeepsTheScreenOn) {
    AddController(*scene);
    EXPECT_FALSE(ads->initialised);
    EXPECT_EQ(ads->subscribers(), 2u);  // subscribed as soon as it is enabled
    engine.Tick(1.0f / 60);
    EXPECT_EQ(ads->calls, Calls{"Initialize"});
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    // A second frame must not initialise the package again, so the list stays at one entry.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(ads->calls, Calls{"Initialize"});
}

// One row of the table: which networks have an ad, the exact calls expected in order, and the one
// line logged, which also labels the row in a failure message.
struct RewardedCase {
    bool admob;
    bool audience;
    Calls calls;
    const char* line;
};

TEST_F(ZbAdsTest, RewardedRequestTriesAdMobThenAudienceNetwork) {
    // The lists also pin down what is not asked. In the first row both networks are ready, yet
    // Audience Network does not appear, because AdMob's yes ends the search; in the last row two
    // refusals lead to no show call at all.
    const RewardedCase cases[] = {
        {true,
         true,
         {"IsRewardedVideoAvailable(AdMob, Default)", "ShowRewardedVideo(AdMob, Default)"},
         "Showing Admob Rewarded ad"},
        {false,
         true,
         {"IsRewardedVideoAvailable(AdMob, Default)",
          "IsRewardedVideoAvailable(Audience Network, Default)",
          "ShowRewardedVideo(Audience Network, Default)"},
         "Showing FB Rewarded ad"},
        {false,
         false,
         {"IsRewardedVideoAvailable(AdMob, Default)",
          "IsRewardedVideoAvailable(Audience Network, Default)"},
         "No Rewarded Ad is Available Right Now"},
    };
    ZbAds& c = Running();
    for (const RewardedCase& k : cases) {
        SCOPED_TRACE(k.line);
        // The whole map is replaced, so no readiness carries over from the row before.
        ads->rewardedReady = {{AdNetwork::AdMob, k.admob},
                              {AdNetwork::AudienceNetwork, k.audience}};
        ads->calls.clear();
        log.Clear();
        c.ShowRewardedAd();
        EXPECT_EQ(ads->calls, k.calls);
        EXPECT_EQ(log.Texts(), Calls{k.line});
    }
}

// As for rewarded ads, except that the first network is asked through the call without arguments,
// so byDefault sets that answer and audience the one for the named network.
struct InterstitialCase {
    bool byDefault;
    bool audience;
    Calls calls;
    const char* line;
};

TEST_F(ZbAdsTest, InterstitialTriesTheDefaultNetworkThenAudienceNetworkAndForgetsAMiss) {
    // The second network is asked after the first says no: the first row has two calls, the second
    // has three, and the third has two queries and nothing shown.
    const InterstitialCase cases[] = {
        {true, true, {"IsInterstitialAvailable()", "ShowInterstitial()"}, "Showing Admob IS ad"},
        {false,
         true,
         {"IsInterstitialAvailable()", "IsInterstitialAvailable(Audience Network, Default)",
          "ShowInterstitial(Audience Network, Default)"},
         "Showing Facebook IS ad"},
        {false,
         false,
         {"IsInterstitialAvailable()", "IsInterstitialAvailable(Audience Network, Default)"},
         "No Ad is Available Right Now"},
    };
    ZbAds& c = Running();
    for (const InterstitialCase& k : cases) {
        SCOPED_TRACE(k.line);
        ads->defaultInterstitialReady = k.byDefault;
        ads->interstitialReady = {{AdNetwork::AudienceNetwork, k.audience}};
        ads->calls.clear();
        log.Clear();
        c.ShowISAds();
        EXPECT_EQ(ads->calls, k.calls);
        EXPECT_EQ(log.Texts(), Calls{k.line});
    }
    // A miss is not remembered: the next request asks both networks again, and one that has an
    // ad by then shows it.
    ads->calls.clear();
    // The default network is still not ready, left so by the last row, so Audience Network is the
    // one whose answer has changed.
    ads->interstitialReady = {{AdNetwork::AudienceNetwork, true}};
    c.ShowISAds();
    EXPECT_EQ(ads->calls, (Calls{"IsInterstitialAvailable()",
                                 "IsInterstitialAvailable(Audience Network, Default)",
                                 "ShowInterstitial(Audience Network, Default)"}));
}

TEST_F(ZbAdsTest, BannersAreAudienceNetworkStandardSizeTopOrBottom) {
    ZbAds& c = Running();
    c.ShowBannerAd();
    EXPECT_EQ(log.Texts(), Calls{"Requesting Banner Ad "});
    c.ShowBottomBanner();
    EXPECT_EQ(ads->calls, (Calls{"ShowBanner(Audience Network, Top, 320x50)",
                                 "ShowBanner(Audience Network, Bottom, 320x50)"}));
    // Still one line after both calls: the bottom banner logs nothing of its own.
    EXPECT_EQ(log.Texts().size(), 1u);
}

TEST_F(ZbAdsTest, HidingTheBannerBeforeInitialisationDoesNothing) {
    ZbAds& c = AddController(*scene);  // not shown yet: the package is not initialised
    c.HideBannerAd();
    // The controller asks whether the package is initialised and stops at the no, so no HideBanner
    // call follows.
    EXPECT_EQ(ads->calls, Calls{"IsInitialized"});
    engine.Tick(1.0f / 60);
    // Removes the Initialize entry that the first frame recorded.
    ads->calls.clear();
    c.HideBannerAd();
    EXPECT_EQ(ads->calls, (Calls{"IsInitialized", "HideBanner(Audience Network, Default)"}));
}

// --- who hears how a rewarded ad ended --------------------------------------------------------

enum class Outcome { NoneReady, Completed, Skipped };

// Which screens exist when the outcome arrives; with both false the controller must cope with
// having nobody to tell.
struct Presence {
    bool store;
    bool level;
};

class ZbAdsReceiversTest : public ZbAdsTest,
                           public ::testing::WithParamInterface<std::tuple<Outcome, Presence>> {
protected:
    // NoneReady goes through a real request, which fails because the test marks no network as
    // ready. The other two raise the package's event directly, so no ad has to be shown first.
    void Happen(ZbAds& c, Outcome o) {
        switch (o) {
            case Outcome::NoneReady: c.ShowRewardedAd(); break;
            case Outcome::Completed: ads->RaiseCompleted(); break;
            case Outcome::Skipped: ads->RaiseSkipped(); break;
        }
    }
};

TEST_P(ZbAdsReceiversTest, EveryPresentReceiverHearsTheOutcome) {
    const auto [outcome, present] = GetParam();
    ZbAds& c = Running();
    // These stay default-constructed when their screen is absent, so their pointers may be used
    // only under the same present checks as here.
    StoreScreen shop;
    LevelScreen level;
    if (present.store) {
        shop = StoreScreen::Build(*scene);
        shop.button->interactable = false;  // the store's request is open
    }
    if (present.level) {
        level = LevelScreen::Build(*scene, 150);
        level.Lock();
    }
    // The screens get a frame to start, then the coin count is taken and the log cleared, so what
    // follows measures the outcome alone.
    engine.Tick(1.0f / 60);
    const int coinsBefore = Prefs::GetInt(Keys::TotalCoins);
    log.Clear();

    Happen(c, outcome);

    const char* line = outcome == Outcome::Completed
                           ? "Rewarded ad has completed. The user should be rewarded now."
                       : outcome == Outcome::Skipped
                           ? "Rewarded ad was skipped. The user should NOT be rewarded."
                           : "No Rewarded Ad is Available Right Now";
    // Once per outcome, whether two screens, one or none are present.
    EXPECT_EQ(log.Count(line), 1u);
    if (present.store) {
        if (outcome == Outcome::Completed) {
            EXPECT_TRUE(shop.button->interactable);
            EXPECT_FALSE(shop.banner->activeSelf());
        } else {
            EXPECT_FALSE(shop.button->interactable);  // freed by the banner, 2 s later
            EXPECT_TRUE(shop.banner->activeSelf());
            EXPECT_EQ(shop.text->text,
                      outcome == Outcome::Skipped ? "Rewarded Ad Skipped" : "Unable to load Ad");
        }
    }
    if (present.level) {
        // A completed ad leaves the double-reward button locked and takes the total from 150 to
        // 300; the other outcomes free the button and leave 150.
        EXPECT_EQ(level.button->interactable, outcome != Outcome::Completed);
        EXPECT_EQ(level.level->TotalReward, outcome == Outcome::Completed ? 300 : 150);
    }
    // Coins: the store's 200 and the level's reward paid again, each only where present.
    const int expectedCoins =
        outcome != Outcome::Completed ? 0 : (present.store ? 200 : 0) + (present.level ? 150 : 0);
    // After a completed ad this is 350 with both screens, 200 with the store alone, 150 with the
    // level alone and 0 with neither.
    EXPECT_EQ(Prefs::GetInt(Keys::TotalCoins) - coinsBefore, expectedCoins);
}

// Builds the suffix of the test's name, such as Skipped_Level, Completed_Store_Level or
// NoneReady_Nobody. The framework needs these to be unique and made of letters, digits and
// underscores, so a new outcome needs a name of its own here.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Outcome, Presence>>& info) {
    const Outcome o = std::get<0>(info.param);
    const Presence pr = std::get<1>(info.param);
    std::string name = o == Outcome::NoneReady   ? "NoneReady"
                       : o == Outcome::Completed ? "Completed"
                                                 : "Skipped";
    return name + (pr.store ? "_Store" : "") + (pr.level ? "_Level" : "") +
           (!pr.store && !pr.level ? "_Nobody" : "");
}

// Three outcomes times four presences give 12 tests.
INSTANTIATE_TEST_SUITE_P(
    All, ZbAdsReceiversTest,
    ::testing::Combine(::testing::Values(Outcome::NoneReady, Outcome::Completed, Outcome::Skipped),
                       ::testing::Values(Presence{true, true}, Presence{true, false},
                                         Presence{false, true}, Presence{false, false})),
    CaseName);

TEST_F(ZbAdsTest, WithNothingReadyTheStoreHearsFirstThenTheLevelThenTheLog) {
    ZbAds& c = Running();
    StoreScreen shop = StoreScreen::Build(*scene);
    LevelScreen level = LevelScreen::Build(*scene, 10);
    level.Lock();
    // Both start as true and are set to false by the callback, so a banner that never appears
    // cannot pass for the right order.
    bool levelFreedFirst = true;
    bool loggedFirst = true;
    shop.probe->shown = [&] {  // the store's failure banner appears
        levelFreedFirst = level.button->interactable;
        loggedFirst = log.Contains("No Rewarded Ad is Available Right Now");
    };
    c.ShowRewardedAd();
    ASSERT_TRUE(shop.banner->activeSelf());
    EXPECT_FALSE(levelFreedFirst);
    EXPECT_FALSE(loggedFirst);
    EXPECT_TRUE(level.button->interactable);
}

TEST_F(ZbAdsTest, ReceiversGoneWithTheirSceneAreSkipped) {
    ZbAds& c = Running();
    // The returned handles are dropped on purpose, since the screen is about to go with its scene.
    StoreScreen::Build(*scene);
    engine.Tick(1.0f / 60);
    engine.CreateEmptyScene("GamePlay");  // the menu scene and its store screen are unloaded
    LevelScreen::Build(*engine.activeScene(), 40);
    engine.Tick(1.0f / 60);
    const int before = Prefs::GetInt(Keys::TotalCoins);
    ads->RaiseCompleted();
    // The reference reads as empty once its object is unloaded, which is how the controller can
    // tell that there is no store to pay.
    EXPECT_FALSE(StoreManager::_storeManager);
    // A store payment would have made this 240.
    EXPECT_EQ(Prefs::GetInt(Keys::TotalCoins) - before, 40);  // the level bonus only
    EXPECT_EQ(&c, ZbAds::_ZbAds.get());
}

// --- one controller for the whole run ---------------------------------------------------------

TEST_F(ZbAdsTest, ACopyInALaterSceneRemovesItselfAndTheFirstKeepsServing) {
    // Both scenes bring a controller of their own, so loading the second one creates the copy.
    engine.RegisterScene("MainMenuQuor", 1,
                         [](Scene& s) { s.CreateObject("AdsManager").AddComponent<ZbAds>(); });
    engine.RegisterScene("GamePlay", 2,
                         [](Scene& s) { s.CreateObject("AdsManager").AddComponent<ZbAds>(); });
    engine.LoadNow("MainMenuQuor");
    engine.Tick(1.0f / 60);
    ZbAds* first = ZbAds::_ZbAds.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().scene(), &engine.persistentScene());

    engine.LoadNow("GamePlay");
    // Two frames give the copy time to remove itself, and would also let a wrongly started one
    // show up in the call list.
    engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(ZbAds::_ZbAds.get(), first);
    EXPECT_EQ(engine.FindObjectsOfType<ZbAds>(), std::vector<ZbAds*>{first});
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "Initialize"), 1);
    // A copy that left its handlers behind would make this 4, and the completed ad raised below
    // would then be logged more than once.
    EXPECT_EQ(ads->subscribers(), 2u);  // the first instance's two handlers, nobody else's
    log.Clear();
    ads->RaiseCompleted();
    EXPECT_EQ(log.Count("Rewarded ad has completed. The user should be rewarded now."), 1u);
}

TEST_F(ZbAdsTest, ADisabledControllerHearsNothingUntilEnabledAgain) {
    ZbAds& c = Running();
    c.setEnabled(false);
    // Disabling takes both handlers away, so the event raised next has nobody to reach.
    EXPECT_EQ(ads->subscribers(), 0u);
    ads->RaiseSkipped();
    EXPECT_FALSE(log.Contains("Rewarded ad was skipped. The user should NOT be rewarded."));
    c.setEnabled(true);
    ads->RaiseSkipped();
    // Exactly one line shows that enabling subscribed again without doubling the handler, and that
    // the event missed while disabled was not delivered late.
    EXPECT_EQ(log.Count("Rewarded ad was skipped. The user should NOT be rewarded."), 1u);
}

}  // namespace
