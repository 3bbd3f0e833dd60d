#pragma once
// The one controller through which the game asks for advertisements. It settles which network
// serves which format, the order networks are tried in, and who hears how a rewarded ad ended:
// the store screen (coins) and the career level controller (double reward), each only while its
// scene is loaded. Its object survives scene loads; a copy in a later scene removes itself.
#include <string>

#include "platform/packages/AdPackage.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class ZbAds : public engine::Component {
public:
    static inline engine::Ref<ZbAds> _ZbAds;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Interstitial: the package's default network (AdMob), then Audience Network.
    void ShowISAds();
    // Audience Network banner, standard size, at the top / bottom of the screen.
    void ShowBannerAd();
    void ShowBottomBanner();
    // Ignored until the package is initialised.
    void HideBannerAd();
    // Rewarded: AdMob, then Audience Network; with neither ready both receivers hear of it.
    void ShowRewardedAd();

    void RewardedAdCompletedHandler(engine::AdNetwork network, const std::string& placement);
    void RewardedAdSkippedHandler(engine::AdNetwork network, const std::string& placement);
};
