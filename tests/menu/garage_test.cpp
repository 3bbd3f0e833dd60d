// The career garage: the stored records it loads, what it shows for locked and unlocked bikes,
// the unlock and upgrade purchases with their prices and caps, and the hand-over to the race.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Keys.h"
#include "menu/GarageManager.h"
#include "menu/PlayerProfileHandler.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// The values that differ between the bikes of a test garage, in the order the tables list them:
// price, start speed, speed cap, owned or not. Open() gives all bikes the same other stats.
struct BikeSpec {
    int price, speed, maxSpeed;
    bool unlocked;
};

// Fixture that builds a small garage in code instead of loading the game's scene. Values a test
// puts into the store before Open() are what the garage finds at start-up; afterwards the test
// calls GarageManager operations and compares the bike records, the widgets, the profile's balance
// and the store.
class GarageTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    template <class T>
    T& Make(SceneObject& parent, const std::string& name) {
        return parent.CreateChild(name).AddComponent<T>();
    }
    // A plain object with a known active state. Panels and images start hidden, so finding one
    // active later means that the garage has shown it.
    Ref<SceneObject> Flag(SceneObject& parent, const std::string& name, bool active) {
        SceneObject& o = parent.CreateChild(name);
        o.SetActive(active);
        return Ref<SceneObject>(&o);
    }

    // A garage of the given bikes (braking, handling and torque start at 20, 30, 40 with caps
    // 50) and a profile holding `coins`; started with `currentBike` on show.
    void Open(const std::vector<BikeSpec>& bikes, int coins, int currentBike = 0) {
        // Marks the first run as done. Otherwise the profile would begin its first-run sequence,
        // for which no panels are set up here.
        store->SetString(Keys::FirstInstall, "NO");
        // Has to be stored before the frame at the end, because the profile reads its balance at
        // start-up and works from that copy.
        store->SetInt(Keys::TotalCoins, coins);
        // Only the scene is new. The store carries over, so a second Open() in the same test acts
        // as the next visit.
        Scene& s = engine.CreateEmptyScene("MainMenuQuor");
        SceneObject& root = s.CreateObject("Garage");
        profile = &root.CreateChild("Profile").AddComponent<PlayerProfileHandler>();
        profile->CoinsText.emplace_back(&Make<ui::Text>(root, "Coins"));
        // The components are attached first and filled in afterwards. This works because their
        // start-up does not run until the Tick() at the end.
        garage = &root.AddComponent<GarageManager>();
        g().currentBike = currentBike;
        g()._playerProfileHandler = Ref<PlayerProfileHandler>(profile);
        for (size_t k = 0; k < bikes.size(); ++k) {
            BikeAttributes a;
            a.SpeedValue = bikes[k].speed;
            a.MaxSpeed = bikes[k].maxSpeed;
            a.BreakingValue = 20;
            a.HandlingValue = 30;
            a.TorqueValue = 40;
            a.MaxBreaking = a.MaxHandling = a.MaxTorque = 50;
            a.BikePrice = bikes[k].price;
            // The upgrade levels are not set here; without a stored value they are 1.
            a.LockedStatus = bikes[k].unlocked ? 1 : 0;
            a.BikeName = "Bike " + std::to_string(k);
            const std::string n = std::to_string(k);
            a.BikeModel = Flag(root, "Model" + n, false);
            a.LockImage = Flag(root, "Lock" + n, false);
            a.SelectedBikeImage = Flag(root, "Selected" + n, false);
            g().bikeAttributes.push_back(a);
        }
        g().speedBar = Ref<ui::Slider>(&Make<ui::Slider>(root, "SpeedBar"));
        // Wide enough for the largest speed cap in use, 285. The other three bars reach 100, well
        // above their cap of 50.
        g().speedBar->SetRange(0, 400);
        // Walks over the addresses of the three references, so that each gets a slider of its own;
        // the labels below are filled in the same way.
        for (auto* bar : {&g().breakingBar, &g().handlingBar, &g().torqueBar}) {
            *bar = Ref<ui::Slider>(&Make<ui::Slider>(root, "Bar"));
            (*bar)->SetRange(0, 100);
        }
        g().SelectBikeButton = Ref<ui::Button>(&Make<ui::Button>(root, "Select"));
        g().UnlockBikeButton = Ref<ui::Button>(&Make<ui::Button>(root, "Unlock"));
        g().UpgradeBikeButton = Ref<ui::Button>(&Make<ui::Button>(root, "Upgrade"));
        g().SpeedUpgradeButton = Ref<ui::Button>(&Make<ui::Button>(root, "SpeedUp"));
        g().BrakingUpgrade = Ref<ui::Button>(&Make<ui::Button>(root, "BrakingUp"));
        g().handlingUpgrade = Ref<ui::Button>(&Make<ui::Button>(root, "HandlingUp"));
        g().torqueUpgrade = Ref<ui::Button>(&Make<ui::Button>(root, "TorqueUp"));
        for (auto* t :
             {&g().BikeName, &g().LockStatus, &g().PriceText, &g().speedText, &g().SpeedPriceText,
              &g().breakingpriceText, &g().HandlingPriceText, &g().torquePriceText})
            *t = Ref<ui::Text>(&Make<ui::Text>(root, "Label"));
        g().NotEnoughCoinsPnl = Flag(root, "NotEnough", false);
        g().UpgradePnll = Flag(root, "UpgradePanel", false);
        g().TutorialPnl = Flag(root, "Tutorial", false);
        g().Hand = Flag(root, "Hand", false);
        // Runs start-up: the stored records are loaded over the values set above and the current
        // bike is drawn.
        engine.Tick(1.0f / 60);
    }
    // Valid only after Open(), which sets the pointer.
    GarageManager& g() { return *garage; }
    const BikeAttributes& bike(int k) { return g().bikeAttributes[size_t(k)]; }
    // Reads the profile's cached balance, not the store. Tests that care about saving check
    // Keys::TotalCoins as well.
    int Coins() const { return profile->TotalCoins; }

    PlayerProfileHandler* profile = nullptr;
    GarageManager* garage = nullptr;
};

// Bikes 0 and 3 are owned, the others locked. Bike 0 costs 1000, which makes its upgrade steps
// 100, 200 and so on; bike 3 is one below its speed cap, for the test of the last step.
const std::vector<BikeSpec> kFive = {
    {1000, 100, 125, true}, {2500, 150, 175, false}, {4500, 170, 200, false},
    {6500, 199, 200, true}, {9000, 265, 285, false},
};

// The division by 100 comes first and drops the remainder: 1099 counts as 10 hundreds and costs
// 100 at level 1, and 99 counts as none and is free at any level. 2500 at level 3 gives 25 * 3 *
// 10 = 750. The last row would come to 200000000000, so the result stops at the int32 maximum.
TEST(GaragePrice, LevelTimesAHundredthOfThePriceTimesTen) {
    struct Case {
        int price, level, expected;
    };
    for (Case c : {Case{2500, 1, 250}, Case{2500, 2, 500}, Case{2500, 3, 750}, Case{1000, 1, 100},
                   Case{1000, 2, 200}, Case{1099, 1, 100}, Case{99, 1, 0}, Case{99, 7, 0},
                   Case{0, 3, 0}, Case{2000000000, 1000, std::numeric_limits<int32_t>::max()}})
        EXPECT_EQ(GarageManager::UpgradePrice(c.price, c.level), c.expected)
            << c.price << " at level " << c.level;
}

TEST_F(GarageTest, TheTutorialShowsOnTheFirstVisitOnly) {
    Open(kFive, 0);
    // The first start stores the flag itself, and that is what keeps the tutorial closed on the
    // visit below.
    EXPECT_EQ(store->GetInt(Keys::istutorial), 1);
    EXPECT_TRUE(g().TutorialPnl->activeSelf());
    EXPECT_TRUE(g().Hand->activeSelf());

    Open(kFive, 0);  // the next visit
    EXPECT_FALSE(g().TutorialPnl->activeSelf());
    EXPECT_FALSE(g().Hand->activeSelf());
}

TEST_F(GarageTest, StoredValuesOverrideTheScenesAndLockedBikesShowTheirPrice) {
    // Stored before Open(), so that loading has something to put over the scene's values: speed
    // 161 over 150, and bike 2 owned although the table has it locked.
    store->SetInt(Keys::Speed(1), 161);
    store->SetInt(Keys::LockStatus(2), 1);
    store->SetInt(Keys::TorqueLvel(1), 4);
    Open(kFive, 0, 1);
    EXPECT_EQ(bike(1).SpeedValue, 161);
    EXPECT_EQ(bike(1).TorqueLevel, 4);
    // No level was stored for the speed, so it stays at 1.
    EXPECT_EQ(bike(1).SpeedLevel, 1);
    EXPECT_NE(bike(2).LockedStatus, 0);
    // Lock icons: exactly the locked bikes.
    EXPECT_FALSE(bike(0).LockImage->activeSelf());
    // The lock icons are set for all bikes at once, whichever is on show.
    EXPECT_TRUE(bike(1).LockImage->activeSelf());
    EXPECT_FALSE(bike(2).LockImage->activeSelf());
    EXPECT_TRUE(bike(4).LockImage->activeSelf());
    // Bike 1 on show: locked.
    EXPECT_EQ(g().LockStatus->text, "Locked");
    EXPECT_EQ(g().PriceText->text, "2500");
    EXPECT_EQ(g().speedText->text, "Max 161Km/h");
    EXPECT_FLOAT_EQ(g().speedBar->value(), 161);
    // The select button stays visible and is only disabled, whereas the unlock and upgrade buttons
    // are shown and hidden in turn.
    EXPECT_FALSE(g().SelectBikeButton->interactable);
    EXPECT_TRUE(g().UnlockBikeButton->gameObject().activeSelf());
    EXPECT_FALSE(g().UpgradeBikeButton->gameObject().activeSelf());
    EXPECT_TRUE(bike(1).BikeModel->activeSelf());

    // Moving on has to switch off the model and the selected image of the bike left behind before
    // the new one counts as shown alone.
    g().ChangeCurrntBike(0);
    EXPECT_FALSE(bike(1).BikeModel->activeSelf());
    EXPECT_FALSE(bike(1).SelectedBikeImage->activeSelf());
    EXPECT_TRUE(bike(0).BikeModel->activeSelf());
    EXPECT_EQ(g().LockStatus->text, "UnLocked");
    EXPECT_EQ(g().BikeName->text, "Bike 0");
    EXPECT_TRUE(g().SelectBikeButton->interactable);
    EXPECT_FALSE(g().UnlockBikeButton->gameObject().activeSelf());
    EXPECT_TRUE(g().UpgradeBikeButton->gameObject().activeSelf());
}

TEST_F(GarageTest, UnlockingNeedsThePriceExactlyAndStoresOwnershipWithThePayment) {
    Open(kFive, 2499, 1);
    g().UnlockBike();
    // One coin short of 2500: the panel opens, and neither the balance nor the ownership is
    // touched in memory or in the store.
    EXPECT_TRUE(g().NotEnoughCoinsPnl->activeSelf());
    EXPECT_EQ(Coins(), 2499);
    EXPECT_FALSE(store->HasKey(Keys::LockStatus(1)));
    EXPECT_EQ(bike(1).LockedStatus, 0);

    // Brings the balance to exactly 2500, which is enough.
    profile->AddCoins(1);
    // Closed by hand, because the refusal above left it open and the next check must only see a
    // new refusal.
    g().NotEnoughCoinsPnl->SetActive(false);
    g().UnlockBike();
    EXPECT_FALSE(g().NotEnoughCoinsPnl->activeSelf());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 0);
    EXPECT_EQ(store->GetInt(Keys::LockStatus(1)), 1);
    EXPECT_EQ(g().LockStatus->text, "UnLocked");
    EXPECT_TRUE(g().SelectBikeButton->interactable);
    EXPECT_FALSE(bike(1).LockImage->activeSelf());
}

TEST_F(GarageTest, StoredLevelsAndStatsOutsideTheirRangeAreClamped) {
    // A damaged store: an upgrade level at the int limit and a stat far past any cap.
    store->SetInt(Keys::SpeedLevel(0), 2147483647);
    store->SetInt(Keys::Speed(0), 2147483647);
    store->SetInt(Keys::BreakingLevel(0), -5);
    // Created before Open(), since the warnings are written while the records load.
    LogCapture log;
    Open(kFive, 2147483647, 0);
    EXPECT_EQ(bike(0).SpeedLevel, 10000);
    EXPECT_EQ(bike(0).BreakingLevel, 1);
    // The cap may be passed by one step, because an upgrade bought just below it still adds its
    // full 3. For bike 0 the loaded value is therefore at most 128.
    EXPECT_LE(bike(0).SpeedValue, bike(0).MaxSpeed + 3);
    EXPECT_TRUE(log.Contains("STORE: SpeedLevel0 holds 2147483647, outside 1..10000; using 10000"));
    g().UpgradeButton();
    g().SpeedUpgrade();  // affordable: the level moves on without overflowing (UBSan watches)
    // The range of 1 to 10000 is applied when loading; an upgrade just adds one. The step costs
    // 1000 / 100 * 10000 * 10 = 1000000 coins, which the full balance covers.
    EXPECT_EQ(bike(0).SpeedLevel, 10001);
    EXPECT_EQ(store->GetInt(Keys::SpeedLevel(0)), 10001);
}

TEST_F(GarageTest, AnUpgradeCostsItsLevelRaisesTheStatAndStoresBoth) {
    Open(kFive, 1000, 0);  // price 1000: steps of 100, 200, ...
    g().UpgradeButton();
    EXPECT_TRUE(g().UpgradePnll->activeSelf());
    // The bike model makes room while the upgrade panel is open.
    EXPECT_FALSE(bike(0).BikeModel->activeSelf());
    EXPECT_EQ(g().SpeedPriceText->text, "100");
    g().SpeedUpgrade();
    EXPECT_EQ(Coins(), 900);
    EXPECT_EQ(store->GetInt(Keys::SpeedLevel(0)), 2);
    // A speed step adds 3, from 100 to 103.
    EXPECT_EQ(store->GetInt(Keys::Speed(0)), 103);
    EXPECT_EQ(g().speedText->text, "Max 103Km/h");
    EXPECT_EQ(g().SpeedPriceText->text, "200");  // the refresh shows the next step
    g().SpeedUpgrade();
    // 1000 less 100 for the first step and 200 for the second.
    EXPECT_EQ(Coins(), 700);
    EXPECT_EQ(store->GetInt(Keys::Speed(0)), 106);

    // The other three: +2 each, their own level keys ("TorqueLvel" spelled so).
    g().BreakingUpgrade();
    g().HandlingUpgrade();
    g().TorqueUpgrade();
    // Each stat has its own level, so these three are first steps at 100 each although the speed
    // is already at level 3: 700 - 300 = 400.
    EXPECT_EQ(Coins(), 400);
    EXPECT_EQ(store->GetInt(Keys::Breaking(0)), 22);
    EXPECT_EQ(store->GetInt(Keys::Handling(0)), 32);
    EXPECT_EQ(store->GetInt(Keys::Torque(0)), 42);
    EXPECT_EQ(store->GetInt(Keys::BreakingLevel(0)), 2);
    EXPECT_EQ(store->GetInt(Keys::HandlingLevel(0)), 2);
    EXPECT_EQ(store->GetInt(Keys::TorqueLvel(0)), 2);
    EXPECT_FLOAT_EQ(g().torqueBar->value(), 42);

    LogCapture log;
    g().SpeedUpgrade();  // level 3: 300 of the 400 left
    g().SpeedUpgrade();  // level 4: 400, with 100 left
    EXPECT_TRUE(log.Contains("Not Enough Coins"));
    EXPECT_TRUE(g().NotEnoughCoinsPnl->activeSelf());
    // The first call pays 300 and reaches level 4. The second would cost 400, so it is refused and
    // both the 100 coins and the level stay.
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(store->GetInt(Keys::SpeedLevel(0)), 4);
}

TEST_F(GarageTest, TheLastStepMayPassTheCapThenTheButtonIsOff) {
    Open(kFive, 100000, 3);  // speed 199, cap 200
    g().UpgradeButton();
    EXPECT_TRUE(g().SpeedUpgradeButton->interactable);
    g().SpeedUpgrade();
    // 199 is below the cap of 200, so the step is sold and adds its full 3. At 202 the cap is
    // reached and the button goes off.
    EXPECT_EQ(bike(3).SpeedValue, 202);
    EXPECT_FALSE(g().SpeedUpgradeButton->interactable);
    // 6500 / 100 * 1 * 10 = 650. The next step would be 1300, but the label is not refreshed once
    // the stat is at its cap.
    EXPECT_EQ(g().SpeedPriceText->text, "650");  // keeps the price just paid
    EXPECT_TRUE(g().BrakingUpgrade->interactable);
}

TEST_F(GarageTest, SelectingABikeHandsItsIndexAndStatsToTheRace) {
    Open(kFive, 0, 3);
    g().SelectBike();
    EXPECT_EQ(store->GetInt(Keys::CurrentBike), 3);
    EXPECT_EQ(g().selectedBike, 3);
    // Nothing had been stored for this bike before. The selection writes all four stats, so they
    // can be read from the store even for a bike that was never upgraded.
    EXPECT_EQ(store->GetInt(Keys::Speed(3)), 199);
    EXPECT_EQ(store->GetInt(Keys::Breaking(3)), 20);
    EXPECT_EQ(store->GetInt(Keys::Handling(3)), 30);
    EXPECT_EQ(store->GetInt(Keys::Torque(3)), 40);
    // Only the selected bike is written.
    EXPECT_FALSE(store->HasKey(Keys::Speed(0)));
}

TEST_F(GarageTest, BikeNumbersOutsideTheGarageAreIgnoredWithAWarning) {
    LogCapture log;
    Open(kFive, 100000, 7);  // a scene value past the list: nothing drawn, nothing read past it
    EXPECT_TRUE(log.Contains(
        "GARAGE: showing the current bike ignored: there is no bike 7 (the garage holds 5)"));
    // All three act on the current bike, number 7. There are plenty of coins, so it is the bike
    // number that stops them and not the price.
    g().UnlockBike();
    g().SpeedUpgrade();
    g().SelectBike();
    EXPECT_EQ(Coins(), 100000);
    EXPECT_FALSE(store->HasKey(Keys::CurrentBike));

    // A valid number brings the garage back to normal after the bad scene value.
    g().ChangeCurrntBike(1);
    EXPECT_EQ(g().currentBike, 1);
    // The numbers just outside both ends of a garage of five, whose valid range is 0 to 4.
    for (int bad : {-1, 5}) {
        log.Clear();
        g().ChangeCurrntBike(bad);
        EXPECT_TRUE(
            log.Contains("GARAGE: there is no bike " + std::to_string(bad) + "; staying on bike 1"))
            << bad;
        EXPECT_EQ(g().currentBike, 1);
        EXPECT_TRUE(bike(1).BikeModel->activeSelf());
    }
}

// A purchase whose writes cannot be committed spends nothing: not in the store, not in the
// profile's cached balance, not in the bike's record.
TEST(GarageFailedPurchase, NothingIsBoughtWhenTheStoreCannotCommit) {
    // A store in a real file rather than the fixture's, because a second connection has to open
    // the same file.
    storetest::TempDir dir;
    const std::string path = (dir.path() / "prefs.db").string();
    auto store = PreferenceStore::Open(path);
    // The game code reaches the store through Prefs, so it has to be installed before the engine
    // starts and taken out again once the engine is gone.
    Prefs::Install(store.get());
    store->SetString(Keys::FirstInstall, "NO");
    store->SetInt(Keys::TotalCoins, 5000);
    {
        // In a block of its own, so that the engine and its components are destroyed while the
        // store is still installed.
        Engine engine;
        Scene& s = engine.CreateEmptyScene("MainMenuQuor");
        SceneObject& root = s.CreateObject("Garage");
        auto& profile = root.CreateChild("Profile").AddComponent<PlayerProfileHandler>();
        auto& coins = root.CreateChild("Coins").AddComponent<ui::Text>();
        profile.CoinsText.emplace_back(&coins);
        auto& garage = root.AddComponent<GarageManager>();
        garage._playerProfileHandler = Ref<PlayerProfileHandler>(&profile);
        BikeAttributes a;
        a.BikePrice = 2500;
        a.SpeedValue = 150;
        a.MaxSpeed = 175;
        // One bike and the profile are enough here; the garage's widgets and panels stay unset.
        garage.bikeAttributes = {a};
        engine.Tick(1.0f / 60);
        ASSERT_EQ(coins.text, "5000");

        storetest::RawDb other(path);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store can still read but
        // cannot commit while the transaction is open.
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // another writer holds the file
        storetest::QuietLog quiet;
        LogCapture log;
        // 5000 coins cover the price of 2500, so the failed commit is the only reason for the
        // refusal.
        garage.UnlockBike();
        EXPECT_TRUE(
            log.Contains("GARAGE: the purchase of bike 0 could not be saved; no coins were spent"));
        // The balance exists three times, in the profile, on its label and in the store, and all
        // three must still agree.
        EXPECT_EQ(profile.TotalCoins, 5000);
        EXPECT_EQ(coins.text, "5000");
        EXPECT_EQ(garage.bikeAttributes[0].LockedStatus, 0);
        EXPECT_EQ(store->GetInt(Keys::TotalCoins), 5000);
        EXPECT_FALSE(store->HasKey(Keys::LockStatus(0)));

        // Set by hand, since the purchase failed and the upgrade is meant for an owned bike. The
        // step would cost 250.
        garage.bikeAttributes[0].LockedStatus = 1;
        garage.SpeedUpgrade();
        EXPECT_EQ(profile.TotalCoins, 5000);
        EXPECT_EQ(garage.bikeAttributes[0].SpeedValue, 150);
        EXPECT_EQ(garage.bikeAttributes[0].SpeedLevel, 1);
        EXPECT_FALSE(store->HasKey(Keys::Speed(0)));
        // Gives up the write lock; the checks after the block then look at the file without
        // another writer.
        ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    }
    Prefs::Install(nullptr);
    // A second connection reads what the file holds, whatever the first one keeps in memory.
    auto reopened = PreferenceStore::Open(path);
    EXPECT_EQ(reopened->GetInt(Keys::TotalCoins), 5000);
    EXPECT_FALSE(reopened->HasKey(Keys::LockStatus(0)));
}

}  // namespace
