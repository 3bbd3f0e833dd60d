#pragma once
// A stand-by ad controller with the same entry points as ZbAds and no network behind it: every
// rewarded request fails at once, and results fed to RewardComplete are reported to the same
// receivers by the same rules. Nothing in the game calls it.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class ZbAdsOld : public engine::Component {
public:
    static inline engine::Ref<ZbAdsOld> _zbAds;

    void Awake() override;
    void Start() override;

    void ShowRewardedAd();
    // `Advertiser` names the network; it only goes into the log line.
    void RewardComplete(bool complete, const std::string& Advertiser);

    void ShowBannerad(bool isTop);
    void HideBannerAds();
    void ShowInterstitialAd();
    void CheckComp(bool complete);
};
