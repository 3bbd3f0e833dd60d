// The simulated ad networks behind AdPackage: readiness, countdowns and outcomes come from the
// settings, so a headless run decides what every ad request gives.
#include <algorithm>
#include <vector>

#include "platform/packages/AdPackage.h"
#include "platform/packages/AdSettings.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"

namespace engine {

std::string_view ToString(AdNetwork network) {
    return network == AdNetwork::AdMob ? "AdMob" : "Audience Network";
}

std::string_view ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Banner: return "banner";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

namespace {

class SimulatedAdPackage;

// Runs the countdown of the ad on screen from the frame loop. It lives among the objects that
// survive scene loads, so an ad keeps running while the game changes scene underneath it.
class AdOverlayClock final : public Component {
public:
    // Weak, so the clock does not keep the package alive; once its last owner lets go, Update does
    // nothing.
    std::weak_ptr<SimulatedAdPackage> package;
    void Update() override;
};

// One handler and the object it belongs to. The address identifies the owner for unsubscribing,
// while the weak token tells whether that owner still exists, which an address alone cannot.
struct Subscriber {
    const Lifetime* key = nullptr;
    std::weak_ptr<LifeToken> owner;
    RewardedAdHandler fn;
    // Cleared on removal, so a Raise already under way skips this entry although its snapshot
    // still holds it.
    bool live = true;
};
using Subscribers = std::vector<std::shared_ptr<Subscriber>>;

// Show fills onScreen_, the clock component feeds frame time to Advance, and End clears the ad and
// raises the rewarded event. At most one full-screen ad runs at a time; the banner has its own
// slot and is independent of it. The object must be owned by a shared_ptr, since the clock gets
// its pointer from weak_from_this.
class SimulatedAdPackage final : public AdPackage,
                                 public std::enable_shared_from_this<SimulatedAdPackage> {
public:
    explicit SimulatedAdPackage(AdSettings s) : settings_(std::move(s)) {}

    void Initialize() override {
        // Repeated calls do nothing. Until the first one, Ready is false for each network and
        // format.
        if (initialised_) return;
        initialised_ = true;
        Log::Info("ADS: initialised; default interstitial network " +
                  std::string(ToString(settings_.defaultInterstitialNetwork)));
    }
    bool IsInitialized() const override { return initialised_; }

    bool IsInterstitialAvailable() const override {
        return Ready(settings_.defaultInterstitialNetwork, AdFormat::Interstitial);
    }
    void ShowInterstitial() override {
        Show(AdFormat::Interstitial, settings_.defaultInterstitialNetwork, kDefaultPlacement);
    }
    bool IsInterstitialAvailable(AdNetwork network, std::string_view) const override {
        return Ready(network, AdFormat::Interstitial);
    }
    void ShowInterstitial(AdNetwork network, std::string_view placement) override {
        Show(AdFormat::Interstitial, network, placement);
    }

    void ShowBanner(AdNetwork network, BannerPosition position, BannerSize size) override {
        if (!initialised_) {
            Log::Warning("ADS: " + std::string(ToString(network)) +
                         " banner asked for before initialisation; nothing shown");
            return;
        }
        const AdUnitSettings& unit = settings_.network(network).banner;
        if (!unit.ready) {
            Log::Info("ADS: no " + std::string(ToString(network)) +
                      " banner is ready; nothing shown");
            return;
        }
        // There is one banner slot for both networks: a new banner replaces the current one,
        // whereas a refused request above leaves it in place.
        banner_ = BannerOnScreen{network, position, size, unit.adUnitId};
    }
    void HideBanner(AdNetwork network, std::string_view) override {
        // A network can hide only its own banner; if another network's has since replaced it, the
        // call changes nothing.
        if (banner_ && banner_->network == network) banner_.reset();
    }

    bool IsRewardedVideoAvailable(AdNetwork network, std::string_view) const override {
        return Ready(network, AdFormat::Rewarded);
    }
    void ShowRewardedVideo(AdNetwork network, std::string_view placement) override {
        Show(AdFormat::Rewarded, network, placement);
    }

    void SubscribeRewardedAdCompleted(const Lifetime& owner, RewardedAdHandler fn) override {
        Subscribe(completed_, owner, std::move(fn));
    }
    void UnsubscribeRewardedAdCompleted(const Lifetime& owner) override {
        Unsubscribe(completed_, owner);
    }
    void SubscribeRewardedAdSkipped(const Lifetime& owner, RewardedAdHandler fn) override {
        Subscribe(skipped_, owner, std::move(fn));
    }
    void UnsubscribeRewardedAdSkipped(const Lifetime& owner) override {
        Unsubscribe(skipped_, owner);
    }

    std::optional<AdOnScreen> adOnScreen() const override { return onScreen_; }
    std::optional<BannerOnScreen> bannerOnScreen() const override { return banner_; }

    bool PressSkip() override {
        // Skipping works for interstitials too where the settings allow it, but End raises no
        // event for them.
        if (!onScreen_ || !onScreen_->skipAllowed) return false;
        End(/*skipped=*/true);
        return true;
    }

    void Advance(float seconds) override {
        if (!onScreen_) return;
        // A negative step counts as zero, and the time left stops at zero: 0.3 s left with a 0.5 s
        // step gives 0, which ends the ad below.
        onScreen_->secondsLeft = std::max(0.0f, onScreen_->secondsLeft - std::max(0.0f, seconds));
        if (onScreen_->secondsLeft > 0.0f) return;
        // An ad that runs out takes its outcome from the settings, so a rewarded ad can report a
        // skip without PressSkip being called.
        End(onScreen_->format == AdFormat::Rewarded &&
            settings_.rewardedOutcome == RewardedOutcome::Skipped);
    }

private:
    // A network's only loaded ad is the one on screen, so nothing is ready while it shows; the
    // networks load the next one as soon as it closes.
    bool Ready(AdNetwork network, AdFormat format) const {
        return initialised_ && !onScreen_ && settings_.network(network).unit(format).ready;
    }

    // A request that finds nothing ready is dropped, not queued, and raises no event. This
    // includes a request made while another ad is showing.
    void Show(AdFormat format, AdNetwork network, std::string_view placement) {
        if (!Ready(network, format)) {
            Log::Warning("ADS: no " + std::string(ToString(network)) + " " +
                         std::string(ToString(format)) + " ad is ready; request ignored");
            return;
        }
        const bool rewarded = format == AdFormat::Rewarded;
        onScreen_ = AdOnScreen{
            format,
            network,
            std::string(placement),
            settings_.network(network).unit(format).adUnitId,
            rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds,
            rewarded ? settings_.rewardedSkipAllowed : settings_.interstitialSkipAllowed};
        // Without a current engine no clock is made, and the ad then moves on only through direct
        // calls to Advance or PressSkip.
        EnsureClock();
    }

    void End(bool skipped) {
        // Copied because the reset below destroys the original, while the handlers still need its
        // network and placement.
        const AdOnScreen ad = *onScreen_;
        onScreen_.reset();  // handlers may ask for the next ad at once
        if (ad.format != AdFormat::Rewarded) return;
        Raise(skipped ? skipped_ : completed_, ad.network, ad.placement);
    }

    void EnsureClock() {
        Engine* engine = Engine::CurrentOrNull();
        // One clock serves all later ads; between ads its Advance calls return at once.
        if (!engine || clock_) return;
        SceneObject& obj = engine->persistentScene().CreateObject("AdOverlay");
        engine->DontDestroyOnLoad(obj);
        obj.AddComponent<AdOverlayClock>().package = weak_from_this();
        clock_ = &obj;
    }

    static void Subscribe(Subscribers& list, const Lifetime& owner, RewardedAdHandler fn) {
        // An owner has at most one handler per event, so subscribing again replaces the old one,
        // and passing an empty handler simply unsubscribes.
        Unsubscribe(list, owner);
        if (!fn) return;
        auto s = std::make_shared<Subscriber>();
        s->key = &owner;
        s->owner = owner.LifeHandle();
        s->fn = std::move(fn);
        list.push_back(std::move(s));
    }

    // Also sweeps out entries whose owners are gone, whoever asked.
    static void Unsubscribe(Subscribers& list, const Lifetime& owner) {
        std::erase_if(list, [&](const std::shared_ptr<Subscriber>& s) {
            const bool gone = s->key == &owner || s->owner.expired();
            if (gone) s->live = false;
            return gone;
        });
    }

    // Handlers may subscribe, unsubscribe or destroy their owner while the event is raised.
    static void Raise(const Subscribers& list, AdNetwork network, const std::string& placement) {
        // A copy: `list` itself may change under the loop.
        const Subscribers snapshot = list;  // NOLINT(performance-unnecessary-copy-initialization)
        // The snapshot shares the Subscriber objects with the list, so the checks see changes made
        // by earlier handlers: if the first handler unsubscribes the second, the second is not
        // called. A handler added during the loop waits for the next event. The snapshot also
        // keeps a handler's function alive if it unsubscribes itself while running.
        for (const auto& s : snapshot)
            if (s->live && !s->owner.expired()) s->fn(network, placement);
    }

    AdSettings settings_;
    bool initialised_ = false;
    std::optional<AdOnScreen> onScreen_;
    std::optional<BannerOnScreen> banner_;
    Subscribers completed_;
    Subscribers skipped_;
    Ref<SceneObject> clock_;
};

void AdOverlayClock::Update() {
    // Unscaled time keeps the countdown going when the game slows or pauses its own time. The
    // locked pointer holds the package until Advance returns, even if a handler calls Ads::Reset
    // meanwhile.
    if (auto p = package.lock()) p->Advance(Time::unscaledDeltaTime());
}

// Holds the process-wide package, empty until it is first asked for or installed.
std::shared_ptr<AdPackage>& Slot() {
    static std::shared_ptr<AdPackage> package;
    return package;
}

}  // namespace

// Builds the simulated package on first use unless one was installed before. Fetch the reference
// again after Install or Reset, since the slot may have been the package's last owner.
AdPackage& Ads::Package() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<SimulatedAdPackage>(LoadAdSettings());
    return *slot;
}

// Installing null has the same effect as Reset: the next Package() call builds a simulated
// package.
void Ads::Install(std::shared_ptr<AdPackage> package) { Slot() = std::move(package); }

// The next package starts afresh: settings loaded again, not initialised, with no subscribers and
// no ad or banner on screen.
void Ads::Reset() { Slot().reset(); }

}  // namespace engine
