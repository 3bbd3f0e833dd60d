/*
 * Stands in for an ad controller without contacting any network. A rewarded request raises the
 * failed signal straight away, while RewardComplete turns the result it is handed into the
 * completed or skipped signal declared in ZbAds.h.
 */
#include "services/ZbAdsOld.h"

#include "platform/device/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "services/ZbAds.h"

void ZbAdsOld::Awake() {
    if (!_zbAds) _zbAds = this;
    else engine::Object::Destroy(&gameObject());
    engine::Object::DontDestroyOnLoad(gameObject());
}

void ZbAdsOld::Start() { engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep); }

void ZbAdsOld::ShowRewardedAd() {
    AdRewardEvents::failed.Raise();
    engine::Log::Info("AdNot Avaiable");
}

void ZbAdsOld::RewardComplete(bool complete, const std::string& Advertiser) {
    if (complete) {
        engine::Log::Info(Advertiser + "Reward Given");
        AdRewardEvents::completed.Raise();
    } else {
        constexpr int store = int(AdRewardReceiver::Store), level = int(AdRewardReceiver::Level);
        // Each call covers a single rank, 0 to 0 for the store and then 1 to 1 for the level
        // controller, which places the log line between the two receivers.
        AdRewardEvents::skipped.RaiseRanks(store, store);
        engine::Log::Info(Advertiser + "Reward Not Given");
        AdRewardEvents::skipped.RaiseRanks(level, level);
    }
}

void ZbAdsOld::ShowBannerad(bool) {}
void ZbAdsOld::HideBannerAds() {}
void ZbAdsOld::ShowInterstitialAd() {}
void ZbAdsOld::CheckComp(bool) {}
