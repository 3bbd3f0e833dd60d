// The career's rider screen: stepping through the riders, what the list's movement end shows,
// buying a rider, and where the select button leads.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "menu/CharacterManager.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/QuorMenu.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Builds the rider screen by hand as screen 3 of a menu with seven panels and drives
// CharacterManager through it. A step changes CurrentCharacter at once, the list then glides to
// it, and the end of the glide calls OnMovementEnd, which shows the rider and its lock state.
// Buying takes coins through the profile handler, and NextButton acts on the screen the player
// came from. Tests therefore open with a choice of riders, coins and origin, and call Settle
// before checking what is shown.
class CharacterTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    Ref<SceneObject> Flag(SceneObject& parent, const std::string& name, bool active) {
        SceneObject& o = parent.CreateChild(name);
        o.SetActive(active);
        return Ref<SceneObject>(&o);
    }

    // Riders priced 0, 100, 200, ...; `unlocked` riders own from the scene. The rider screen is
    // screen 3 of a seven-screen menu; the test opens it from `from`.
    void Open(int riders, std::vector<bool> unlocked, int coins, int from) {
        // Stored values go in before the components exist, so the menu and the profile find them
        // when they start.
        store->SetString(Keys::FirstInstall, "NO");
        store->SetInt(Keys::TotalCoins, coins);
        Scene& s = engine.CreateEmptyScene("MainMenuQuor");
        SceneObject& menuObj = s.CreateObject("Menu");
        menu = &menuObj.AddComponent<QuorMenu>();
        // The panels begin hidden, so the rider screen is first shown by the SetScreen call below
        // and not while it is still being filled.
        for (int k = 0; k < 7; ++k)
            menu->GamePanels.push_back(Flag(menuObj, "Screen" + std::to_string(k), false));
        menu->CurrentScreen = 0;
        profile = &s.CreateObject("Profile").AddComponent<PlayerProfileHandler>();
        profile->_quorMenu = Ref<QuorMenu>(menu);
        SceneObject& panel = *menu->GamePanels[3];
        chars = &panel.AddComponent<CharacterManager>();
        chars->playerProfileHandler = Ref<PlayerProfileHandler>(profile);
        SceneObject& listObj = panel.CreateChild("List");
        listObj.AddComponent<ui::RectTransform>();
        list = &listObj.AddComponent<ui::CircularScrollList>();
        // With wrapping off, the list has two real ends, matching steps that stop at the first and
        // last rider.
        list->circular = false;
        chars->_Scroller = Ref<ui::CircularScrollList>(list);
        for (int k = 0; k < riders; ++k) {
            const std::string n = std::to_string(k);
            listObj.CreateChild("Box" + n).AddComponent<ui::RectTransform>();
            CharacterSpecifications r;
            r.CharacterName = "Rider " + n;
            r.Price = 100 * k;
            // Riders beyond the end of the vector count as locked, so {true} with five riders
            // opens rider 0 and locks the other four.
            r.LockStatus = size_t(k) < unlocked.size() && unlocked[size_t(k)] ? 1 : 0;
            r.CharacterModel = Flag(panel, "Model" + n, false);
            r.LockImage = Flag(panel, "Lock" + n, false);
            r.DisabledImage = Flag(panel, "Disabled" + n, k != 0);
            chars->_CharacteSpecification.push_back(r);
        }
        list->onMovementEnd.AddListener([this] { chars->OnMovementEnd(); });
        chars->SelectButton =
            Ref<ui::Button>(&panel.CreateChild("Select").AddComponent<ui::Button>());
        chars->PurchaseButton =
            Ref<ui::Button>(&panel.CreateChild("Purchase").AddComponent<ui::Button>());
        chars->PriceText = Ref<ui::Text>(&panel.CreateChild("Price").AddComponent<ui::Text>());
        chars->PlayerName = Ref<ui::Text>(&panel.CreateChild("Name").AddComponent<ui::Text>());
        chars->NotEnoughCoins = Flag(panel, "NotEnough", false);
        // One frame lets the menu and the profile start before the screens change.
        engine.Tick(1.0f / 60);
        // Going through `from` first makes the menu remember it as the previous screen, and
        // NextButton's behaviour hangs on that: 2 stands for arriving from the garage and 0 for
        // the start screen.
        menu->SetScreen(from);
        menu->SetScreen(3);
        Settle();
    }
    // The step buttons as the scene binds them: the index, then the list.
    void Right() {
        // The index moves first because the list is sent to its new, already limited value. In the
        // other order the list would glide to the old rider.
        chars->RightBtn();
        list->SelectContentID(chars->CurrentCharacter);
    }
    void Left() {
        chars->LeftBtn();
        list->SelectContentID(chars->CurrentCharacter);
    }
    // Forty frames, two thirds of a second, give a glide time to end and its listener time to run.
    void Settle() {
        for (int k = 0; k < 40; ++k) engine.Tick(1.0f / 60);
    }
    // Collects each model that is active, so a comparison with one index fails both when the old
    // model was left on and when none is shown.
    std::vector<int> ModelsShown() const {
        std::vector<int> out;
        for (size_t k = 0; k < chars->_CharacteSpecification.size(); ++k)
            if (chars->_CharacteSpecification[k].CharacterModel->activeSelf())
                out.push_back(int(k));
        return out;
    }

    QuorMenu* menu = nullptr;
    PlayerProfileHandler* profile = nullptr;
    CharacterManager* chars = nullptr;
    ui::CircularScrollList* list = nullptr;
};

TEST_F(CharacterTest, StepsStayWithinZeroAndFour) {
    Open(5, {true}, 0, 0);
    // From 0 the five steps go 1, 2, 3, 4, 4. The last one still records where it started, so the
    // previous index becomes 4 as well. The six steps left end at 0 and 0 in the same way.
    for (int k = 0; k < 5; ++k) Right();
    EXPECT_EQ(chars->CurrentCharacter, 4);
    EXPECT_EQ(chars->previousId(), 4);
    // LeftBtn is called without moving the list, since just the index arithmetic is under test
    // here.
    for (int k = 0; k < 6; ++k) chars->LeftBtn();
    EXPECT_EQ(chars->CurrentCharacter, 0);
    EXPECT_EQ(chars->previousId(), 0);  // so the next movement end changes nothing
    LogCapture log;
    // A movement end with equal previous and current index is treated as no change, so it logs
    // nothing.
    chars->OnMovementEnd();
    EXPECT_FALSE(log.Contains("MoveMent End"));
}

TEST_F(CharacterTest, AMovementEndShowsTheSteppedToRiderAndItsLockState) {
    Open(5, {true}, 0, 0);
    EXPECT_EQ(ModelsShown(), std::vector<int>{0});
    EXPECT_EQ(chars->PlayerName->text, "Rider 0");
    EXPECT_TRUE(chars->SelectButton->interactable);
    EXPECT_FALSE(chars->PurchaseButton->gameObject().activeSelf());

    LogCapture log;
    Right();
    Settle();
    EXPECT_TRUE(log.Contains("MoveMent End"));
    EXPECT_EQ(ModelsShown(), std::vector<int>{1});
    EXPECT_EQ(chars->PlayerName->text, "Rider 1");
    EXPECT_FALSE(chars->SelectButton->interactable);
    EXPECT_TRUE(chars->PurchaseButton->gameObject().activeSelf());
    EXPECT_EQ(chars->PriceText->text, "100");
    EXPECT_TRUE(chars->_CharacteSpecification[1].LockImage->activeSelf());
    // Rider 1 is locked but not dimmed, because dimming marks riders away from the centre and
    // LockImage marks the lock.
    EXPECT_FALSE(chars->_CharacteSpecification[1].DisabledImage->activeSelf());
    EXPECT_TRUE(chars->_CharacteSpecification[0].DisabledImage->activeSelf());
}

TEST_F(CharacterTest, StepsFasterThanTheListStillShowTheRiderThatIsChosen) {
    Open(5, {true}, 0, 0);
    Right();
    // After two quick steps the previous index is 1, but the model still on screen is rider 0.
    // Hiding just the previous rider would leave models 0 and 2 shown together.
    Right();  // before the first glide ends: its movement end never comes
    Settle();
    EXPECT_EQ(chars->CurrentCharacter, 2);
    EXPECT_EQ(ModelsShown(), std::vector<int>{2});
    // The steps go 3, 4, 4, 4, so previous and current are equal when the glide ends. Rider 4 must
    // still appear, although equal indices otherwise mean there is nothing to do.
    for (int k = 0; k < 4; ++k) Right();  // the last presses step from 4 to 4
    Settle();
    EXPECT_EQ(chars->CurrentCharacter, 4);
    EXPECT_EQ(chars->previousId(), 4);
    EXPECT_EQ(ModelsShown(), std::vector<int>{4});
    EXPECT_EQ(chars->PlayerName->text, "Rider 4");
}

TEST_F(CharacterTest, BuyingNeedsThePriceExactlyAndStoresTheRiderWithThePayment) {
    Open(5, {true}, 199, 0);
    Right();
    Right();
    Settle();
    // Rider 2 costs 200, so 199 coins are one short. The refusal must leave both the lock key and
    // the coins as they were.
    chars->UnlockWeapon();
    EXPECT_TRUE(chars->NotEnoughCoins->activeSelf());
    EXPECT_FALSE(store->HasKey(Keys::CharacterLock(2)));
    EXPECT_EQ(profile->TotalCoins, 199);

    profile->AddCoins(1);
    // With exactly 200 the purchase goes through and leaves 0. The lock, the coins in the store,
    // the buttons and the rider's own LockStatus must change together, or the screen and the next
    // visit would disagree.
    chars->UnlockWeapon();
    EXPECT_EQ(store->GetInt(Keys::CharacterLock(2)), 1);
    EXPECT_EQ(profile->TotalCoins, 0);
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 0);
    EXPECT_TRUE(chars->SelectButton->interactable);
    EXPECT_FALSE(chars->PurchaseButton->gameObject().activeSelf());
    EXPECT_FALSE(chars->_CharacteSpecification[2].LockImage->activeSelf());
    EXPECT_NE(chars->_CharacteSpecification[2].LockStatus, 0);
}

TEST_F(CharacterTest, StoredPurchasesOpenRidersOnTheNextVisit) {
    // The scene marks rider 0 as open, but a stored 0 overrides it. Its price of 0 does not open
    // it either: it is still offered for purchase.
    store->SetInt(Keys::CharacterLock(0), 0);  // even the scene's free rider follows the store
    Open(5, {true}, 0, 0);
    EXPECT_FALSE(chars->SelectButton->interactable);
    EXPECT_TRUE(chars->PurchaseButton->gameObject().activeSelf());
    EXPECT_EQ(chars->PriceText->text, "0");
    EXPECT_TRUE(chars->_CharacteSpecification[0].LockImage->activeSelf());
}

TEST_F(CharacterTest, NextFromTheGarageStoresTheRiderAndOpensTheMap) {
    // The player comes from the garage, screen 2, so NextButton continues the career path: it
    // stores rider 2 and opens the map, screen 6.
    Open(5, {true, true, true}, 0, 2);
    Right();
    Right();
    Settle();
    LogCapture log;
    chars->NextButton();
    EXPECT_EQ(store->GetInt(Keys::CurrentCharacter, -1), 2);
    EXPECT_EQ(menu->CurrentScreen, 6);
    EXPECT_TRUE(log.Contains("Setting CurrentCharacter"));
}

TEST_F(CharacterTest, NextFromTheStartScreenGoesBackWithoutStoring) {
    // Coming from the start screen, the visit is just a look around, so even an unlocked rider 1
    // is not stored and the menu returns to screen 0.
    Open(5, {true, true}, 0, 0);
    Right();
    Settle();
    chars->NextButton();
    EXPECT_FALSE(store->HasKey(Keys::CurrentCharacter));
    EXPECT_EQ(menu->CurrentScreen, 0);
}

TEST_F(CharacterTest, WithFewerRidersTheStepsStopAtTheLastAndBadIndicesAreIgnored) {
    Open(3, {true, true, true}, 1000, 2);
    // Three riders make the last index 2, so the steps go 1, 2, 2, 2 and the limit of four no
    // longer applies.
    for (int k = 0; k < 4; ++k) Right();
    Settle();
    EXPECT_EQ(chars->CurrentCharacter, 2);
    EXPECT_EQ(ModelsShown(), std::vector<int>{2});

    // The steps cannot reach 7, so it is written directly. Both buttons must check the index
    // before using it to read the rider list.
    chars->CurrentCharacter = 7;  // as a scene value past the list would leave it
    LogCapture log;
    chars->UnlockWeapon();
    EXPECT_TRUE(log.Contains("RIDERS: purchase ignored: there is no rider 7"));
    EXPECT_EQ(profile->TotalCoins, 1000);
    chars->NextButton();
    EXPECT_TRUE(log.Contains("RIDERS: there is no rider 7 to race with; choose another"));
    EXPECT_FALSE(store->HasKey(Keys::CurrentCharacter));
    // From the garage a valid rider would have led to screen 6, so staying on 3 shows that the
    // choice was refused and the player can pick again.
    EXPECT_EQ(menu->CurrentScreen, 3);
}

}  // namespace
