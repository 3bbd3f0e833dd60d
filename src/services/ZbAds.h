#pragma once
// The one controller through which the game asks for advertisements. It settles which network
// serves which format, the order networks are tried in, and who hears how a rewarded ad ended:
// the store screen (coins) and the career level controller (double reward), each only while its
// scene is loaded. Its object survives scene loads; a copy in a later scene removes itself.
#include <string>

#include "platform/packages/AdPackage.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Signal.h"

// Who hears how a rewarded ad ended, in the order they are told: the store screen first, then
// the level controller. Receivers subscribe with their rank; only live ones are told.
enum class AdRewardReceiver { Store = 0, Level = 1 };

// The rewarded ad's end, raised by whichever ad controller asked for it (ZbAds, ZbAdsOld).
struct AdRewardEvents {
    static inline engine::Signal<> completed;  // the player earned the reward
    static inline engine::Signal<> skipped;    // the player closed the ad early
    static inline engine::Signal<> failed;     // no ad could be shown
};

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
