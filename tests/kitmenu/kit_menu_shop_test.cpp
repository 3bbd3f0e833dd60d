// Customisation previews and keeping them, buying with the confirmation prompt, and ownership
// restored at the next start.
#include "KitMenuFixture.h"

namespace kittest {
namespace {

// KitMenuTest with a shortcut to the customise screen. Offers are pressed by item ID, while
// Paint() reports the position in the list: Colour(4) gives 1, Colour(7) gives 2 and Rim(3) gives
// rim 1. Mixing the two up breaks the expectations below.
class KitShopTest : public KitMenuTest {
protected:
    // The balance goes into the store before Open(), so the menu starts with it. It overwrites
    // what a test stored earlier, so a call without an argument means a player with 0 coins.
    void OpenCustomize(int coins = 0) {
        store->SetInt(Keys::TotalCoins, coins);
        Open();
        Press("Main/ShowroomButton");
        Press("Showroom/CustomizeButton");
    }
    void Colour(int id) { Press("Customize/Offers/Colours/Colour" + std::to_string(id)); }
    void Rim(int id) { Press("Customize/Offers/Rims/Rim" + std::to_string(id)); }
};

TEST_F(KitShopTest, EscapeAfterPreviewsBringsBackThePaintFromBeforeTheFirst) {
    OpenCustomize();
    ASSERT_EQ(Paint(0), 0);
    Colour(4);
    EXPECT_EQ(Paint(0), 1);
    EXPECT_EQ(Text("ItemPrice"), N0(100) + " Cr");
    Colour(7);
    Rim(3);
    EXPECT_EQ(Paint(0), 2);
    EXPECT_EQ(Paint(0, true), 1);
    // The cart holds one colour at a time: the 250 of colour 7 replaces the 100 of colour 4, and
    // the rim adds 80, which makes 330.
    EXPECT_EQ(menu->incartCr, 250 + 80);
    EXPECT_TRUE(Shown("Customize/BuyButton"));
    EXPECT_FALSE(Shown("Customize/ApplyButton"));
    Escape();
    EXPECT_EQ(menu->state, State::VehicleSelect);
    EXPECT_EQ(Paint(0), 0);
    EXPECT_EQ(Paint(0, true), 0);
    EXPECT_EQ(menu->incartCr, 0);
    // A preview changes only what is shown, so leaving without buying must not have written a
    // current colour.
    EXPECT_FALSE(store->HasKey(Keys::CurrentBodyColor("Alda")));
}

TEST_F(KitShopTest, AFreeOrOwnedPreviewIsKeptWithApplyUnderItsListPosition) {
    store->SetInt(Keys::BodyColor(7, "Alda"), 1);  // Green (ID 7, position 2) owned for Alda
    OpenCustomize();
    EXPECT_EQ(Text("Customize/Offers/Colours/Colour7/Price"), "Owned");
    EXPECT_EQ(Text("Customize/Offers/Colours/Colour4/Price"), N0(100));
    Colour(7);
    // An owned colour adds nothing to the cart, and a cart of 0 offers Apply in place of Buy.
    EXPECT_EQ(menu->incartCr, 0);
    EXPECT_TRUE(Shown("Customize/ApplyButton"));
    EXPECT_FALSE(Shown("Customize/BuyButton"));
    Press("Customize/ApplyButton");
    EXPECT_EQ(menu->state, State::VehicleSelect);
    // The fallback of -1 is no list position, so a missing key cannot pass for a stored one.
    EXPECT_EQ(store->GetInt(Keys::CurrentBodyColor("Alda"), -1), 2) << "the list position";
    EXPECT_FALSE(store->HasKey(Keys::BodyColor(2, "Alda"))) << "ownership keys carry the ID";
    EXPECT_EQ(Paint(0), 2);
    // Owned for Alda, for sale on Cato.
    Press("PrevArrow");
    // PrevArrow on the first vehicle went round to Cato. Colour 7 has its full price of 250 here
    // because ownership is stored per vehicle.
    Press("Showroom/CustomizeButton");
    EXPECT_EQ(Text("Customize/Offers/Colours/Colour7/Price"), N0(250));
}

TEST_F(KitShopTest, ABalanceEqualToThePriceIsEnoughAndOneCoinLessIsNot) {
    const struct {
        int coins;
        const char* title;
        const char* text;
        bool cancelShown;
    } cases[] = {
        {999, "NOT ENOUGH CURRENCY", "You do not have enough currency to buy this vehicle", false},
        {1000, "CONFIRM ACTION", "Do you really want to purchase this vehicle?", true}};
    // Both cases share one store, so their order matters: the refused purchase leaves Birk locked
    // for the second case to buy. The other way round, the first pass would already own it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        store->SetInt(Keys::TotalCoins, c.coins);
        Open();
        Press("Main/ShowroomButton");
        Press("NextArrow");
        Press("Showroom/BuyButton");
        EXPECT_TRUE(Shown("Prompt"));
        EXPECT_EQ(Text("Prompt/Window/Title"), c.title);
        EXPECT_EQ(Text("Prompt/Window/Text"), c.text);
        EXPECT_EQ(Shown("Prompt/Window/CancelButton"), c.cancelShown);
        // A listener left over from the scene or from an earlier prompt would run along with the
        // new one on a single press.
        EXPECT_EQ(menu->accept->onClick.ListenerCount(), 1u) << "the scene's binding is replaced";
        Press("Prompt/Window/AcceptButton");
        EXPECT_FALSE(Shown("Prompt"));
        EXPECT_EQ(menu->menuVehicles[1].unlocked, c.cancelShown);
        // cancelShown doubles as the expected outcome: 1000 - 1000 leaves 0 after the purchase,
        // while the refused 999 stays 999.
        EXPECT_EQ(store->GetInt(Keys::TotalCoins), c.cancelShown ? 0 : c.coins);
    }
}

TEST_F(KitShopTest, TheTrackAndCartPromptsSayWhatIsBought) {
    // 100 coins are too few for the track but exactly the price of colour 4, so one balance brings
    // up both kinds of prompt.
    store->SetInt(Keys::TotalCoins, 100);
    Open();
    Press("Main/RaceButton");
    Press("NextArrow");
    Press("Tracks/BuyButton");
    EXPECT_EQ(Text("Prompt/Window/Title"), "NOT ENOUGH CURRENCY");
    EXPECT_EQ(Text("Prompt/Window/Text"), "You do not have enough currency to buy this track");
    // On a refusal, Accept only dismisses the prompt. The Escape after it then leaves the track
    // screen for the main one.
    Press("Prompt/Window/AcceptButton");
    Escape();
    Press("Main/ShowroomButton");
    Press("Showroom/CustomizeButton");
    Colour(4);
    Press("Customize/BuyButton");
    EXPECT_EQ(Text("Prompt/Window/Text"), "Do you really want to make this purchase?");
    EXPECT_EQ(Text("Prompt/Window/Title"), "CONFIRM ACTION");
}

TEST_F(KitShopTest, ABoughtVehicleIsOwnedButNotChosen) {
    store->SetInt(Keys::TotalCoins, 1500);
    Open();
    Press("Main/ShowroomButton");
    Press("NextArrow");
    Press("Showroom/BuyButton");
    Press("Prompt/Window/AcceptButton");
    EXPECT_EQ(menu->state, State::VehicleSelect);
    // An owned vehicle has no price to show, so the text is empty and not zero.
    EXPECT_EQ(Text("ItemPrice"), "");
    EXPECT_TRUE(Shown("Showroom/SelectButton"));
    EXPECT_TRUE(Shown("Showroom/CustomizeButton"));
    EXPECT_FALSE(Shown("Showroom/BuyButton"));
    EXPECT_EQ(Text("TopBar/Coins"), N0(500));
    EXPECT_EQ(store->GetInt(Keys::Unlocked("Birk")), 1);
    // Buying writes the unlocked key only; the selected vehicle is a separate key that this
    // purchase must leave unset.
    EXPECT_FALSE(store->HasKey(Keys::SelectedVehicle));
    // Opening again shows that ownership comes from the store and not from the state of the first
    // menu.
    Open();
    EXPECT_TRUE(menu->menuVehicles[1].unlocked);
}

TEST_F(KitShopTest, ABoughtCartStaysOnTheVehicleAndComesBackAtTheNextStart) {
    OpenCustomize(1000);
    Colour(4);
    Rim(3);
    Press("Customize/BuyButton");
    Press("Prompt/Window/AcceptButton");
    EXPECT_EQ(menu->state, State::VehicleSelect);
    EXPECT_EQ(Paint(0), 1);
    EXPECT_EQ(Paint(0, true), 1);
    // Colour 4 costs 100 and rim 3 costs 80, so 180 is taken once for the whole cart, both in
    // PlayerData and in the store.
    EXPECT_EQ(PlayerData::currency, 1000 - 180);
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 820);
    // Ownership is stored under the item IDs 4 and 3, but the current colour and rim are stored as
    // list positions, here 1 for both.
    EXPECT_EQ(store->GetInt(Keys::BodyColor(4, "Alda")), 1);
    EXPECT_EQ(store->GetInt(Keys::VehicleRim(3, "Alda")), 1);
    EXPECT_EQ(store->GetInt(Keys::CurrentBodyColor("Alda")), 1);
    EXPECT_EQ(store->GetInt(Keys::CurrentRim("Alda")), 1);
    Open();
    EXPECT_EQ(Paint(0), 1);
    EXPECT_EQ(Paint(0, true), 1);
    EXPECT_EQ(Paint(2), 0) << "the other vehicles keep theirs";
}

TEST_F(KitShopTest, CancellingACartRestoresThePaintAndEmptiesTheCart) {
    OpenCustomize(1000);
    Colour(7);
    Press("Customize/BuyButton");
    Press("Prompt/Window/CancelButton");
    // Cancel keeps the player on the customise screen, whereas an accepted purchase returns to the
    // showroom.
    EXPECT_EQ(menu->state, State::Customize);
    EXPECT_TRUE(Shown("Customize"));
    EXPECT_EQ(Paint(0), 0);
    // The price stays visible with an empty cart, as zero, because the customise screen is still
    // open.
    EXPECT_EQ(Text("ItemPrice"), N0(0) + " Cr");
    EXPECT_FALSE(Shown("Customize/BuyButton"));
    EXPECT_EQ(PlayerData::currency, 1000);
}

TEST_F(KitShopTest, AnItemConfiguredAsOwnedIsOwnedAgainAfterItsKeyIsDeleted) {
    Open();
    // Opening the menu writes the key of items configured as owned, while Birk, which is for sale,
    // gets none.
    EXPECT_EQ(store->GetInt(Keys::Unlocked("Alda")), 1);
    EXPECT_EQ(store->GetInt(Keys::Unlocked("Harbor")), 1);
    EXPECT_FALSE(store->HasKey(Keys::Unlocked("Birk")));
    // A stored 0 does not take the item away: the next Open() finds it configured as owned and
    // writes 1 again.
    store->SetInt(Keys::Unlocked("Alda"), 0);
    Open();
    EXPECT_TRUE(menu->menuVehicles[0].unlocked);
    EXPECT_EQ(store->GetInt(Keys::Unlocked("Alda")), 1);
}

TEST_F(KitShopTest, AStoredColourOrRimOutsideItsListIsIgnored) {
    // One position past the end of the colours, one below zero and one valid rim, so both bounds
    // are tried and Alda has a good value beside a bad one.
    store->SetInt(Keys::CurrentBodyColor("Alda"), 3);
    store->SetInt(Keys::CurrentRim("Cato"), -1);
    store->SetInt(Keys::CurrentRim("Alda"), 1);
    engine::LogCapture log;
    Open();
    EXPECT_EQ(Paint(0), 0);
    EXPECT_EQ(Paint(0, true), 1) << "a valid value next to a bad one is still applied";
    EXPECT_EQ(Paint(2, true), 0);
    // One line for each bad value: Alda's valid rim adds none, so each vehicle is named once.
    EXPECT_EQ(storetest::LinesWith(log, {"KITMENU", "Alda"}).size(), 1u);
    EXPECT_EQ(storetest::LinesWith(log, {"KITMENU", "Cato"}).size(), 1u);
}

TEST_F(KitShopTest, EmptyListsLeaveNothingToIndex) {
    content = {};
    store->SetInt(Keys::SelectedVehicle, 1);
    store->SetInt(Keys::TotalCoins, 50);
    Open();
    // These presses go straight to the driver and their result is dropped, since a button may be
    // refused when there is no vehicle to show.
    for (const char* screen :
         {"Main/ShowroomButton", "NextArrow", "PrevArrow", "Showroom/BuyButton"})
        ui.Press(std::string("KitCanvas/") + screen);
    // Calling the methods directly gets past hidden buttons, so each one has to cope with empty
    // lists itself.
    menu->Customize();
    menu->SelectColor(0);
    menu->Buy();
    menu->AcceptPrompt();
    menu->ApplyCustomizationChanges();
    menu->TrackSelect();
    menu->AdjustLaps(1);
    menu->Play();
    Tick(3);
    EXPECT_EQ(PlayerData::currency, 50);
    EXPECT_NE(menu->state, State::Loading);
}

// A purchase whose write group cannot commit (another connection holds the file's write lock)
// takes no coins and gives nothing.
TEST_F(KitShopTest, APurchaseThatCannotBeSavedBuysNothing) {
    // 1500 coins cover the colour at 100 and later Birk at 1000, so neither purchase can fail for
    // lack of coins.
    OpenCustomize(1500);
    Colour(4);
    Press("Customize/BuyButton");
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so
        // the menu's own write group cannot commit while this connection holds it.
        storetest::RawDb other(dir.File("prefs.sqlite"));
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        engine::LogCapture log;
        Press("Prompt/Window/AcceptButton");
        EXPECT_EQ(storetest::LinesWith(log, {"KITMENU", "no coins were taken"}).size(), 1u);
        // The lock has to go before the next purchase is set up, and the block then closes the
        // second connection.
        other.Exec("ROLLBACK");
    }
    EXPECT_EQ(PlayerData::currency, 1500);
    EXPECT_EQ(Text("TopBar/Coins"), N0(1500));
    EXPECT_EQ(Paint(0), 0) << "the preview is undone";
    EXPECT_FALSE(store->HasKey(Keys::BodyColor(4, "Alda")));
    EXPECT_FALSE(store->HasKey(Keys::CurrentBodyColor("Alda")));

    // The same failure for a vehicle, which takes its own path: there is no preview to undo, but
    // the unlock must not stick.
    Press("NextArrow");
    Press("Showroom/BuyButton");
    {
        storetest::RawDb other(dir.File("prefs.sqlite"));
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        Press("Prompt/Window/AcceptButton");
        other.Exec("ROLLBACK");
    }
    EXPECT_FALSE(menu->menuVehicles[1].unlocked);
    EXPECT_TRUE(Shown("Showroom/BuyButton"));
    EXPECT_EQ(Text("TopBar/Coins"), N0(1500));
    // A new start reads the store again, which shows that no part of either purchase was saved.
    Open();
    EXPECT_EQ(PlayerData::currency, 1500);
    EXPECT_FALSE(menu->menuVehicles[1].unlocked);
}

}  // namespace
}  // namespace kittest
