/*
 * Keeps a list of riders with their lock states and lets the player step through them. The step
 * buttons only change the chosen index; the models, name and controls follow when OnMovementEnd
 * runs, which compares that index with the one before the step and with the rider on show. Lock
 * states are loaded at Start over the scene's values, and UnlockWeapon changes one only after its
 * purchase has been committed. NextButton stores the choice on the way forward, not on the way
 * back to screen 0.
 */
#include "menu/CharacterManager.h"

#include <algorithm>

#include "career/SoundHandler.h"
#include "core/Keys.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/QuorMenu.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/Text.h"

using engine::Log;
using engine::Prefs;
using engine::Ref;

namespace {
void Show(const Ref<engine::SceneObject>& obj, bool on) {
    if (engine::SceneObject* o = obj.get()) o->SetActive(on);
}
}  // namespace

bool CharacterManager::HasRider(int32_t index) const {
    return index >= 0 && size_t(index) < _CharacteSpecification.size();
}

void CharacterManager::Start() {
    engine::Time::setTimeScale(1.0f);
    LoadCharaacterDataFromPrefrences();
}

void CharacterManager::OnEnable() {
    if (engine::ui::CircularScrollList* list = _Scroller.get()) list->SelectContentID(0);
}

// Sets the select button, buy button and price from one lock state; the lock image is left to the
// callers. An unlocked rider hides the buy button, so the price text is not refreshed for it.
void CharacterManager::ShowRiderControls(const CharacterSpecifications& r) {
    const bool unlocked = r.LockStatus != 0;
    if (engine::ui::Button* b = SelectButton.get()) b->interactable = unlocked;
    if (engine::ui::Button* b = PurchaseButton.get()) b->gameObject().SetActive(!unlocked);
    if (!unlocked)
        if (engine::ui::Text* t = PriceText.get()) t->text = std::to_string(r.Price);
}

void CharacterManager::LoadCharaacterDataFromPrefrences() {
    for (size_t n = 0; n < _CharacteSpecification.size(); ++n) {
        CharacterSpecifications& r = _CharacteSpecification[n];
        // The scene's own value is the fallback, so a rider unlocked there stays unlocked unless a
        // stored key says otherwise.
        r.LockStatus = Prefs::GetInt(Keys::CharacterLock(int(n)), r.LockStatus);
    }
    if (!HasRider(CurrentCharacter)) {
        Log::Warning("RIDERS: there is no rider " + std::to_string(CurrentCharacter) + " to show");
        return;
    }
    const CharacterSpecifications& r = _CharacteSpecification[size_t(CurrentCharacter)];
    Show(r.CharacterModel, true);
    if (engine::ui::Text* t = PlayerName.get()) t->text = r.CharacterName;
    ShowRiderControls(r);
    Show(r.LockImage, r.LockStatus == 0);
    shown_ = CurrentCharacter;
}

void CharacterManager::LeftBtn() {
    // At rider 0 the step leaves both indexes at 0, which OnMovementEnd takes as no change if
    // rider 0 is also on show.
    Previousid = CurrentCharacter;
    CurrentCharacter = std::max(CurrentCharacter - 1, 0);
    Log::Info(std::to_string(CurrentCharacter));
}

void CharacterManager::RightBtn() {
    Previousid = CurrentCharacter;
    // Five riders are expected; with fewer the step stops at the last one instead of leaving
    // the list.
    const int32_t last = _CharacteSpecification.empty()
                             ? kLastRider
                             : std::min(kLastRider, int32_t(_CharacteSpecification.size()) - 1);
    // With three riders last is min(4, 2) = 2, so a step from 2 stays at 2. An empty list uses 4,
    // and HasRider then keeps the index from reaching the list.
    CurrentCharacter = std::min(CurrentCharacter + 1, last);
    Log::Info(std::to_string(CurrentCharacter));
}

void CharacterManager::OnMovementEnd() {
    engine::ui::CircularScrollList* list = _Scroller.get();
    if (!list || !list->GetCenteredContent()) return;
    Log::Info(engine::ui::ToString(list->direction));
    // Compared with the rider on show, not only with the one before the last step: steps
    // pressed faster than the list glides (or past the last rider) would otherwise leave one
    // rider on show while another is the one chosen.
    if (CurrentCharacter == Previousid && CurrentCharacter == shown_) return;
    if (!HasRider(CurrentCharacter)) return;
    Log::Info("MoveMent End");
    PlayMenuSound("CrossButtonSound");
    // Both riders are put away because quick steps can make them differ: two presses from rider 0
    // give Previousid 1, shown_ 0 and CurrentCharacter 2. When they are the same, the work is
    // repeated with the same result.
    for (int32_t before : {Previousid, shown_}) {
        if (!HasRider(before) || before == CurrentCharacter) continue;
        const CharacterSpecifications& prev = _CharacteSpecification[size_t(before)];
        Show(prev.DisabledImage, true);
        Show(prev.CharacterModel, false);
        Show(prev.LockImage, false);
    }
    // Hides models that neither index names, such as one left active in the scene.
    for (size_t n = 0; n < _CharacteSpecification.size(); ++n)
        if (int32_t(n) != CurrentCharacter) Show(_CharacteSpecification[n].CharacterModel, false);
    const CharacterSpecifications& r = _CharacteSpecification[size_t(CurrentCharacter)];
    Show(r.CharacterModel, true);
    if (engine::ui::Text* t = PlayerName.get()) t->text = r.CharacterName;
    ShowRiderControls(r);
    Show(r.LockImage, r.LockStatus == 0);
    Show(r.DisabledImage, false);
    shown_ = CurrentCharacter;
}

void CharacterManager::UnlockWeapon() {
    if (!HasRider(CurrentCharacter)) {
        Log::Warning("RIDERS: purchase ignored: there is no rider " +
                     std::to_string(CurrentCharacter));
        return;
    }
    PlayerProfileHandler* profile = playerProfileHandler.get();
    CharacterSpecifications& r = _CharacteSpecification[size_t(CurrentCharacter)];
    // A missing profile is tested first, because the coins can only be read through it. Coins
    // equal to the price are enough.
    if (!profile || profile->TotalCoins < r.Price) {
        if (!profile)
            Log::Error("RIDERS: no player profile holds the coins; the rider stays locked");
        Show(NotEnoughCoins, true);
        PlayMenuSound("NotEnoughCoinsSound");
        return;
    }
    const int32_t coinsBefore = profile->TotalCoins;
    {
        // Ownership and payment commit together, in the order the screen has always used.
        auto group = Prefs::BeginGroup();
        Prefs::SetInt(Keys::CharacterLock(CurrentCharacter), 1);
        profile->DeductCoins(r.Price);
        if (!group.Commit()) {
            Log::Error("RIDERS: the purchase of rider " + std::to_string(CurrentCharacter) +
                       " could not be saved; no coins were spent");
            // The group covers only the store, so the coin count held in memory is put back by
            // hand before ResetCoins runs. LockStatus needs no undo, being set only after a
            // successful commit.
            profile->TotalCoins = coinsBefore;
            profile->ResetCoins();
            return;
        }
    }
    Show(r.LockImage, false);
    if (engine::ui::Button* b = SelectButton.get()) b->interactable = true;
    if (engine::ui::Button* b = PurchaseButton.get()) b->gameObject().SetActive(false);
    r.LockStatus = 1;
    PlayMenuSound("BuySuccessSound");
}

void CharacterManager::NextButton() {
    PlayerProfileHandler* profile = playerProfileHandler.get();
    QuorMenu* menu = profile ? profile->_quorMenu.get() : nullptr;
    if (!menu) {
        Log::Error(
            "RIDERS: no screen switcher is reachable through the profile; staying on this screen");
        return;
    }
    if (menu->PreviousScreen != 0) {
        // Checked only on this branch, as going back to screen 0 stores no rider.
        if (!HasRider(CurrentCharacter)) {
            Log::Warning("RIDERS: there is no rider " + std::to_string(CurrentCharacter) +
                         " to race with; choose another");
            return;
        }
        PlayMenuSound("Button");
        Prefs::SetInt(Keys::CurrentCharacter, CurrentCharacter);
        menu->SetScreen(6);
        Log::Info("Setting CurrentCharacter");
    } else {
        PlayMenuSound("BackButtonSound");
        menu->SetScreen(0);
    }
}
