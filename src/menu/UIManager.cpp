/*
 * Drives the menu scene by showing and hiding canvases, collecting the player's choices and
 * loading the game scene. The environment and level buttons only set members; storeEnvironment and
 * storeLevel write them to the preference store, and must be called before LoadGameScene for a new
 * choice to reach the game. The steering choice is written at once. Scene references go through
 * null checks, so an object the scene does not provide is skipped.
 */
#include "menu/UIManager.h"

#include <charconv>

#include "core/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace {

void SetShown(const UIManager::ObjectRef& obj, bool shown) {
    if (engine::SceneObject* o = obj.get()) o->SetActive(shown);
}

// The whole text as a decimal integer (an optional sign, digits, nothing else).
bool ParseDecimal(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is stepped over
    // first.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    // The whole text must be used up: "120" passes, but "120 coins" stops at the space and fails.
    // Empty text and numbers too large for an int fail through ec.
    return ec == std::errc() && end == last && first != last;
}

}  // namespace

void UIManager::Start() {
    SetShown(PurchaseButton, false);
    SetShown(PlayerPurchase, false);
    // No bike counts as on show until one of the ShowBike calls picks it.
    onShow_.fill(false);
    int coins = 0;
    // A missing CoinText skips the parse and leaves 0 without a warning.
    if (const engine::ui::Text* t = CoinText.get(); t && !ParseDecimal(t->text, coins)) {
        engine::Log::Warning("MENU: the coin text \"" + t->text +
                             "\" is not a whole number; the showroom starts with 0 coins");
        // Needed because a failed parse can still have written a value: "120 coins" leaves 120 in
        // the variable.
        coins = 0;
    }
    // Also rewrites the label, so a rejected text is replaced by "0" and "+120" becomes "120".
    SetCoins(coins);
    if (engine::ui::Text* t = UpgradeText.get()) t->text = std::to_string(upgradePrice_);
}

// --- canvases -----------------------------------------------------------------------------

void UIManager::EnableProfile() { SetShown(ProfileCanvas, true); }
// No record is kept of which canvas is open, so moving from the garage to the store takes both
// DisableGarage and EnableStore.
void UIManager::DisableProfile() { SetShown(ProfileCanvas, false); }
void UIManager::EnableCharactere() { SetShown(CharacterCanvas, true); }
void UIManager::DisableCharacter() { SetShown(CharacterCanvas, false); }
void UIManager::EnableGarage() { SetShown(GarageCanvas, true); }
void UIManager::DisableGarage() { SetShown(GarageCanvas, false); }
void UIManager::EnableSetting() { SetShown(SettingCanvas, true); }
void UIManager::DisableSetting() { SetShown(SettingCanvas, false); }
void UIManager::EnableMainMenu() { SetShown(MainMenuCanvas, true); }
void UIManager::DisableMainMenu() { SetShown(MainMenuCanvas, false); }
void UIManager::EnableStore() { SetShown(StoreCanvas, true); }
void UIManager::DisableStore() { SetShown(StoreCanvas, false); }
// Only shows the canvas; the application is ended by QuitApplication.
void UIManager::EnableQuitpanel() { SetShown(QuitCanvas, true); }
void UIManager::DisableQuitpanel() { SetShown(QuitCanvas, false); }
void UIManager::EnableEnvironmentpanel() { SetShown(EnvironmentCanvas, true); }
void UIManager::DisableEnvironmentpanel() { SetShown(EnvironmentCanvas, false); }
void UIManager::EnableMissionCompletepanel() { SetShown(MissioncompleteCanvas, true); }
void UIManager::DisableMissionCompletepanel() { SetShown(MissioncompleteCanvas, false); }
void UIManager::EnableBikeUpgradepanel() { SetShown(BikeUpgradeCanvas, true); }
void UIManager::DisableBikeUpgradepanel() { SetShown(BikeUpgradeCanvas, false); }
void UIManager::EnableCareerModepanel() { SetShown(CarrerModeCanvas, true); }
void UIManager::DisableCareerModepanel() { SetShown(CarrerModeCanvas, false); }
void UIManager::EnableBrakingpanel() { SetShown(BrakingCanvas, true); }
void UIManager::DisableBrakingpanel() { SetShown(BrakingCanvas, false); }
void UIManager::EnableTorquepanel() { SetShown(TorqueCanvas, true); }
void UIManager::DisableTorquepanel() { SetShown(TorqueCanvas, false); }
void UIManager::EnableHandlingpanel() { SetShown(HandlingCanvas, true); }
void UIManager::DisableHandlingpanel() { SetShown(HandlingCanvas, false); }
void UIManager::EnableSpeedpanel() { SetShown(SpeedCanvas, true); }
void UIManager::DisableSpeedpanel() { SetShown(SpeedCanvas, false); }
void UIManager::Enablegallary() { SetShown(Gallarycanvas, true); }
void UIManager::Disablegallary() { SetShown(Gallarycanvas, false); }
void UIManager::EnableControlPanel() { SetShown(ControlCanvas, true); }
void UIManager::DisableControlPanel() { SetShown(ControlCanvas, false); }

// --- choices ------------------------------------------------------------------------------

void UIManager::Environment1() { environmentSelect_ = 0; }
// Numbers are zero-based, one below the method's name: this stores 1. The level methods follow the
// same rule, so Level5 gives 4.
void UIManager::Environment2() { environmentSelect_ = 1; }
void UIManager::Environment3() { environmentSelect_ = 2; }

// Stored as chosen; the game scene falls back to environment 0 for one it cannot open.
void UIManager::storeEnvironment() {
    engine::Prefs::SetInt(Keys::selectedEnvironment, environmentSelect_);
}

void UIManager::Level1() { levelSelect_ = 0; }
void UIManager::Level2() { levelSelect_ = 1; }
void UIManager::Level3() { levelSelect_ = 2; }
void UIManager::Level4() { levelSelect_ = 3; }
void UIManager::Level5() { levelSelect_ = 4; }

// Writes the last level picked, or 0 when no level button was pressed.
void UIManager::storeLevel() { engine::Prefs::SetInt(Keys::selectedLevel, levelSelect_); }

// Unlike the environment and level, steering has no member and no separate store step. The values
// are 1 and 2, so 0 is never written here.
void UIManager::Buttoncontrol() { engine::Prefs::SetInt(Keys::Control, 1); }
void UIManager::DeviceControl() { engine::Prefs::SetInt(Keys::Control, 2); }

void UIManager::LoadGameScene() {
    // Shown before the load is requested, so the picture is already active when the scene change
    // begins.
    SetShown(LoadingImage, true);
    engine::SceneManager::LoadScene("Completeplayer");
}

void UIManager::QuitApplication() { engine::Application::Quit(); }

// The setting is read again on each press, so a change in the sound settings applies to the next
// button without a reload. check_ is updated even when no audio source is passed. A value other
// than 0 or 1 neither plays nor stops anything.
void UIManager::PlayAudio(engine::AudioSource* buttonAudio) {
    // Default 1, as the sound settings and the sound handler read the same key: a fresh
    // install has its button sounds on.
    check_ = engine::Prefs::GetInt(Keys::SoundSetting, 1);
    engine::Log::Info("check:" + std::to_string(check_));
    if (!buttonAudio) return;
    if (check_ == 0) buttonAudio->Stop();
    if (check_ == 1) buttonAudio->Play();
}

// --- helpers ------------------------------------------------------------------------------

void UIManager::SetCoins(int coins) {
    // Changing coins_ through this method keeps the number and its label equal. Nothing is written
    // to the preference store.
    coins_ = coins;
    if (engine::ui::Text* t = CoinText.get()) t->text = std::to_string(coins_);
}

// Without a message label the text is dropped, and the caller carries on as usual.
void UIManager::Say(const std::string& message) {
    if (engine::ui::Text* t = ShowroomMessage.get()) t->text = message;
}
