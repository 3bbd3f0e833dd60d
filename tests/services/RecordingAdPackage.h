/*
 * Replaces the ad package with one that shows nothing and lets no time pass. Queries and show
 * requests go through one recorder, which stores them as text and then tells the test's hook; the
 * answers come from plain fields. Rewarded outcomes take a separate path: handlers are kept by
 * owner and run only when the test raises an outcome. A show request therefore never leads to a
 * result by itself.
 */
#pragma once
// An advertising package that answers from fields the test sets and writes down every query and
// request, so a test can see which networks were asked, in which order, and raise the rewarded
// outcomes itself.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/packages/AdPackage.h"

namespace servicetest {

class RecordingAdPackage final : public engine::AdPackage {
public:
    bool initialised = false;
    bool defaultInterstitialReady = false;
    // A network without an entry counts as not ready, so a test sets only those it wants
    // available.
    std::map<engine::AdNetwork, bool> interstitialReady;
    std::map<engine::AdNetwork, bool> rewardedReady;
    // Mutable because the const queries are written down too.
    mutable std::vector<std::string> calls;
    // Told of every call as it is made, to look at the game's state at that moment.
    std::function<void(const std::string&)> onCall;

    void Initialize() override {
        // Recorded before the flag is set, so the hook still sees the package as not initialised.
        Record("Initialize");
        initialised = true;
    }
    bool IsInitialized() const override {
        Record("IsInitialized");
        return initialised;
    }
    bool IsInterstitialAvailable() const override {
        Record("IsInterstitialAvailable()");
        return defaultInterstitialReady;
    }
    void ShowInterstitial() override { Record("ShowInterstitial()"); }
    bool IsInterstitialAvailable(engine::AdNetwork n, std::string_view p) const override {
        // The placement is written down but has no influence on the answer, which depends on the
        // network alone.
        Record("IsInterstitialAvailable(" + Args(n, p) + ")");
        return Get(interstitialReady, n);
    }
    void ShowInterstitial(engine::AdNetwork n, std::string_view p) override {
        Record("ShowInterstitial(" + Args(n, p) + ")");
    }
    void ShowBanner(engine::AdNetwork n, engine::BannerPosition pos,
                    engine::BannerSize size) override {
        Record("ShowBanner(" + std::string(engine::ToString(n)) + ", " +
               (pos == engine::BannerPosition::Top ? "Top" : "Bottom") + ", " +
               std::to_string(size.width) + "x" + std::to_string(size.height) + ")");
    }
    void HideBanner(engine::AdNetwork n, std::string_view p) override {
        Record("HideBanner(" + Args(n, p) + ")");
    }
    bool IsRewardedVideoAvailable(engine::AdNetwork n, std::string_view p) const override {
        Record("IsRewardedVideoAvailable(" + Args(n, p) + ")");
        return Get(rewardedReady, n);
    }
    void ShowRewardedVideo(engine::AdNetwork n, std::string_view p) override {
        Record("ShowRewardedVideo(" + Args(n, p) + ")");
    }

    // One handler per owner: subscribing again replaces the earlier one. The owner's address is
    // only a key and keeps nothing alive. Subscriptions are not written to the call list.
    void SubscribeRewardedAdCompleted(const engine::Lifetime& o,
                                      engine::RewardedAdHandler fn) override {
        completed[&o] = std::move(fn);
    }
    void UnsubscribeRewardedAdCompleted(const engine::Lifetime& o) override { completed.erase(&o); }
    void SubscribeRewardedAdSkipped(const engine::Lifetime& o,
                                    engine::RewardedAdHandler fn) override {
        skipped[&o] = std::move(fn);
    }
    void UnsubscribeRewardedAdSkipped(const engine::Lifetime& o) override { skipped.erase(&o); }

    std::optional<engine::AdOnScreen> adOnScreen() const override { return std::nullopt; }
    std::optional<engine::BannerOnScreen> bannerOnScreen() const override { return std::nullopt; }
    bool PressSkip() override { return false; }
    void Advance(float) override {}

    // The network ends the ad it showed.
    void RaiseCompleted() { Raise(completed); }
    void RaiseSkipped() { Raise(skipped); }
    // An owner subscribed to both outcomes counts twice.
    size_t subscribers() const { return completed.size() + skipped.size(); }

    std::map<const engine::Lifetime*, engine::RewardedAdHandler> completed;
    std::map<const engine::Lifetime*, engine::RewardedAdHandler> skipped;

private:
    void Record(const std::string& call) const {
        // Stored before the hook runs, so the hook finds the current call at the end of the list.
        calls.push_back(call);
        if (onCall) onCall(call);
    }
    static std::string Args(engine::AdNetwork n, std::string_view p) {
        return std::string(engine::ToString(n)) + ", " + std::string(p);
    }
    static bool Get(const std::map<engine::AdNetwork, bool>& m, engine::AdNetwork n) {
        // Looked up with find, so asking about an unknown network adds no entry to the test's map.
        auto it = m.find(n);
        return it != m.end() && it->second;
    }
    // By value: a handler may subscribe or unsubscribe while the others are told.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    static void Raise(std::map<const engine::Lifetime*, engine::RewardedAdHandler> handlers) {
        // Runs in the order of the owners' addresses, not of subscription. Because this is a copy,
        // a handler removed by an earlier one is still called in this round, and one added
        // meanwhile waits for the next. Each is told AdMob and the default placement, whichever
        // network was asked to show.
        for (auto& [owner, fn] : handlers)
            fn(engine::AdNetwork::AdMob, std::string(engine::kDefaultPlacement));
    }
};

}  // namespace servicetest
