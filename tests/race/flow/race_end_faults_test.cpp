// The end of a race writes the final lap's best time, the reward and the next level as one
// group: every file operation of it is made to fail in turn (see support/FaultLoop.h), and each
// time the file holds all of it or none, and the results screen says "not saved" when none. A
// run that saves nothing (a read-only data folder) shows its results marked "not saved" too.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "support/FaultLoop.h"
#include "support/PlayerActions.h"

using namespace racetest;
using storetest::Held;

namespace {

constexpr int kCoinsBefore = 1000;
constexpr int kReward = 1300;  // level 5's first place
constexpr float kLapTime = 42.5f;

// Runs a level-5 race to the player's last crossing of the line; true when the game showed the
// results as saved.
bool FinishRace() {
    bool said = false;
    actions::FinishRace(kLapTime, [&](Kestrix::RaceManager& race) {
        said = race.live.resultsSaved.value_or(false);
        Kestrix::RaceUI& ui = *Kestrix::RaceUI::instance;
        const std::string reward = ui.rewardTexts.rewardCurrency->text;
        const bool showsNotSaved = reward.find("not saved") != std::string::npos;
        EXPECT_NE(said, showsNotSaved) << "the results screen shows \"" << reward << "\"";
        // The coins shown are the ones the store holds.
        EXPECT_EQ(PlayerData::currency, engine::Prefs::GetInt(Keys::TotalCoins));
        EXPECT_EQ(RaceStartupScript::_raceStartUpScript->DoubleRewardButton->activeSelf(), said);
    });
    return said;
}

TEST(RaceEndFaultsTest, TheResultsAreWholeOrNoneAtEveryFailedWrite) {
    storetest::FaultAction end;
    end.name = "race end";
    end.prepare = [](PreferenceStore& store) {
        store.SetInt(Keys::CurrentLevel, 5);
        store.SetInt(Keys::UnlockedLevel, 5);
        store.SetInt(Keys::TotalCoins, kCoinsBefore);
    };
    end.act = FinishRace;
    end.held = [](const PreferenceStore& store) {
        const bool paid = store.GetInt(Keys::TotalCoins) == kCoinsBefore + kReward;
        const bool unlocked = store.GetInt(Keys::UnlockedLevel) == 6;
        const bool best = store.GetFloat(Keys::BestTimeFloat("GamePlay"), -1.0f) == kLapTime &&
                          store.HasKey(Keys::BestTime("GamePlay"));
        if (paid && unlocked && best) return Held::Whole;
        if (!paid && !unlocked && !best && store.GetInt(Keys::TotalCoins) == kCoinsBefore &&
            !store.HasKey(Keys::BestTime("GamePlay")))
            return Held::None;
        return Held::Part;
    };
    const storetest::FaultFigures f = storetest::RunFaultLoop(end);
    std::printf(
        "race end: %d write points failed (write %d, sync %d, truncate %d, lock %d), %d runs, %d "
        "survived\n",
        f.writePoints, f.perOp[0], f.perOp[1], f.perOp[2], f.perOp[3], f.runs, f.survived);
    EXPECT_GT(f.writePoints, 0);
    EXPECT_EQ(f.survived, f.runs);
}

TEST(RaceEndFaultsTest, ARunThatSavesNothingShowsItsResultsAsNotSaved) {
    storetest::TempDir dir;
    const std::string file = dir.File("preferences.sqlite");
    {
        auto store = PreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt(Keys::CurrentLevel, 5);
        store->SetInt(Keys::UnlockedLevel, 5);
        store->SetInt(Keys::TotalCoins, kCoinsBefore);
    }
    const std::string bytes = storetest::ReadBytes(file);
    auto copy = PreferenceStore::OpenReadOnly(file);
    ASSERT_NE(copy, nullptr);
    engine::Prefs::Install(copy.get());
    actions::FinishRace(kLapTime, [](Kestrix::RaceManager& race) {
        EXPECT_EQ(race.live.resultsSaved, true) << "the run plays on with its results";
        Kestrix::RaceUI& ui = *Kestrix::RaceUI::instance;
        EXPECT_EQ(ui.rewardTexts.rewardCurrency->text, core::FormatN0(kReward) + " (not saved)");
        ASSERT_NE(ui.racingUI.TotalCoinsTxt.get(), nullptr);
        EXPECT_EQ(ui.racingUI.TotalCoinsTxt->text,
                  core::FormatN0(kCoinsBefore + kReward) + " (not saved)");
    });
    engine::Prefs::Install(nullptr);
    copy.reset();
    EXPECT_EQ(storetest::ReadBytes(file), bytes);
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt(Keys::TotalCoins), kCoinsBefore);
}

}  // namespace
