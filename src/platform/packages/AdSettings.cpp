/*
 * Builds the ad settings by laying two JSON files over the defaults in AdSettings, the shipped
 * file first and the one in the data folder second. Layer reads a file and hands it to Apply,
 * which fills a copy and replaces the caller's settings only once the whole document has been
 * accepted. The second file therefore starts from whatever the first one left, and a rejected file
 * costs only its own changes.
 */
#include "platform/packages/AdSettings.h"

#include "platform/packages/SettingsFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace engine {
namespace {

constexpr float kMaxAdSeconds = 600.0f;
// The position is the AdNetwork value: Apply casts the chosen index to the enum and uses the same
// index into networks, so "AudienceNetwork" at 1 fills networks[1].
constexpr std::string_view kNetworkKeys[] = {"AdMob", "AudienceNetwork"};

void ReadUnit(settings::Reader& network, std::string_view key, AdUnitSettings& unit) {
    auto r = network.Object(key);
    if (!r) return;
    r->String("adUnitId", unit.adUnitId);
    r->Bool("ready", unit.ready);
    r->Finish();
}

// Applies one file onto `out`; false (out untouched) with the first problem in `error`.
bool Apply(const nlohmann::json& doc, AdSettings& out, std::string& error) {
    AdSettings s = out;
    settings::Reader root(doc, "", &error);
    int defaultNetwork = int(s.defaultInterstitialNetwork);
    root.Choice("defaultInterstitialNetwork", {kNetworkKeys[0], kNetworkKeys[1]}, defaultNetwork);
    s.defaultInterstitialNetwork = AdNetwork(defaultNetwork);
    if (auto networks = root.Object("networks")) {
        for (size_t i = 0; i < 2; ++i) {
            auto n = networks->Object(kNetworkKeys[i]);
            if (!n) continue;
            AdNetworkSettings& ns = s.networks[i];
            n->String("appId", ns.appId);
            ReadUnit(*n, "interstitial", ns.interstitial);
            ReadUnit(*n, "banner", ns.banner);
            ReadUnit(*n, "rewarded", ns.rewarded);
            n->Finish();
        }
        networks->Finish();
    }
    if (auto inter = root.Object("interstitial")) {
        inter->Seconds("seconds", s.interstitialSeconds, kMaxAdSeconds);
        inter->Bool("skipAllowed", s.interstitialSkipAllowed);
        inter->Finish();
    }
    if (auto rewarded = root.Object("rewarded")) {
        // Choice works on an index, so its names must stay in the order of RewardedOutcome:
        // "skipped" is 1, as is Skipped.
        int outcome = int(s.rewardedOutcome);
        rewarded->Choice("outcome", {"completed", "skipped"}, outcome);
        s.rewardedOutcome = RewardedOutcome(outcome);
        rewarded->Seconds("seconds", s.rewardedSeconds, kMaxAdSeconds);
        rewarded->Bool("skipAllowed", s.rewardedSkipAllowed);
        rewarded->Finish();
    }
    // The root's verdict decides whether the copy is committed, so every field has to be read
    // before this point.
    if (!root.Finish()) return false;
    out = std::move(s);
    return true;
}

void Layer(const std::string& path, settings::Presence presence, std::string_view fallback,
           AdSettings& out) {
    auto doc = settings::ReadFile(path, presence, "ADS", fallback);
    if (!doc) return;
    std::string error;
    if (!Apply(*doc, out, error))
        Log::Error("ADS: settings file " + path + " is malformed (" + error + "); " +
                   std::string(fallback));
}

}  // namespace

AdSettings LoadAdSettings() {
    AdSettings s;
    Layer(Paths::AssetPath("config/ads.json"), settings::Presence::Required,
          "using safe defaults (no ads ready)", s);
    Layer(Paths::DataPath("ads.json"), settings::Presence::Optional, "ignoring it", s);
    return s;
}

}  // namespace engine
