#include "services/ZbAdsOld.h"

#include "career/RaceStartupScript.h"
#include "menu/StoreManager.h"
#include "platform/device/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

void ZbAdsOld::Awake() {
    if (!_zbAds)
        _zbAds = this;
    else
        engine::Object::Destroy(&gameObject());
    engine::Object::DontDestroyOnLoad(gameObject());
}

void ZbAdsOld::Start() {
    engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void ZbAdsOld::ShowRewardedAd() {
    if (StoreManager::_storeManager) StoreManager::_storeManager->FailTowShowReward();
    if (RaceStartupScript::_raceStartUpScript)
        RaceStartupScript::_raceStartUpScript->DoubleRewardFail();
    engine::Log::Info("AdNot Avaiable");
}

void ZbAdsOld::RewardComplete(bool complete, const std::string& Advertiser) {
    if (complete) {
        engine::Log::Info(Advertiser + "Reward Given");
        if (StoreManager::_storeManager) StoreManager::_storeManager->GiveReward();
        if (RaceStartupScript::_raceStartUpScript)
            RaceStartupScript::_raceStartUpScript->GiveDoubleReward();
    } else {
        if (StoreManager::_storeManager) StoreManager::_storeManager->RewardedAdSkipped();
        engine::Log::Info(Advertiser + "Reward Not Given");
        if (RaceStartupScript::_raceStartUpScript)
            RaceStartupScript::_raceStartUpScript->DoubleRewardFail();
    }
}

void ZbAdsOld::ShowBannerad(bool) {}
void ZbAdsOld::HideBannerAds() {}
void ZbAdsOld::ShowInterstitialAd() {}
void ZbAdsOld::CheckComp(bool) {}
