/*
 * Tests using these helpers get a throwaway folder tree that stands in for the game's asset and
 * data folders. ServiceSandbox points engine::Paths at the tree and resets the ad and analytics
 * services; a test then writes its settings files there, with AdSetup::Json supplying the text for
 * ads, and only afterwards starts the service that reads them. Paths and services are process-wide
 * state, so two live sandboxes would overwrite each other's setup. WaitFor serves results that
 * another thread delivers.
 */
#pragma once
// Shared by the ad, analytics and store tests: private asset and data folders, settings files
// written by the test, and a fresh ad package and analytics client for every test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "platform/runtime/Paths.h"

namespace servicetest {

namespace fs = std::filesystem;

class ServiceSandbox {
public:
    // The data folder in force is saved before the body replaces it, so that the destructor can
    // put it back.
    ServiceSandbox() : previousData_(engine::Paths::DataDir()) {
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a
        // writable buffer, and this string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "redline-services-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
        fs::create_directories(root_ / "assets" / "config");
        fs::create_directories(root_ / "data");
        // The game's own level table, which menus and races read with the settings files.
        std::error_code copied;
        // The error_code overload reports a failed copy as a test failure instead of throwing out
        // of the constructor.
        fs::copy_file(fs::path(REDLINE_ASSET_DIR) / "config" / "levels.json",
                      root_ / "assets" / "config" / "levels.json", copied);
        if (copied) ADD_FAILURE() << "levels.json not copied: " << copied.message();
        engine::Paths::SetAssetDir((root_ / "assets").string());
        engine::Paths::SetDataDir((root_ / "data").string());
        engine::Ads::Reset();
        engine::Analytics::Reset();
        engine::Screen::setSleepTimeout(engine::SleepTimeout::SystemSetting);
    }
    ~ServiceSandbox() {
        // The services go first, while their folders still exist; the tree is deleted last, with
        // the error_code overload so that nothing throws from a destructor.
        engine::Ads::Reset();
        engine::Analytics::Reset();
        engine::Paths::SetAssetDir("");
        engine::Paths::SetDataDir(previousData_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ServiceSandbox(const ServiceSandbox&) = delete;
    ServiceSandbox& operator=(const ServiceSandbox&) = delete;

    std::string AssetConfig(const std::string& name) const {
        return (root_ / "assets" / "config" / name).string();
    }
    std::string Data(const std::string& name) const { return (root_ / "data" / name).string(); }

    // The stream is a temporary, so the text is flushed and the file closed before Write returns.
    // An existing file is replaced, but its folder must already exist.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // A missing file gives an empty list, and a final newline adds no empty entry: "a\nb\n" gives
    // two lines.
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    fs::path root_;
    std::string previousData_;
};

// What the simulated networks have ready, and how a rewarded ad ends.
struct AdSetup {
    // Nothing is ready by default, so a test switches on just the formats it needs.
    bool admobInterstitial = false;
    bool admobBanner = false;
    bool admobRewarded = false;
    bool audienceInterstitial = false;
    bool audienceBanner = false;
    bool audienceRewarded = false;
    std::string outcome = "completed";
    float rewardedSeconds = 0.0f;
    float interstitialSeconds = 0.0f;
    std::string defaultInterstitialNetwork = "AdMob";

    // Strings are pasted in without escaping, so the outcome and network name must hold no quotes
    // or backslashes. Unit identifiers follow from key and format, such as "test-AdMob-rewarded",
    // and the tests compare against them.
    std::string Json() const {
        auto unit = [](const std::string& id, bool ready) {
            return "{\"adUnitId\": \"" + id + "\", \"ready\": " + (ready ? "true" : "false") + "}";
        };
        auto network = [&](const std::string& key, bool i, bool b, bool r) {
            return "\"" + key + "\": {\"appId\": \"test-" + key +
                   "-app\", \"interstitial\": " + unit("test-" + key + "-interstitial", i) +
                   ", \"banner\": " + unit("test-" + key + "-banner", b) +
                   ", \"rewarded\": " + unit("test-" + key + "-rewarded", r) + "}";
        };
        return "{\"defaultInterstitialNetwork\": \"" + defaultInterstitialNetwork +
               "\", \"networks\": {" +
               network("AdMob", admobInterstitial, admobBanner, admobRewarded) + ", " +
               network("AudienceNetwork", audienceInterstitial, audienceBanner, audienceRewarded) +
               "}, \"interstitial\": {\"seconds\": " + std::to_string(interstitialSeconds) +
               ", \"skipAllowed\": true}, \"rewarded\": {\"outcome\": \"" + outcome +
               "\", \"seconds\": " + std::to_string(rewardedSeconds) + ", \"skipAllowed\": true}}";
    }
};

// Polls `done` for up to `seconds` of wall-clock time (for the analytics worker thread).
inline bool WaitFor(const std::function<bool()>& done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace servicetest
