// A career level from the level controller's side, in the real race scene: what it asks of the
// ads and analytics at the start, at a pause and at the end; the finish's drag; the events of a
// won and a lost level; and the double-reward button, which doubles a race's reward at most once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CareerRace.h"
#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "core/PlayerData.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Paths.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "services/AnalyticsEventsFirebase.h"
#include "services/RecordingAdPackage.h"
#include "services/ZbAds.h"

using namespace engine;
using servicetest::RecordingAdPackage;

namespace {

class LevelEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        Ads::Reset();
        Analytics::Reset();
        Ads::Install(ads);
        PlayerData::currency = 0;
    }
    void TearDown() override {
        Ads::Reset();
        Analytics::Reset();
    }
    // The run's ad and analytics controllers, as the first scene leaves them, ready to send.
    void Services(Engine& engine) {
        Scene& boot = engine.CreateEmptyScene("Boot");
        SceneObject& root = boot.CreateObject("Services");
        root.CreateChild("ZbAds").AddComponent<ZbAds>();
        auto& analytics = root.CreateChild("Analytics").AddComponent<AnalyticsEventsFirebase>();
        engine.Tick(1.0f / 60);
        ASSERT_TRUE(servicetest::WaitFor([&] { return analytics.app.load() != nullptr; }));
        ads->calls.clear();
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        std::ifstream in(Analytics::EventLogPath());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line)["event"]);
        return out;
    }
    bool Called(const std::string& prefix) const {
        return std::any_of(ads->calls.begin(), ads->calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    storetest::TempDir dir;
    std::shared_ptr<RecordingAdPackage> ads = std::make_shared<RecordingAdPackage>();
};

TEST_F(LevelEventsTest, AWonLevelFromStartToTheDoubledReward) {
    drivetest::CareerRace race(0, 11);
    ASSERT_TRUE(race.loaded());
    Services(race.engine());
    race.store().SetInt(Keys::CurrentLevel, 0);
    ASSERT_TRUE(race.engine().LoadNow(SceneForLevel(0)));
    race.Frame();

    // The start: a banner, a full nitrous gauge, "playing_level_0".
    RaceStartupScript& level = *RaceStartupScript::_raceStartUpScript.get();
    EXPECT_TRUE(Called("ShowBanner(")) << ::testing::PrintToString(ads->calls);
    ASSERT_NE(level.RaceGameSlider.get(), nullptr);
    EXPECT_EQ(level.RaceGameSlider->value(), 100.0f);
    EXPECT_EQ(Events(), std::vector<std::string>{"playing_level_0"});

    // A pause asks for an interstitial, after the race shows as paused and before the game's
    // time stops (the ad is asked for while the race can still hand it a frame).
    auto* manager = Kestrix::RaceManager::instance.get();
    for (int i = 0; i < 60 * 10 && manager->live._raceState != Kestrix::RaceState::Racing; ++i)
        race.Frame();
    ads->calls.clear();
    std::vector<std::pair<Kestrix::RaceState, float>> atRequest;
    ads->onCall = [&](const std::string& call) {
        if (call.rfind("IsInterstitialAvailable", 0) == 0)
            atRequest.emplace_back(manager->live._raceState, Time::timeScale());
    };
    manager->PauseRace();
    ads->onCall = nullptr;
    EXPECT_TRUE(Called("IsInterstitialAvailable")) << ::testing::PrintToString(ads->calls);
    ASSERT_FALSE(atRequest.empty());
    for (const auto& [state, scale] : atRequest) {
        EXPECT_EQ(state, Kestrix::RaceState::Paused);
        EXPECT_EQ(scale, 1.0f) << "the interstitial was asked for after time froze";
    }
    EXPECT_EQ(Time::timeScale(), 0.0f);
    manager->PauseRace();
    ads->calls.clear();

    // The finish: the bike drags to a stop, the level is won, and 5 s later the banner goes and
    // an interstitial is asked for.
    bool dragged = false;
    for (int f = 0; f < 60 * 600 && !race.Over(); ++f) {
        race.Frame();
        if (auto* body = level.PlayerrigidBody.get(); body && body->drag == 10.0f) dragged = true;
    }
    ASSERT_TRUE(race.Over());
    EXPECT_TRUE(dragged) << "the finish sets the bike's drag to 10";
    SceneObject* player = race.engine().FindWithTag("Player");
    ASSERT_EQ(player->GetComponent<Kestrix::Statistics>()->rank, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"playing_level_0", "completed_level_0"}));
    EXPECT_TRUE(Called("HideBanner(")) << ::testing::PrintToString(ads->calls);
    EXPECT_TRUE(Called("IsInterstitialAvailable")) << ::testing::PrintToString(ads->calls);

    // Double reward: the button locks while the ad runs; the ad's end pays once more, and the
    // button stays locked, so a race is doubled at most once.
    const int paid = level.TotalReward;
    ASSERT_GT(paid, 0);
    const int before = PlayerData::currency;
    auto* button = level.DoubleRewardButton->GetComponent<ui::Button>();
    ads->rewardedReady[AdNetwork::AdMob] = true;
    ads->calls.clear();
    ASSERT_TRUE(button && button->Press());
    EXPECT_TRUE(Called("ShowRewardedVideo(")) << ::testing::PrintToString(ads->calls);
    EXPECT_FALSE(button->interactable);
    ads->RaiseCompleted();
    race.Frame();
    EXPECT_EQ(PlayerData::currency, before + paid);
    EXPECT_EQ(level.TotalReward, 2 * paid);
    EXPECT_FALSE(button->Press()) << "a second doubling";
    EXPECT_FALSE(button->interactable);
}

// With no ad to show, the button comes back at once, so the player may try again.
TEST_F(LevelEventsTest, ADoubleRewardWithoutAnAdUnlocksTheButtonAgain) {
    drivetest::CareerRace race(0, 11);
    ASSERT_TRUE(race.loaded());
    Services(race.engine());
    ASSERT_TRUE(race.engine().LoadNow(SceneForLevel(0)));
    race.Run(900.0f);
    ASSERT_TRUE(race.Over());
    RaceStartupScript& level = *RaceStartupScript::_raceStartUpScript.get();
    auto* button = level.DoubleRewardButton->GetComponent<ui::Button>();
    ASSERT_TRUE(button && level.DoubleRewardButton->activeInHierarchy());
    const int before = PlayerData::currency;
    EXPECT_TRUE(button->Press());
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(PlayerData::currency, before);
}

TEST_F(LevelEventsTest, ALostLevelSendsItsFailEventAndShowsTheFailPanel) {
    drivetest::CareerRace race(0, 11);
    ASSERT_TRUE(race.loaded());
    Services(race.engine());
    race.store().SetInt(Keys::Speed(0), 40);  // a bike too slow to win
    race.store().SetInt(Keys::CurrentBike, 0);
    ASSERT_TRUE(race.engine().LoadNow(SceneForLevel(0)));
    race.Run(900.0f);
    ASSERT_TRUE(race.Over());
    SceneObject* player = race.engine().FindWithTag("Player");
    ASSERT_GT(player->GetComponent<Kestrix::Statistics>()->rank, 1);
    RaceStartupScript& level = *RaceStartupScript::_raceStartUpScript.get();
    EXPECT_EQ(Events(), (std::vector<std::string>{"playing_level_0", "failed_level_0"}));
    EXPECT_TRUE(level.RaceFailObject->activeSelf());
    EXPECT_FALSE(level.DoubleRewardButton->activeSelf());
    EXPECT_FALSE(level.NextButton->activeSelf());
}

}  // namespace
