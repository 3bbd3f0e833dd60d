// The simulated ad networks: settings files, readiness, the ad on screen and its outcome.
#include <gtest/gtest.h>

#include "platform/packages/AdPackage.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"

using namespace engine;
using servicetest::AdSetup;
using servicetest::ServiceSandbox;

namespace {

// A component rather than a plain object, because subscriptions are made in the name of an owner
// and end when that owner is destroyed.
struct Listener : Component {
    std::vector<std::string> heard;  // "completed AdMob Default"
};

class AdPackageTest : public ::testing::Test {
protected:
    void Configure(const AdSetup& setup) {
        ServiceSandbox::Write(box.AssetConfig("ads.json"), setup.Json());
    }
    // Settings must be written before this call. After Ads::Reset, tests call it again to get the
    // new package instead of keeping the old reference.
    AdPackage& Started() {
        AdPackage& ads = Ads::Package();
        ads.Initialize();
        return ads;
    }
    // Each call makes a new object with its own listener, so one test can hold several independent
    // subscribers. It needs the active scene that SetUp creates.
    Listener& Subscribe() {
        auto& l = engine.activeScene()->CreateObject("L").AddComponent<Listener>();
        // The handler outlives `record`, so it keeps the pointer to the string literal and a
        // reference to the component, and nothing local to this call.
        auto record = [&l](const char* what) {
            return [&l, what](AdNetwork n, const std::string& p) {
                l.heard.push_back(std::string(what) + " " + std::string(ToString(n)) + " " + p);
            };
        };
        Ads::Package().SubscribeRewardedAdCompleted(l, record("completed"));
        Ads::Package().SubscribeRewardedAdSkipped(l, record("skipped"));
        return l;
    }
    // Sixty frames make one second of game time at normal time scale.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }

    // Order matters: the sandbox is built first, so the paths are redirected before the engine
    // exists, and it is destroyed last, after the engine and its listeners.
    ServiceSandbox box;
    LogCapture log;
    Engine engine;
    void SetUp() override { engine.CreateEmptyScene("T"); }
};

// Both networks are asked by name, and the last call goes through the default network. Banners
// have no such query here, so they are tested by trying to show one.
bool AnythingReady(AdPackage& ads) {
    for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::AudienceNetwork})
        if (ads.IsInterstitialAvailable(n, kDefaultPlacement) ||
            ads.IsRewardedVideoAvailable(n, kDefaultPlacement))
            return true;
    return ads.IsInterstitialAvailable();
}

TEST_F(AdPackageTest, MissingSettingsFileGivesOneLineAndNoAds) {
    // No settings file has been written in this test, so the package starts from its defaults.
    AdPackage& ads = Started();
    EXPECT_FALSE(AnythingReady(ads));
    ads.ShowBanner(AdNetwork::AudienceNetwork, BannerPosition::Top, BannerSize::Standard());
    EXPECT_FALSE(ads.bannerOnScreen());
    const std::string expected = "ADS: settings file " + box.AssetConfig("ads.json") +
                                 " is missing; using safe defaults (no ads ready)";
    // The count is taken after several queries and a banner request, so it also shows that those
    // calls don't repeat the message.
    EXPECT_EQ(log.Count(expected), 1u);
}

struct BadFile {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters
    // and digits.
    const char* name;
    const char* text;
    const char* problem;  // part of the log line
};

class MalformedAdSettings : public AdPackageTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedAdSettings, AreRefusedWithOneLineNamingTheFile) {
    ServiceSandbox::Write(box.AssetConfig("ads.json"), GetParam().text);
    AdPackage& ads = Started();
    EXPECT_FALSE(AnythingReady(ads));
    size_t lines = 0;
    for (const auto& l : log.Lines()) {
        // Other messages may be logged too; only lines that begin with this file's prefix are
        // examined.
        if (l.text.find("ADS: settings file " + box.AssetConfig("ads.json")) != 0) continue;
        ++lines;
        EXPECT_EQ(l.level, LogLevel::Error);
        EXPECT_NE(l.text.find("is malformed"), std::string::npos) << l.text;
        EXPECT_NE(l.text.find(GetParam().problem), std::string::npos) << l.text;
        EXPECT_NE(l.text.find("using safe defaults (no ads ready)"), std::string::npos);
    }
    // Also catches the case where no line matched and the checks in the loop never ran.
    EXPECT_EQ(lines, 1u);
}

// Only the first text is broken JSON, cut off three closing braces early. The others parse and
// fail on a rule about structure, type, key or allowed value, and the expected text names the
// offending setting by its dotted path.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedAdSettings,
    ::testing::Values(
        BadFile{"NotJson", "{\"networks\": {\"AdMob\": {\"rewarded\": {\"ready\": true}", "parse"},
        BadFile{"TopLevelArray", "[1, 2]", "top level must be an object"},
        BadFile{"WrongType", "{\"networks\": {\"AdMob\": {\"rewarded\": {\"ready\": \"yes\"}}}}",
                "'networks.AdMob.rewarded.ready' must be true or false"},
        // One bad value spoils the file: the ready flag next to it is not taken either.
        BadFile{"Typo",
                "{\"networks\": {\"AdMob\": {\"rewarded\": {\"ready\": true, \"redy\": 1}}}}",
                "'networks.AdMob.rewarded.redy' is not a known setting"},
        BadFile{"UnknownNetwork", "{\"defaultInterstitialNetwork\": \"Other\"}",
                "'defaultInterstitialNetwork' must be one of \"AdMob\", \"AudienceNetwork\""},
        BadFile{"NegativeSeconds", "{\"rewarded\": {\"seconds\": -1}}",
                "'rewarded.seconds' must be a number of seconds"},
        BadFile{"UnknownOutcome", "{\"rewarded\": {\"outcome\": \"maybe\"}}",
                "'rewarded.outcome' must be one of"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

TEST_F(AdPackageTest, PlayerOverrideIsReadOnTopAndABrokenOneIsIgnored) {
    AdSetup shipped;
    shipped.admobInterstitial = true;
    Configure(shipped);
    // A partial override: only the keys it names change.
    ServiceSandbox::Write(
        box.Data("ads.json"),
        "// mine\n{\"networks\": {\"AudienceNetwork\": {\"rewarded\": {\"ready\": true}}}}");
    {
        // The shipped AdMob interstitial still shows through because the override doesn't mention
        // it, and the rewarded ad comes from the override alone. The override's first line also
        // shows that a // comment is accepted in a settings file.
        AdPackage& ads = Started();
        EXPECT_TRUE(ads.IsInterstitialAvailable());
        EXPECT_TRUE(ads.IsRewardedVideoAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement));
        EXPECT_FALSE(ads.IsRewardedVideoAvailable(AdNetwork::AdMob, kDefaultPlacement));
    }
    // This is valid JSON, but `networks` is a number where an object is needed.
    ServiceSandbox::Write(box.Data("ads.json"), "{\"networks\": 3}");
    // A new package is needed for the changed file to be read.
    Ads::Reset();
    AdPackage& ads = Started();
    EXPECT_TRUE(ads.IsInterstitialAvailable());  // the shipped file still counts
    // The earlier override's rewarded ad is gone, which shows that nothing from the first package
    // was carried over.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement));
    EXPECT_EQ(log.Count("ADS: settings file " + box.Data("ads.json") +
                        " is malformed ('networks' must be an object); ignoring it"),
              1u);
}

TEST_F(AdPackageTest, ReadinessFollowsSettingsPerNetworkAndFormatOnceInitialised) {
    AdSetup s;
    s.admobRewarded = true;
    s.audienceInterstitial = true;
    s.defaultInterstitialNetwork = "AudienceNetwork";
    Configure(s);
    // Started() is avoided here because the first two checks need a package that has its settings
    // file in place but has not been initialised.
    AdPackage& ads = Ads::Package();
    EXPECT_FALSE(ads.IsRewardedVideoAvailable(AdNetwork::AdMob, kDefaultPlacement));
    EXPECT_FALSE(ads.IsInterstitialAvailable());
    ads.Initialize();
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_TRUE(ads.IsRewardedVideoAvailable(AdNetwork::AdMob, kDefaultPlacement));
    EXPECT_FALSE(ads.IsRewardedVideoAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement));
    // The AdMob interstitial is not ready, so the call without arguments below can succeed only by
    // asking AudienceNetwork.
    EXPECT_FALSE(ads.IsInterstitialAvailable(AdNetwork::AdMob, kDefaultPlacement));
    EXPECT_TRUE(ads.IsInterstitialAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement));
    EXPECT_TRUE(ads.IsInterstitialAvailable());  // the default network is the settings' choice
}

TEST_F(AdPackageTest, RewardedAdEndsWithTheConfiguredOutcomeAfterItsSeconds) {
    for (const char* outcome : {"completed", "skipped"}) {
        SCOPED_TRACE(outcome);
        AdSetup s;
        s.audienceRewarded = true;
        s.outcome = outcome;
        s.rewardedSeconds = 1.0f;
        Configure(s);
        // The second round writes a different outcome, which takes a new package to pick up. The
        // listener is subscribed after this, since a subscription made earlier would belong to the
        // dropped package.
        Ads::Reset();
        AdPackage& ads = Started();
        Listener& l = Subscribe();
        ads.ShowRewardedVideo(AdNetwork::AudienceNetwork, kDefaultPlacement);
        auto shown = ads.adOnScreen();
        // An assertion that stops the test, because the lines below dereference the optional.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->format, AdFormat::Rewarded);
        EXPECT_EQ(shown->adUnitId, "test-AudienceNetwork-rewarded");
        EXPECT_FLOAT_EQ(shown->secondsLeft, 1.0f);
        EXPECT_TRUE(shown->skipAllowed);
        // Nothing else can be shown over it.
        EXPECT_FALSE(ads.IsRewardedVideoAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement));
        // Fifty frames are 0.833 s, leaving about 0.167 s of the one second: under the 0.2 limit,
        // and no outcome yet.
        Frames(50);
        EXPECT_TRUE(l.heard.empty());
        EXPECT_LT(ads.adOnScreen()->secondsLeft, 0.2f);
        // That makes 62 frames or 1.033 s, two frames past the end, so rounding in the summed
        // frame times can't decide the result.
        Frames(12);
        // The log text spells the network "Audience Network" with a space, as ToString gives it,
        // while the settings key has none.
        EXPECT_EQ(l.heard,
                  std::vector<std::string>{std::string(outcome) + " Audience Network Default"});
        EXPECT_FALSE(ads.adOnScreen());
        EXPECT_TRUE(ads.IsRewardedVideoAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement));
    }
}

TEST_F(AdPackageTest, ZeroSecondAdsEndOnTheNextFrameNotInsideTheShowCall) {
    AdSetup s;
    s.admobRewarded = true;
    Configure(s);
    AdPackage& ads = Started();
    Listener& l = Subscribe();
    // AdSetup leaves the duration at zero, yet the outcome waits for the next Tick, so the code
    // that called the show method finishes before any handler runs.
    ads.ShowRewardedVideo(AdNetwork::AdMob, kDefaultPlacement);
    EXPECT_TRUE(l.heard.empty());
    Frames(1);
    EXPECT_EQ(l.heard, std::vector<std::string>{"completed AdMob Default"});
}

TEST_F(AdPackageTest, AdsRunOnWhileTheGameIsPaused) {
    AdSetup s;
    s.admobInterstitial = true;
    s.interstitialSeconds = 0.5f;
    Configure(s);
    AdPackage& ads = Started();
    // Scaled time stands still from here on, so an ad that counted it would never end. Forty
    // frames are 0.667 s of unscaled time, enough for the 0.5 s ad.
    Time::setTimeScale(0.0f);
    ads.ShowInterstitial();
    ASSERT_TRUE(ads.adOnScreen());
    Frames(40);
    EXPECT_FALSE(ads.adOnScreen());
}

TEST_F(AdPackageTest, SkipControlEndsARewardedAdAsSkippedAndClosesAnInterstitialSilently) {
    AdSetup s;
    s.admobRewarded = true;
    s.admobInterstitial = true;
    // Thirty seconds is far longer than the test runs, and no frame is ticked, so only the skip
    // control can end these ads.
    s.rewardedSeconds = 30.0f;
    s.interstitialSeconds = 30.0f;
    Configure(s);
    AdPackage& ads = Started();
    Listener& l = Subscribe();
    EXPECT_FALSE(ads.PressSkip());  // nothing on screen
    ads.ShowInterstitial();
    EXPECT_TRUE(ads.PressSkip());
    EXPECT_FALSE(ads.adOnScreen());
    EXPECT_TRUE(l.heard.empty());
    ads.ShowRewardedVideo(AdNetwork::AdMob, kDefaultPlacement);
    EXPECT_TRUE(ads.PressSkip());
    // The handler has already run when PressSkip returns; an ad that runs out by itself reports
    // only on a later frame.
    EXPECT_EQ(l.heard, std::vector<std::string>{"skipped AdMob Default"});
}

TEST_F(AdPackageTest, OnlyLiveSubscribedOwnersHearOutcomes) {
    AdSetup s;
    s.admobRewarded = true;
    Configure(s);
    AdPackage& ads = Started();
    Listener& stays = Subscribe();
    Listener& leaves = Subscribe();
    Listener& dies = Subscribe();
    // Only the completed handler is removed; the skipped one stays, but this ad completes, so
    // nothing may reach the listener.
    ads.UnsubscribeRewardedAdCompleted(leaves);
    Object::Destroy(&dies.gameObject());  // never unsubscribed
    // The frame lets the destruction go through before the ad is shown. `dies` must not be used
    // after it, because its component is gone.
    Frames(1);
    ads.ShowRewardedVideo(AdNetwork::AdMob, kDefaultPlacement);
    Frames(1);
    EXPECT_EQ(stays.heard.size(), 1u);
    EXPECT_TRUE(leaves.heard.empty());
    // Subscribing again replaces the earlier handler instead of doubling it.
    ads.SubscribeRewardedAdCompleted(
        stays, [&](AdNetwork, const std::string&) { stays.heard.push_back("again"); });
    ads.ShowRewardedVideo(AdNetwork::AdMob, kDefaultPlacement);
    Frames(1);
    EXPECT_EQ(stays.heard, (std::vector<std::string>{"completed AdMob Default", "again"}));
}

TEST_F(AdPackageTest, BannersNeedInitialisationAndAReadyNetwork) {
    AdSetup s;
    s.audienceBanner = true;
    Configure(s);
    AdPackage& ads = Ads::Package();
    // The banner is ready in the settings, so the missing Initialize is the only reason for the
    // refusal.
    ads.ShowBanner(AdNetwork::AudienceNetwork, BannerPosition::Top, BannerSize::Standard());
    EXPECT_FALSE(ads.bannerOnScreen());
    ads.Initialize();
    ads.ShowBanner(AdNetwork::AdMob, BannerPosition::Top, BannerSize::Standard());
    EXPECT_FALSE(ads.bannerOnScreen());  // no AdMob banner ready
    ads.ShowBanner(AdNetwork::AudienceNetwork, BannerPosition::Bottom, BannerSize::Standard());
    auto banner = ads.bannerOnScreen();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->position, BannerPosition::Bottom);
    EXPECT_EQ(banner->size.width, 320);
    EXPECT_EQ(banner->size.height, 50);
    EXPECT_EQ(banner->adUnitId, "test-AudienceNetwork-banner");
    // Hiding goes by network, so a call for AdMob must leave the AudienceNetwork banner up.
    ads.HideBanner(AdNetwork::AdMob, kDefaultPlacement);
    EXPECT_TRUE(ads.bannerOnScreen());  // someone else's banner
    ads.HideBanner(AdNetwork::AudienceNetwork, kDefaultPlacement);
    EXPECT_FALSE(ads.bannerOnScreen());
}

TEST_F(AdPackageTest, ShippedSettingsLoadCleanlyWithPlaceholderIdentifiers) {
    Paths::SetAssetDir("");  // the repository's own assets; the sandbox puts it back
    // The package is first requested after the path change, so it reads the shipped file. The data
    // folder is still the sandbox's empty one, which keeps a developer's own override from
    // changing the result.
    AdPackage& ads = Started();
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    ASSERT_TRUE(ads.IsInterstitialAvailable());
    ads.ShowInterstitial();
    ASSERT_TRUE(ads.adOnScreen());
    // A shipped ad unit without this word fails the test, so a live identifier can't slip into the
    // settings unnoticed.
    EXPECT_NE(ads.adOnScreen()->adUnitId.find("placeholder"), std::string::npos);
}

}  // namespace
