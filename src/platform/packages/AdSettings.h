#pragma once
// What the simulated ad networks read from ads.json (implementation side of AdPackage).
//
// {
//   "defaultInterstitialNetwork": "AdMob",
//   "networks": {
//     "AdMob":           { "appId": "...", "interstitial": { "adUnitId": "...", "ready": true },
//                          "banner": { ... }, "rewarded": { ... } },
//     "AudienceNetwork": { ... }
//   },
//   "interstitial": { "seconds": 5, "skipAllowed": true },
//   "rewarded":     { "outcome": "completed" | "skipped", "seconds": 5, "skipAllowed": true }
// }
//
// Without any usable file nothing is ready: no ad is ever shown and nothing is paid.
#include <array>
#include <string>

#include "platform/packages/AdPackage.h"

namespace engine {

struct AdUnitSettings {
    std::string adUnitId;
    bool ready = false;
};

struct AdNetworkSettings {
    std::string appId;
    AdUnitSettings interstitial;
    AdUnitSettings banner;
    AdUnitSettings rewarded;
    const AdUnitSettings& unit(AdFormat f) const {
        return f == AdFormat::Interstitial ? interstitial
               : f == AdFormat::Banner     ? banner
                                           : rewarded;
    }
};

enum class RewardedOutcome { Completed, Skipped };

struct AdSettings {
    AdNetwork defaultInterstitialNetwork = AdNetwork::AdMob;
    std::array<AdNetworkSettings, 2> networks;  // indexed by AdNetwork
    float interstitialSeconds = 5.0f;
    bool interstitialSkipAllowed = true;
    RewardedOutcome rewardedOutcome = RewardedOutcome::Completed;
    float rewardedSeconds = 5.0f;  // game plays on; the ad ends with its outcome after this long
    bool rewardedSkipAllowed = true;

    const AdNetworkSettings& network(AdNetwork n) const { return networks[size_t(n)]; }
};

// The shipped file, then the player's override on top of it; each file is used whole or not at all.
AdSettings LoadAdSettings();

}  // namespace engine
