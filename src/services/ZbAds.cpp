/*
 * Connects race events and the game's requests to the ad package, and turns the package's
 * rewarded-ad callbacks into AdRewardEvents signals. Awake subscribes to the race events, Start
 * initialises the package, and OnEnable and OnDisable add and remove the callbacks as a pair.
 * Interstitial and rewarded requests check availability before showing anything and fall back to a
 * second network.
 */
#include "services/ZbAds.h"

#include "platform/device/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "race/RaceEvents.h"

using engine::AdNetwork;
using engine::Ads;
using engine::kDefaultPlacement;

void ZbAds::Awake() {
    if (!_ZbAds) _ZbAds = this;
    else engine::Object::Destroy(&gameObject());
    engine::Object::DontDestroyOnLoad(gameObject());
    // Destroy does not leave this function, so a duplicate has to return here; otherwise it would
    // subscribe as well and one pause could ask for two interstitials.
    if (_ZbAds.get() != this) return;
    // Pausing a race and the end of a race each show an interstitial.
    Kestrix::RaceEvents::paused.Subscribe(*this, [this] { ShowISAds(); });
    Kestrix::RaceEvents::raceOver.Subscribe(*this, [this] {
        // The banner goes first so that it does not stay up alongside the interstitial.
        HideBannerAd();
        ShowISAds();
    });
}

void ZbAds::Start() {
    Ads::Package().Initialize();
    engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void ZbAds::OnEnable() {
    auto& ads = Ads::Package();
    // Subscriptions are keyed by this component, so OnDisable can remove them without stored
    // handles.
    ads.SubscribeRewardedAdCompleted(
        *this, [this](AdNetwork n, const std::string& p) { RewardedAdCompletedHandler(n, p); });
    ads.SubscribeRewardedAdSkipped(
        *this, [this](AdNetwork n, const std::string& p) { RewardedAdSkippedHandler(n, p); });
}

void ZbAds::OnDisable() {
    auto& ads = Ads::Package();
    ads.UnsubscribeRewardedAdCompleted(*this);
    ads.UnsubscribeRewardedAdSkipped(*this);
}

void ZbAds::ShowISAds() {
    auto& ads = Ads::Package();
    // The check and the show call in each branch name the same network and placement, or both
    // leave them to the package's defaults, so the ad shown is the one found available.
    if (ads.IsInterstitialAvailable()) {
        engine::Log::Info("Showing Admob IS ad");
        ads.ShowInterstitial();
    } else if (ads.IsInterstitialAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement)) {
        engine::Log::Info("Showing Facebook IS ad");
        ads.ShowInterstitial(AdNetwork::AudienceNetwork, kDefaultPlacement);
    } else {
        engine::Log::Info("No Ad is Available Right Now");
    }
}

void ZbAds::ShowBannerAd() {
    engine::Log::Info("Requesting Banner Ad ");
    Ads::Package().ShowBanner(AdNetwork::AudienceNetwork, engine::BannerPosition::Top,
                              engine::BannerSize::Standard());
}

void ZbAds::ShowBottomBanner() {
    Ads::Package().ShowBanner(AdNetwork::AudienceNetwork, engine::BannerPosition::Bottom,
                              engine::BannerSize::Standard());
}

void ZbAds::HideBannerAd() {
    auto& ads = Ads::Package();
    // The race-over handler calls this without knowing whether a banner is up or the package is
    // ready.
    if (ads.IsInitialized()) ads.HideBanner(AdNetwork::AudienceNetwork, kDefaultPlacement);
}

void ZbAds::ShowRewardedAd() {
    auto& ads = Ads::Package();
    if (ads.IsRewardedVideoAvailable(AdNetwork::AdMob, kDefaultPlacement)) {
        engine::Log::Info("Showing Admob Rewarded ad");
        ads.ShowRewardedVideo(AdNetwork::AdMob, kDefaultPlacement);
        // Returning here keeps the failed signal for the case where neither network is ready; how
        // a shown ad ended arrives later through the two handlers.
        return;
    }
    if (ads.IsRewardedVideoAvailable(AdNetwork::AudienceNetwork, kDefaultPlacement)) {
        engine::Log::Info("Showing FB Rewarded ad");
        ads.ShowRewardedVideo(AdNetwork::AudienceNetwork, kDefaultPlacement);
        return;
    }
    // Both receivers hear of it, so whichever button asked becomes usable again.
    AdRewardEvents::failed.Raise();
    engine::Log::Info("No Rewarded Ad is Available Right Now");
}

// Network and placement are ignored, since the reward does not depend on who showed the ad.
void ZbAds::RewardedAdCompletedHandler(AdNetwork, const std::string&) {
    engine::Log::Info("Rewarded ad has completed. The user should be rewarded now.");
    AdRewardEvents::completed.Raise();
}

void ZbAds::RewardedAdSkippedHandler(AdNetwork, const std::string&) {
    engine::Log::Info("Rewarded ad was skipped. The user should NOT be rewarded.");
    AdRewardEvents::skipped.Raise();
}
