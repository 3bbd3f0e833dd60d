// The free-ride menu "MainMenu" as the game builds it: its choices and what they store, the
// showroom (shown bikes, lock states, the purchase, upgrades per bike, the selection), the
// rider preview, the profile canvas, the button sound and the back key.
#include <gtest/gtest.h>

#include "FreeRideTestScene.h"
#include "core/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/BackKey.h"

using namespace engine;
using freeridetest::FreeRideScene;

namespace {

// Fixture for the free-ride menu tests. A test calls Open() first, then presses buttons by their
// scene path or calls the UIManager operations directly, and reads the result from labels, active
// flags and the store. The helpers use the 1-based bike numbers of the object names, while the
// menu's lists and the stored choices count from 0.
class FreeRideMenu : public FreeRideScene {
protected:
    // Can be called again within one test: each call loads the scene afresh, so coins, levels and
    // lock states start over. With a null argument the scene's own coin text stays, which gives
    // 500 coins.
    void Open(const char* coins = nullptr) {
        ASSERT_TRUE(eng->LoadNow("MainMenu"));
        // The coin text is scene data, read at start-up.
        if (coins) eng->Find("TopBar/Strip/Coins")->GetComponent<ui::Text>()->text = coins;
        // The frame that runs start-up. It has to come after the text change, or the menu would
        // have read the old amount.
        eng->Tick(kFrame);
    }
    // Goes through the bike's own button, for example "GarageCanvas/Bikes/Bike2" for 2. The tests
    // open the showroom before using it.
    void ShowBike(int i) { Press("GarageCanvas/Bikes/Bike" + std::to_string(i)); }
    // Shown parts of the showroom, by the object names.
    bool ModelShown(int i) { return Menu().Bikes[size_t(i - 1)]->activeSelf(); }
    // The base stats panel, which belongs to a bike without upgrades; a level entry takes its
    // place after the first one. The list counts from 0, so bike 1 is entry 0, and i must be 1 or
    // more because i - 1 is turned into an unsigned index.
    bool BasePanelShown(int i) { return Menu().BikesStats[size_t(i - 1)]->activeSelf(); }
    // Shown as far as the object itself goes (its canvas may be closed).
    bool Self(const std::string& path) {
        // A path that finds no object counts as not shown.
        SceneObject* o = ui.Find(path);
        return o && o->activeSelf();
    }
    // The stats entry that stands for one upgrade level: bike 3 at level 2 is
    // "GarageCanvas/Bike3Level2".
    bool EntryShown(int i, int level) {
        return Shown("GarageCanvas/Bike" + std::to_string(i) + "Level" + std::to_string(level));
    }
    // Two steps: the first button opens the upgrade canvas for the bike on show, the second
    // confirms and, for Bike1, pays. The canvas stays open afterwards, so a test can press
    // ConfirmButton again at once.
    void Upgrade() {
        Press("GarageCanvas/UpgradeButton");
        Press("BikeUpgradeCanvas/ConfirmButton");
    }
    // Needs the coins for the first purchase, 100. Bike2 stays on show afterwards, so its select
    // and upgrade buttons can be pressed next.
    void UnlockBike2() {
        ShowBike(2);
        Press("GarageCanvas/PurchaseButton");
    }
};

TEST_F(FreeRideMenu, AFreshSceneShowsTheMainMenuTheVisitCoinsAndTheFirstUpgradePrice) {
    Open();
    EXPECT_TRUE(Shown("MainMenuCanvas"));
    for (const char* hidden : {"GarageCanvas", "EnvironmentCanvas", "CarrerModeCanvas",
                               "ControlCanvas", "ProfileCanvas", "QuitCanvas", "LoadingImage"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    // The price is written at start-up, while the upgrade canvas is still closed.
    EXPECT_EQ(ui.Text("BikeUpgradeCanvas/UpgradeText"), "50");
    // Open() got no amount, so this is the coin text that the scene itself carries.
    EXPECT_EQ(Menu().Coins(), 500);
    EXPECT_EQ(ui.Text("TopBar/Strip/Coins"), "500");
    EXPECT_FALSE(Shown("GarageCanvas/PurchaseButton"));
}

TEST_F(FreeRideMenu, ChoicesAreStoredOnlyByTheirConfirmingButtons) {
    Open();
    Press("MainMenuCanvas/PlayButton");
    Press("EnvironmentCanvas/Environment1");
    Press("EnvironmentCanvas/ConfirmButton");
    // Environment1 is stored as 0. The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store->GetInt(Keys::selectedEnvironment, -1), 0);
    ASSERT_TRUE(Shown("CarrerModeCanvas"));
    Press("CarrerModeCanvas/Level4");
    EXPECT_FALSE(store->HasKey(Keys::selectedLevel)) << "a level button only picks";
    // Going back drops out without storing the picked level and shows the environment canvas
    // again, so its confirm button can be pressed once more below.
    Press("CarrerModeCanvas/BackButton");
    EXPECT_FALSE(store->HasKey(Keys::selectedLevel));
    Press("EnvironmentCanvas/ConfirmButton");
    Press("CarrerModeCanvas/Level3");
    Press("CarrerModeCanvas/ConfirmButton");
    // Level3 is stored as 2, counted from 0. The earlier pick of Level4 would have given 3, so the
    // last pick before the confirmation is the one that counts.
    EXPECT_EQ(store->GetInt(Keys::selectedLevel), 2);
    ASSERT_TRUE(Shown("ControlCanvas"));
    Press("ControlCanvas/ButtonsButton");
    // The steering choice has no confirm button: the press itself stores 1.
    EXPECT_EQ(store->GetInt(Keys::Control), 1);
    EXPECT_TRUE(Shown("GarageCanvas")) << "the steering leads on to the showroom";

    // The operations as written: steering writes at once; a stored environment is what was
    // picked, whether or not it opens anything.
    Menu().Buttoncontrol();
    Menu().DeviceControl();
    // The two calls write 1 and then 2, so the later one wins.
    EXPECT_EQ(store->GetInt(Keys::Control), 2);
    // Called directly because the button of this environment cannot be pressed on the screen. It
    // still picks index 2, which the store call then writes.
    Menu().Environment3();
    Menu().storeEnvironment();
    EXPECT_EQ(store->GetInt(Keys::selectedEnvironment), 2);
}

TEST_F(FreeRideMenu, TheEnvironmentScreenOffersOnlyTheEnvironmentThatHasLevels) {
    Open();
    Press("MainMenuCanvas/PlayButton");
    EXPECT_TRUE(ui.IsInteractable("EnvironmentCanvas/Environment1"));
    EXPECT_FALSE(ui.IsInteractable("EnvironmentCanvas/Environment2"));
    EXPECT_FALSE(ui.IsInteractable("EnvironmentCanvas/Environment3"));
}

TEST_F(FreeRideMenu, ShowingOneCanvasNeverHidesAnother) {
    Open();
    Menu().EnableStore();
    Menu().EnableGarage();
    // Showing a canvas only adds it to what is already open. Whoever moves from one screen to the
    // next has to hide the old one as a separate step.
    EXPECT_TRUE(Shown("StoreCanvas"));
    EXPECT_TRUE(Shown("GarageCanvas"));
    EXPECT_TRUE(Shown("MainMenuCanvas"));
}

// Every canvas can be left: the back key (and its BACK button) hides it and, for the screens
// on the way to the ride, shows the one before.
TEST_F(FreeRideMenu, EveryCanvasIsLeftByTheBackKey) {
    // One row for each canvas. The show operation is a pointer to member, so that a single loop
    // can drive all of them; the canvas names must match the scene objects letter for letter.
    struct Case {
        void (UIManager::*show)();
        const char* canvas;
        const char* backTo;  // shown afterwards, or null
    };
    // The way to the ride runs back in single steps: ControlCanvas to CarrerModeCanvas to
    // EnvironmentCanvas to MainMenuCanvas. The garage and character canvases return straight to
    // the main menu, and the rows with null just close.
    const Case cases[] = {
        {&UIManager::EnableProfile, "ProfileCanvas", nullptr},
        {&UIManager::EnableCharactere, "CharacterCanvas", "MainMenuCanvas"},
        {&UIManager::EnableGarage, "GarageCanvas", "MainMenuCanvas"},
        {&UIManager::EnableSetting, "SettingCanvas", nullptr},
        {&UIManager::EnableStore, "StoreCanvas", nullptr},
        {&UIManager::EnableQuitpanel, "QuitCanvas", nullptr},
        {&UIManager::EnableEnvironmentpanel, "EnvironmentCanvas", "MainMenuCanvas"},
        {&UIManager::EnableMissionCompletepanel, "MissioncompleteCanvas", nullptr},
        {&UIManager::EnableBikeUpgradepanel, "BikeUpgradeCanvas", nullptr},
        {&UIManager::EnableCareerModepanel, "CarrerModeCanvas", "EnvironmentCanvas"},
        {&UIManager::EnableBrakingpanel, "BrakingCanvas", nullptr},
        {&UIManager::EnableTorquepanel, "TorqueCanvas", nullptr},
        {&UIManager::EnableHandlingpanel, "HandlingCanvas", nullptr},
        {&UIManager::EnableSpeedpanel, "SpeedCanvas", nullptr},
        {&UIManager::Enablegallary, "Gallarycanvas", nullptr},
        {&UIManager::EnableControlPanel, "ControlCanvas", "CarrerModeCanvas"},
    };
    Open();
    auto* back = eng->Find("BackKey")->GetComponent<scenes::BackKey>();
    for (const Case& c : cases) {
        // The main menu is hidden first. Otherwise it would still be open from before, and finding
        // it shown after GoBack() would prove nothing.
        Menu().DisableMainMenu();
        (Menu().*c.show)();
        ASSERT_TRUE(Shown(c.canvas)) << c.canvas;
        ASSERT_TRUE(back->GoBack());
        EXPECT_FALSE(Shown(c.canvas)) << c.canvas;
        if (c.backTo) {
            EXPECT_TRUE(Shown(c.backTo)) << c.canvas;
            // Hides the canvas that the back key has just shown, so that the next row starts with
            // its own canvas as the only one open.
            ui.Find(c.backTo)->SetActive(false);
        }
    }
    // From the main menu the key asks whether to quit.
    Menu().EnableMainMenu();
    ASSERT_TRUE(back->GoBack());
    EXPECT_TRUE(Shown("QuitCanvas"));
}

TEST_F(FreeRideMenu, TheButtonSoundPlaysOnAFreshInstallAndFollowsTheSoundSetting) {
    Open();
    AudioSource& click = *eng->Find("UIManager/ButtonAudio")->GetComponent<AudioSource>();
    LogCapture log;
    Menu().PlayAudio(&click);
    EXPECT_TRUE(click.isPlaying()) << "no setting stored: sound on, as the settings show it";
    // With no setting stored, check() falls back to 1 and logs the value it used.
    EXPECT_TRUE(log.Contains("check:1"));
    store->SetInt(Keys::SoundSetting, 0);
    Menu().PlayAudio(&click);
    // The click was still playing from the call above and no frame has run since, so the off
    // setting stops a running sound as well.
    EXPECT_FALSE(click.isPlaying());
    EXPECT_EQ(Menu().check(), 0);
    store->SetInt(Keys::SoundSetting, 7);  // neither on nor off: nothing changes
    // Started by hand, so that a setting of 7 has something to leave alone: the sound must go on
    // after PlayAudio().
    click.Play();
    Menu().PlayAudio(&click);
    EXPECT_TRUE(click.isPlaying());
}

TEST_F(FreeRideMenu, ACoinTextThatIsNoWholeNumberStartsWithNoCoins) {
    // The text is taken whole or not at all. "12x" does not count as 12 nor "1.5" as 1, the empty
    // text has no digits, and 99999999999 is more than a 32-bit int can hold.
    for (const char* text : {"abc", "12x", "", "99999999999", "1.5"}) {
        SCOPED_TRACE(text);
        // Created before Open(), because the message is written during start-up, and anew in each
        // round, so that the count of one belongs to this text alone.
        LogCapture log;
        Open(text);
        EXPECT_EQ(Menu().Coins(), 0);
        EXPECT_EQ(ui.Text("TopBar/Strip/Coins"), "0");
        EXPECT_EQ(log.Count(std::string("MENU: the coin text \"") + text +
                            "\" is not a whole number; the showroom starts with 0 coins"),
                  1u);
    }
    // A leading plus sign is part of a whole number and is accepted.
    Open("+250");
    EXPECT_EQ(Menu().Coins(), 250);
}

// Each bike shown alone: its model, its name and lock text, its buttons, and its stats.
TEST_F(FreeRideMenu, ShowingABikeShowsItAloneWithItsLockState) {
    // The status strings are the label texts as the showroom writes them: "UnLock" means the bike
    // is owned, "Lock" that it is not.
    struct Case {
        int bike;
        const char* status;
        bool locked;
    };
    const Case cases[] = {{1, "UnLock", false},
                          {2, "Lock", true},
                          {3, "Lock", true},
                          {4, "Lock", true},
                          {5, "Lock", true}};
    Open();
    Press("MainMenuCanvas/ShowroomButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bike);
        ShowBike(c.bike);
        // Checks all five bikes each time, so that a model or panel left over from the bike shown
        // before is noticed.
        for (int other = 1; other <= 5; ++other) {
            EXPECT_EQ(ModelShown(other), other == c.bike);
            EXPECT_EQ(BasePanelShown(other), other == c.bike);
            EXPECT_EQ(Menu().OnShow(other), other == c.bike);
        }
        EXPECT_EQ(ui.Text("GarageCanvas/BikeName"), "Bike" + std::to_string(c.bike));
        EXPECT_EQ(ui.Text("GarageCanvas/BikeStatus"), c.status);
        // The purchase button and the pair of upgrade and select buttons exclude each other: a
        // locked bike can only be bought, an owned one only upgraded or selected.
        EXPECT_EQ(Shown("GarageCanvas/PurchaseButton"), c.locked);
        EXPECT_EQ(Shown("GarageCanvas/UpgradeButton"), !c.locked);
        EXPECT_EQ(Shown("GarageCanvas/SelectButton"), !c.locked);
    }
}

TEST_F(FreeRideMenu, BuyingBike2CostsItsRisingPriceAndIsRefusedWhenTheCoinsFallShort) {
    Open("250");
    Press("MainMenuCanvas/ShowroomButton");
    ShowBike(4);
    Press("GarageCanvas/PurchaseButton");
    EXPECT_EQ(Menu().Coins(), 250) << "only Bike2 is for sale";
    // The lock state lives in the tag of the bike's Lock object, "LOCK" or "UNLOCK", and a refused
    // purchase must leave it alone.
    EXPECT_TRUE(ui.Find("GarageCanvas/Bikes/Bike4/Lock")->CompareTag("LOCK"));

    UnlockBike2();
    // 250 less the first price of 100.
    EXPECT_EQ(Menu().Coins(), 150);
    EXPECT_EQ(ui.Text("TopBar/Strip/Coins"), "150");
    EXPECT_TRUE(ui.Find("GarageCanvas/Bikes/Bike2/Lock")->CompareTag("UNLOCK"));
    EXPECT_EQ(ui.Text("GarageCanvas/BikeStatus"), "UnLock");
    EXPECT_FALSE(Shown("GarageCanvas/Bike2Stats/PriceTag"));
    EXPECT_TRUE(Shown("GarageCanvas/SelectButton"));
    // The price goes up from 100 to 200 with the purchase that succeeded.
    EXPECT_EQ(Menu().bikePurchasePrice, 200);
    // The next price (200) is more than is left: refused, with a message, nothing taken.
    Menu().PurchaseBike();
    // The operation was called directly because the purchase button is hidden once Bike2 is
    // unlocked. 200 is more than the 150 left, so neither the balance nor the price may move.
    EXPECT_EQ(Menu().Coins(), 150);
    EXPECT_EQ(Menu().bikePurchasePrice, 200);
    EXPECT_EQ(ui.Text("ShowroomMessage/Text"), "Not enough coins: Bike2 costs 200");
}

TEST_F(FreeRideMenu, TheSelectionStoresTheFirstOrSecondBikeOnShowElseTheFirst) {
    Open();
    Press("MainMenuCanvas/ShowroomButton");
    UnlockBike2();
    Press("GarageCanvas/SelectButton");
    // Bike2 is stored as index 1.
    EXPECT_EQ(store->GetInt(Keys::selectedBike, -1), 1);
    ShowBike(4);
    Menu().BikeSelection();
    // Bike4 is neither the first nor the second bike, so index 0 is stored. It is also still
    // locked and offers no select button, hence the direct call.
    EXPECT_EQ(store->GetInt(Keys::selectedBike, -1), 0);
}

// The bike on show alone is upgraded, up to its three levels; only Bike1's upgrades are paid,
// at 50, 100 and 150.
TEST_F(FreeRideMenu, AnUpgradeRaisesTheBikeOnShowAloneUpToItsThreeLevels) {
    for (int bike : {1, 2, 3}) {
        SCOPED_TRACE(bike);
        // Every bike gets a freshly loaded scene with 500 coins and no upgrades, which is what
        // lets the checks below expect 0 for the others.
        Open();
        Press("MainMenuCanvas/ShowroomButton");
        if (bike == 2) UnlockBike2();
        // Bike3 is not for sale, so its tag is set by hand, before ShowBike() puts it on show.
        if (bike == 3) ui.Find("GarageCanvas/Bikes/Bike3/Lock")->setTag("UNLOCK");  // scene data
        ShowBike(bike);
        // Taken after Bike2 has been bought, so that its price of 100 does not count as an upgrade
        // cost.
        const int coins = Menu().Coins();
        for (int level = 1; level <= 3; ++level) {
            // Previews the next level: with a count of 0 it shows Preview1, and the confirmation
            // below then brings the count to 1. Both operations are called directly because the
            // upgrade button is gone at count 2, while the third level can still be reached this
            // way.
            Menu().UpgradeBike();
            EXPECT_TRUE(Self("BikeUpgradeCanvas/Bike" + std::to_string(bike) + "Preview" +
                             std::to_string(level)));
            EXPECT_TRUE(Self("BikeUpgradeCanvas/Bike" + std::to_string(bike) + "Model"));
            EXPECT_FALSE(
                Self("BikeUpgradeCanvas/Bike" + std::to_string(bike == 1 ? 2 : 1) + "Model"));
            Menu().ConfirmUpgradeBike();
            EXPECT_EQ(Menu().LevelCount(bike), level);
            for (int other = 1; other <= 5; ++other)
                if (other != bike) EXPECT_EQ(Menu().LevelCount(other), 0) << other;
            // Exactly one entry is shown, the one for the current level; it replaces the entry
            // before it as well as the base panel.
            for (int entry = 1; entry <= 3; ++entry)
                EXPECT_EQ(EntryShown(bike, entry), entry == level) << entry;
            EXPECT_FALSE(BasePanelShown(bike));
            // The upgrade button follows this bike's own count.
            ShowBike(bike);
            // Shown after the first upgrade and hidden after the second and third.
            EXPECT_EQ(Shown("GarageCanvas/UpgradeButton"), level < 2);
        }
        // Bike1 pays 300 of its 500 coins in total; the other bikes pay nothing.
        EXPECT_EQ(coins - Menu().Coins(), bike == 1 ? 50 + 100 + 150 : 0);
        // Each paid upgrade raises the price by 50, so after 150 the label reads 200. The free
        // upgrades of the other bikes leave it at 50.
        EXPECT_EQ(ui.Text("BikeUpgradeCanvas/UpgradeText"), bike == 1 ? "200" : "50");
        // A fourth confirmation goes no further.
        LogCapture log;
        Menu().UpgradeBike();
        Menu().ConfirmUpgradeBike();
        EXPECT_EQ(Menu().LevelCount(bike), 3);
        EXPECT_TRUE(log.Contains("Complete Upgrade"));
        EXPECT_TRUE(EntryShown(bike, 3));
        // Another bike shows its own stats, not this one's.
        ShowBike(bike == 1 ? 2 : 1);
        for (int entry = 1; entry <= 3; ++entry) EXPECT_FALSE(EntryShown(bike, entry));
        // Coming back brings up the level 3 entry again, so the count is kept per bike and not
        // reset by showing another one.
        ShowBike(bike);
        EXPECT_TRUE(EntryShown(bike, 3));
        EXPECT_FALSE(BasePanelShown(bike));
    }
}

TEST_F(FreeRideMenu, UpgradingBike3FirstNeitherTouchesBike1NorCharges) {
    Open();
    Press("MainMenuCanvas/ShowroomButton");
    ui.Find("GarageCanvas/Bikes/Bike3/Lock")->setTag("UNLOCK");
    ShowBike(3);
    Upgrade();
    EXPECT_EQ(Menu().LevelCount(3), 1);
    EXPECT_EQ(Menu().LevelCount(1), 0);
    EXPECT_EQ(Menu().Coins(), 500);
    // The label holds Bike1's price, which a free upgrade of Bike3 must not raise.
    EXPECT_EQ(ui.Text("BikeUpgradeCanvas/UpgradeText"), "50");
    EXPECT_TRUE(Shown("BikeUpgradeCanvas/Bike3Model"));
    EXPECT_FALSE(Shown("BikeUpgradeCanvas/Bike1Model"));
}

TEST_F(FreeRideMenu, ABike1UpgradeTheCoinsDoNotCoverIsRefused) {
    Open("120");
    Press("MainMenuCanvas/ShowroomButton");
    ShowBike(1);
    Upgrade();  // 50
    EXPECT_EQ(Menu().Coins(), 70);
    // The upgrade canvas is still open from Upgrade(). The second step costs 100 and only 70 coins
    // are left, so the level, the balance and the price all stay as they were.
    Press("BikeUpgradeCanvas/ConfirmButton");  // 100 > 70
    EXPECT_EQ(Menu().Coins(), 70);
    EXPECT_EQ(Menu().LevelCount(1), 1);
    EXPECT_EQ(ui.Text("BikeUpgradeCanvas/UpgradeText"), "100");
    EXPECT_EQ(ui.Text("ShowroomMessage/Text"), "Not enough coins: the upgrade costs 100");
}

TEST_F(FreeRideMenu, TheRiderPreviewShowsOneRiderAndItsLockState) {
    Open();
    Press("MainMenuCanvas/RidersButton");
    for (int rider = 1; rider <= 5; ++rider) {
        SCOPED_TRACE(rider);
        Press("CharacterCanvas/Riders/Rider" + std::to_string(rider));
        for (int other = 1; other <= 5; ++other)
            EXPECT_EQ(Shown("RiderStage/Rider" + std::to_string(other)), other == rider);
        const bool locked = rider != 1;  // the career's first rider is the only one free
        EXPECT_EQ(Shown("CharacterCanvas/PlayerPurchase"), locked);
        // The selected text and the purchase button take turns: the text is on only for a rider
        // that is not locked.
        EXPECT_EQ(Menu().SelectedText->enabled(), !locked);
    }
}

TEST_F(FreeRideMenu, TheProfileStoresTheTypedNameUnderItsOwnKey) {
    Open();
    Press("MainMenuCanvas/ProfileButton");
    Press("ProfileCanvas/OkButton");  // nothing typed
    EXPECT_TRUE(store->HasKey(Keys::playername));
    // The empty name really is written. The default "x" would come back if the key were missing.
    EXPECT_EQ(store->GetString(Keys::playername, "x"), "");
    EXPECT_TRUE(Shown("ProfileCanvas")) << "an empty name leaves the canvas open";
    // The label keeps the scene's own text, since an empty name is not shown.
    EXPECT_EQ(ui.Text("TopBar/Strip/PlayerName"), "RIDER");

    Press("ProfileCanvas/Avatar4");
    // One press changes both pictures, the one in the main menu and the one on the profile panel.
    EXPECT_EQ(Menu().playerProfileMain->sprite, "avatar-4");
    EXPECT_EQ(Menu().playerProfilePanel->sprite, "avatar-4");
    ASSERT_TRUE(ui.Type("ProfileCanvas/NameInput", "Rin"));
    Press("ProfileCanvas/OkButton");
    EXPECT_EQ(store->GetString(Keys::playername), "Rin");
    EXPECT_FALSE(store->HasKey(Keys::PlayerName)) << "the career's name is another key";
    EXPECT_FALSE(Shown("ProfileCanvas"));
    EXPECT_EQ(ui.Text("TopBar/Strip/PlayerName"), "Rin");
    // The field is emptied once a name has been accepted, ready for the next visit to the canvas.
    EXPECT_EQ(ui.Text("ProfileCanvas/NameInput"), "");
}

TEST_F(FreeRideMenu, PlayShowsTheLoadingPictureAndLoadsTheGameScene) {
    Open();
    Press("MainMenuCanvas/ShowroomButton");
    Press("GarageCanvas/PlayButton");
    // Checked before any time passes, while the menu scene is still the one on screen.
    EXPECT_TRUE(Shown("LoadingImage"));
    Seconds(0.1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Completeplayer");
}

TEST_F(FreeRideMenu, TheCareerButtonLeadsBackToTheCareerMenu) {
    Open();
    Press("MainMenuCanvas/CareerButton");
    Seconds(0.1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenuQuor");
}

}  // namespace
