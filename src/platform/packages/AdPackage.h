#pragma once
// The advertising package: the one door to the ad networks. Game code talks to it only through
// the ad controller; the renderer reads what is on screen and the input layer presses skip.
//
// Today's backend simulates two networks. What they have ready, how long an ad runs and how a
// rewarded ad ends come from the settings files (assets/config/ads.json, overridden by ads.json
// in the data folder), so headless runs and tests decide every outcome. Application and ad-unit
// identifiers live there too, never in code.
//
// Main thread only. Events are delivered from the package's own clock, one frame or more after
// the show request, never from inside it: callers never see their own call re-entered.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Ref.h"

namespace engine {

enum class AdNetwork { AdMob, AudienceNetwork };
enum class AdFormat { Interstitial, Banner, Rewarded };
enum class BannerPosition { Top, Bottom };

// "AdMob", "Audience Network" (log texts); "AdMob", "AudienceNetwork" are the settings keys.
std::string_view ToString(AdNetwork network);
std::string_view ToString(AdFormat format);

// The networks' standard banner, 320 x 50.
struct BannerSize {
    int width = 320;
    int height = 50;
    static constexpr BannerSize Standard() { return {}; }
    bool operator==(const BannerSize&) const = default;
};

// Every request of this game uses the package's default placement.
inline constexpr std::string_view kDefaultPlacement = "Default";

// A full-screen ad being shown: what the renderer draws over the game.
struct AdOnScreen {
    AdFormat format = AdFormat::Interstitial;
    AdNetwork network = AdNetwork::AdMob;
    std::string placement;
    std::string adUnitId;
    float secondsLeft = 0.0f;  // countdown to the ad's end
    bool skipAllowed = false;  // whether the skip control is offered
};

struct BannerOnScreen {
    AdNetwork network = AdNetwork::AdMob;
    BannerPosition position = BannerPosition::Top;
    BannerSize size;
    std::string adUnitId;
};

// Receives the network that served a rewarded ad and its placement.
using RewardedAdHandler = std::function<void(AdNetwork network, const std::string& placement)>;

class AdPackage {
public:
    virtual ~AdPackage() = default;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // Interstitials of the package's default interstitial network.
    virtual bool IsInterstitialAvailable() const = 0;
    virtual void ShowInterstitial() = 0;
    // Interstitials of a given network and placement.
    virtual bool IsInterstitialAvailable(AdNetwork network, std::string_view placement) const = 0;
    virtual void ShowInterstitial(AdNetwork network, std::string_view placement) = 0;

    // The package decides what to show: nothing before initialisation or without a banner ready.
    virtual void ShowBanner(AdNetwork network, BannerPosition position, BannerSize size) = 0;
    virtual void HideBanner(AdNetwork network, std::string_view placement) = 0;

    virtual bool IsRewardedVideoAvailable(AdNetwork network, std::string_view placement) const = 0;
    virtual void ShowRewardedVideo(AdNetwork network, std::string_view placement) = 0;

    // One subscription per owner and event; a second one from the same owner replaces the first.
    // A subscriber whose owner has been destroyed is never called, even if it did not unsubscribe.
    virtual void SubscribeRewardedAdCompleted(const Lifetime& owner, RewardedAdHandler handler) = 0;
    virtual void UnsubscribeRewardedAdCompleted(const Lifetime& owner) = 0;
    virtual void SubscribeRewardedAdSkipped(const Lifetime& owner, RewardedAdHandler handler) = 0;
    virtual void UnsubscribeRewardedAdSkipped(const Lifetime& owner) = 0;

    // --- what is on screen (renderer, input layer, tests) ----------------------------------
    virtual std::optional<AdOnScreen> adOnScreen() const = 0;
    virtual std::optional<BannerOnScreen> bannerOnScreen() const = 0;
    // The player's skip control. Returns false when no ad is shown or it cannot be skipped.
    // A skipped rewarded ad raises the skipped event; a skipped interstitial just closes.
    virtual bool PressSkip() = 0;
    // Runs the countdown of the ad on screen. The package's clock calls it once per frame with
    // the unscaled frame time (an ad keeps running while the game is paused); hosts without an
    // engine call it themselves.
    virtual void Advance(float seconds) = 0;
};

// The process's advertising package.
class Ads {
public:
    // Created on first use from the settings files.
    static AdPackage& Package();
    // Puts another backend in place (a device's own networks, a test's recorder).
    static void Install(std::shared_ptr<AdPackage> package);
    // Drops the package; the next Package() starts afresh from the settings files (tests, tools).
    static void Reset();
};

}  // namespace engine
