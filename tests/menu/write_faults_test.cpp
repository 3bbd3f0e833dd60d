// Every file operation of a purchase, an upgrade and a settings change is made to fail in turn
// (see support/FaultLoop.h): the store survives each one with the whole action or none of it,
// and the garage says which.
#include <gtest/gtest.h>

#include "career/SoundManager.h"
#include "core/Keys.h"
#include "menu/GarageManager.h"
#include "menu/PlayerProfileHandler.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/FaultLoop.h"
#include "support/PlayerActions.h"

using namespace engine;
using storetest::Held;

namespace {

// A garage with one bike (price 2500, speed 150 of 175) and a profile; `use` runs with it.
void WithGarage(const std::function<void(GarageManager&, PlayerProfileHandler&)>& use) {
    actions::WithGarage({}, use);
}

// Prints the loop's figures and checks them. A loop that found nothing to fail would pass without
// testing anything, so zero write points is an error, and the number of survived runs must equal
// the number of runs.
void Report(const storetest::FaultFigures& f, const char* name) {
    std::printf(
        "%s: %d write points failed (write %d, sync %d, truncate %d, lock %d), %d runs, %d "
        "survived\n",
        name, f.writePoints, f.perOp[0], f.perOp[1], f.perOp[2], f.perOp[3], f.runs, f.survived);
    EXPECT_GT(f.writePoints, 0) << name << " made no file operations to fail";
    EXPECT_EQ(f.survived, f.runs) << name;
}

TEST(WriteFaultsTest, APurchaseIsWholeOrNoneAtEveryFailedWrite) {
    storetest::FaultAction purchase;
    purchase.name = "purchase";
    purchase.prepare = [](PreferenceStore& store) {
        store.SetString(Keys::FirstInstall, "NO");
        // Twice the price of 2500, so the balance is 2500 after a purchase and 5000 without one,
        // and the two cannot be confused.
        store.SetInt(Keys::TotalCoins, 5000);
    };
    purchase.act = [] {
        bool saved = false;
        WithGarage([&](GarageManager& garage, PlayerProfileHandler& profile) {
            // Created after the garage is built and right before the purchase, so the search
            // covers what the purchase logs.
            LogCapture log;
            garage.UnlockBike();
            const bool refused = log.Contains(
                "GARAGE: the purchase of bike 0 could not be saved; no coins were spent");
            const bool bought =
                profile.TotalCoins == 2500 && garage.bikeAttributes[0].LockedStatus == 1;
            // Two bools that differ mean exactly one is true. Showing the purchase and also
            // reporting a failure is as wrong as doing neither.
            EXPECT_NE(refused, bought)
                << "the garage must either show the purchase or say it failed";
            // This is what the garage claimed; the held function below judges separately what the
            // store contains.
            saved = bought && !refused;
        });
        return saved;
    };
    // Sorts the stored state by coins and ownership together. 2500 coins with the bike still
    // locked is Part, and so is a locked bike with a balance that is neither 2500 nor 5000.
    purchase.held = [](const PreferenceStore& store) {
        const bool paid = store.GetInt(Keys::TotalCoins) == 2500;
        const bool owned = store.GetInt(Keys::LockStatus(0)) == 1;
        if (paid && owned) return Held::Whole;
        if (!paid && !owned && store.GetInt(Keys::TotalCoins) == 5000) return Held::None;
        return Held::Part;
    };
    Report(storetest::RunFaultLoop(purchase), "purchase");
}

TEST(WriteFaultsTest, AnUpgradeIsWholeOrNoneAtEveryFailedWrite) {
    storetest::FaultAction upgrade;
    upgrade.name = "upgrade";
    upgrade.prepare = [](PreferenceStore& store) {
        store.SetString(Keys::FirstInstall, "NO");
        store.SetInt(Keys::TotalCoins, 5000);
        // The bike is owned from the start, so the upgrade is the single change under test.
        store.SetInt(Keys::LockStatus(0), 1);
    };
    upgrade.act = [] {
        bool saved = false;
        WithGarage([&](GarageManager& garage, PlayerProfileHandler& profile) {
            LogCapture log;
            garage.SpeedUpgrade();
            const bool refused = log.Contains(
                "GARAGE: the speed upgrade of bike 0 could not be saved; no coins were spent");
            // The upgrade costs 250 coins, 5000 - 250 = 4750, and takes the level from 1 to 2 and
            // the speed from 150 to 153.
            const bool done = profile.TotalCoins == 4750 &&
                              garage.bikeAttributes[0].SpeedLevel == 2 &&
                              garage.bikeAttributes[0].SpeedValue == 153;
            EXPECT_NE(refused, done) << "the garage must either show the upgrade or say it failed";
            saved = done && !refused;
        });
        return saved;
    };
    upgrade.held = [](const PreferenceStore& store) {
        const int coins = store.GetInt(Keys::TotalCoins);
        // The level and speed are not seeded, so the defaults 1 and 150 describe a bike that was
        // never upgraded. Without them an untouched store would count as Part.
        const int level = store.GetInt(Keys::SpeedLevel(0), 1);
        const int speed = store.GetInt(Keys::Speed(0), 150);
        // All three values must have moved together; 4750 coins with level 1, for example, is
        // Part.
        if (coins == 4750 && level == 2 && speed == 153) return Held::Whole;
        if (coins == 5000 && level == 1 && speed == 150) return Held::None;
        return Held::Part;
    };
    Report(storetest::RunFaultLoop(upgrade), "upgrade");
}

TEST(WriteFaultsTest, ASettingsChangeIsSavedOrSaidNotSavedAtEveryFailedWrite) {
    storetest::FaultAction setting;
    setting.name = "settings change";
    setting.prepare = [](PreferenceStore& store) { store.SetInt(Keys::MusicSetting, 1); };
    setting.act = [] {
        // A new engine and scene for each run, so no state in memory carries over from the run
        // before.
        Engine engine;
        Scene& s = engine.CreateEmptyScene("MainMenuQuor");
        auto& sound = s.CreateObject("Music").AddComponent<SoundManager>();
        sound.isMusic = true;
        engine.Tick(1.0f / 60);
        LogCapture log;
        sound.ONButton(SoundManager::kMusicKey);  // music off
        // Success is the absence of a store message naming this key: no matching line gives size
        // 0, which the negation turns into true.
        return !storetest::LinesWith(log, {"STORE: ", "\"MusicSetting\""}).size();
    };
    setting.held = [](const PreferenceStore& store) {
        // The default -1 matters: with 0, a key lost from the store would look like music switched
        // off and pass as Whole.
        const int music = store.GetInt(Keys::MusicSetting, -1);
        return music == 0 ? Held::Whole : music == 1 ? Held::None : Held::Part;
    };
    Report(storetest::RunFaultLoop(setting), "settings change");
}

}  // namespace
