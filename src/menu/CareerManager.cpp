/*
 * Drives a level map from two numbers: the level in progress, read from the store at Start, and
 * the level now centred in the list. Update polls the list's drag flag and passes a finished drag
 * to OnMovementEnd, which changes the centred level and with it the overlays and the select
 * button. Enabling the map also starts a short delayed scroll to the level in progress.
 * SelectLevel stores the centred level before it asks for the race scene.
 */
#include "menu/CareerManager.h"

#include "career/RaceStartupScript.h"
#include "career/SoundHandler.h"
#include "core/Keys.h"
#include "core/StoredNumber.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/Text.h"
#include "services/ZbAds.h"

using engine::Log;
using engine::Prefs;

namespace {
const engine::ui::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::ui::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void CareerManager::Awake() { engine::Time::setTimeScale(1.0f); }

void CareerManager::Start() {
    // Levels count from 0, so 29 is the thirtieth and last.
    InProgressLevel = core::StoredClamped(Keys::UnlockedLevel, 0, 0, 29);
    Log::Info(
        "Setting Up The Current Unlocked Level ................................................" +
        std::to_string(InProgressLevel));
    SetPrgress();
}

void CareerManager::Update() {
    engine::ui::CircularScrollList* list = _Scroller.get();
    if (list && list->isDragEnded) {
        OnMovementEnd();
        list->isDragEnded = false;
    }
}

void CareerManager::OnEnable() { scroll_ = StartSequence(ScrollToProgress()); }

void CareerManager::OnDisable() {
    // Deactivation ends the object's sequences anyway; stopping it says this one is ours.
    if (scroll_) StopSequence(scroll_);
    scroll_ = {};
}

engine::Sequence CareerManager::ScrollToProgress() {
    co_await engine::WaitSeconds(0.1f);
    // The wait is over, so the id is dropped and OnDisable has nothing left to stop.
    // InProgressLevel is read only now, not when the map was enabled.
    scroll_ = {};
    if (engine::ui::CircularScrollList* list = _Scroller.get())
        list->SelectContentID(InProgressLevel);
}

void CareerManager::ShowOverlay(int32_t level, bool on) {
    if (level < 0 || size_t(level) >= DisabledImages.size()) return;
    if (engine::SceneObject* o = DisabledImages[size_t(level)].get()) o->SetActive(on);
}

void CareerManager::UpdateSelectButton() {
    if (engine::ui::Button* b = SelectButton.get())
        b->interactable = CurrentLevel <= InProgressLevel;
}

void CareerManager::SetPrgress() {
    for (size_t k = 0; k < ProgressText.size(); ++k) {
        engine::ui::Text* label = ProgressText[k].get();
        if (!label) continue;
        const int32_t i = int32_t(k);
        // With level 5 in progress, labels 0 to 4 read Completed, 5 In Progress and 6 upward
        // Locked. The label in progress keeps the colour it already has.
        if (i == InProgressLevel) {
            label->text = "In Progress";
        } else if (i > InProgressLevel) {
            label->text = "Locked";
            label->color = kRed;
        } else {
            label->text = "Completed";
            label->color = kGreen;
        }
    }
    ShowOverlay(CurrentLevel, false);
    UpdateSelectButton();
}

void CareerManager::OnMovementEnd() {
    engine::ui::CircularScrollList* list = _Scroller.get();
    if (!list || !list->GetCenteredContent()) return;
    const int32_t old = CurrentLevel;
    CurrentLevel = list->GetCenteredContentID();
    if (CurrentLevel == old) return;
    PlayMenuSound("CrossButtonSound");
    // Going from level 4 to 6 clears the overlay of 6 and puts it back on 4. An unchanged centre
    // has already returned above; otherwise the second call would cover the level still centred.
    ShowOverlay(CurrentLevel, false);
    ShowOverlay(old, true);
    UpdateSelectButton();
    Log::Info(std::to_string(CurrentLevel));
}

void CareerManager::SelectLevel() {
    engine::Time::setTimeScale(1.0f);
    if (ZbAds* ads = ZbAds::_ZbAds.get()) ads->ShowISAds();
    if (engine::SceneObject* loading = LoadingScreen.get()) loading->SetActive(true);
    PlayMenuSound("Button");
    Prefs::SetInt(Keys::CurrentLevel, CurrentLevel);
    const std::string scene = SceneForLevel(CurrentLevel);
    if (scene.empty()) {
        Log::Warning("MAP: level " + std::to_string(CurrentLevel) +
                     " has no race scene; nothing is loaded");
        return;
    }
    engine::SceneManager::LoadSceneAsync(scene);
}
