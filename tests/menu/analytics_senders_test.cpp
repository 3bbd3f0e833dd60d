// Who sends which analytics event, from the real career menu: a bike unlocked in the garage
// ("car_unlocked_N"), the rating button ("rate_us") and the two promoted games ("cp_link_1",
// "cp_link_2"), each with its link.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/device/Application.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "platform/packages/ServiceSandbox.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiDriver.h"
#include "scenes/CareerContent.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/SceneCatalog.h"
#include "services/AnalyticsEventsFirebase.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Bases are built in the order listed and destroyed in reverse, so the data folder outlives the
// game that uses it.
class AnalyticsSendersTest : public ::testing::Test,
                             protected testsupport::TempDataFolder,
                             protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        // These values describe a known player who has seen the tutorial and can afford a bike.
        // They must be stored before the menu loads, or it would open on its first-run steps.
        store->SetString(Keys::PlayerName, "Rin");
        store->SetString(Keys::FirstInstall, "NO");
        store->SetInt(Keys::istutorial, 1);
        store->SetInt(Keys::TotalCoins, 100000);
        NullAudioBackend::Install();
        // The service records are static and shared by the tests in this process, so events and
        // links of an earlier test are dropped here.
        Ads::Reset();
        Analytics::Reset();
        Application::ClearOpenedLinks();
        Log::SetEchoToStderr(false);
        scenes::RegisterAllScenes(engine);
        // The run's analytics controller, as the first scene leaves it, ready to send.
        auto& analytics = engine.CreateEmptyScene("Boot")
                              .CreateObject("Analytics")
                              .AddComponent<AnalyticsEventsFirebase>();
        engine.Tick(1.0f / 60);
        // app is atomic and becomes set some time after the tick, so the test waits for it. Events
        // pressed before then could be missing from the log.
        ASSERT_TRUE(servicetest::WaitFor([&] { return analytics.app.load() != nullptr; }));
        // The count is taken before the menu loads, so anything the menu sends while opening
        // counts as new and would fail the exact comparisons below.
        const size_t started = Events().size();  // "Game Started", when the check was quick
        ASSERT_TRUE(engine.LoadNow(scenes::kCareerMenuScene));
        for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
        before = started;
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        Ads::Reset();
        Analytics::Reset();
    }
    // The events sent since the menu opened.
    std::vector<std::string> Events() const {
        // The log is read afresh on each call, one JSON object per line. If the file does not
        // exist yet, the loop never runs and the list is empty.
        std::vector<std::string> out;
        std::ifstream in(Analytics::EventLogPath());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line)["event"]);
        return out;
    }
    std::vector<std::string> New() const {
        const std::vector<std::string> all = Events();
        // Skips the events counted in SetUp: with before at 1 and two lines in the log, only the
        // second is returned. The min keeps the start inside the list if the log is shorter than
        // expected.
        return {all.begin() + long(std::min(before, all.size())), all.end()};
    }
    void Press(const std::string& path) { ASSERT_TRUE(ui.Press(path)) << ui.lastError(); }

    ui::UiDriver ui;
    size_t before = 0;
};

TEST_F(AnalyticsSendersTest, UnlockingABikeSendsItsNumber) {
    Press("MenuCanvas/Start/PlayButton");
    Press("MenuCanvas/Garage/Bikes/Bike3");
    Press("MenuCanvas/Garage/UnlockButton");
    EXPECT_EQ(store->GetInt(Keys::LockStatus(3)), 1);
    // Comparing the whole list also catches an event sent twice or an unexpected extra one.
    EXPECT_EQ(New(), std::vector<std::string>{"car_unlocked_3"});
    // Too few coins: nothing is bought and nothing is sent.
    store->SetInt(Keys::TotalCoins, 0);
    // The menu is loaded again so that it starts from the empty balance. The log is kept, so the
    // first unlock is still in New() afterwards and the expected list stays the same.
    engine.LoadNow(scenes::kCareerMenuScene);
    for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
    Press("MenuCanvas/Start/PlayButton");
    Press("MenuCanvas/Garage/Bikes/Bike4");
    Press("MenuCanvas/Garage/UnlockButton");
    EXPECT_EQ(New(), std::vector<std::string>{"car_unlocked_3"});
}

TEST_F(AnalyticsSendersTest, TheRatingAndPromotedGameButtonsSendTheirEventsAndOpenTheLinks) {
    Press("MenuCanvas/Start/SettingsButton");
    Press("MenuCanvas/Settings/RateButton");
    Press("MenuCanvas/Settings/Game1Button");
    Press("MenuCanvas/Settings/Game2Button");
    EXPECT_EQ(New(), (std::vector<std::string>{"rate_us", "cp_link_1", "cp_link_2"}));
    const auto& links = scenes::CareerLinks();
    // The links must come in the order of the presses, and SetUp cleared the record, so nothing
    // older can be among them.
    EXPECT_EQ(Application::openedLinks(),
              (std::vector<std::string>{links.rateUs, links.promotedGame1, links.promotedGame2}));
}

}  // namespace
