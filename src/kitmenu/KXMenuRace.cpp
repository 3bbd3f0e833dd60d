// The track chooser's race options, choosing the vehicle and launching the race.
#include <algorithm>

#include "core/Keys.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

using engine::Prefs;

void KXMenuManager::AdjustRaceType(int32_t val) {
    // The index counts from 1. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow. At 7 with seven types, +1 stays at 7.
    raceTypeIndex = std::clamp(raceTypeIndex + val, 1, std::max(1, raceTypes));
    // raceTypes can be set above 7, so the range is tested again before the cast, which yields 0
    // to 6.
    if (MenuTrack* t = DisplayedTrack(); t && raceTypeIndex >= 1 && raceTypeIndex <= 7)
        t->raceType = RaceType(raceTypeIndex - 1);
    UpdateUI();
}

void KXMenuManager::AdjustAiDifficulty(int32_t val) {
    // One-based as well: 1 to 4 become enumerator values 0 to 3, so stepping from 1 to 2 selects
    // value 1.
    aiDiffIndex = std::clamp(aiDiffIndex + val, 1, 4);
    if (MenuTrack* t = DisplayedTrack()) t->aiDifficulty = AiDifficulty(aiDiffIndex - 1);
    UpdateUI();
}

void KXMenuManager::AdjustLaps(int32_t val) {
    // Changes the track entry itself, so the setting stays with that track while browsing and
    // Play() reads it from there. One lap minus one stays at 1.
    if (MenuTrack* t = DisplayedTrack()) t->laps = std::clamp(t->laps + val, 1, 1000);
    UpdateUI();
}

void KXMenuManager::AdjustAiCount(int32_t val) {
    // Zero opponents is allowed, and a negative maxOpponents counts as zero.
    if (MenuTrack* t = DisplayedTrack())
        t->aiCount = std::clamp(t->aiCount + val, 0, std::max(0, maxOpponents));
    UpdateUI();
}

void KXMenuManager::ChooseVehicle() {
    // Must be stored before Back, which reloads the displayed index from this key.
    Prefs::SetInt(Keys::SelectedVehicle, vehicleIndex);
    Back();
}

void KXMenuManager::Play() {
    // One launch only: a second press while the race loads starts nothing.
    if (loadStarted_) return;
    const MenuTrack* t = DisplayedTrack();
    // Tested before the state changes, so the current screen stays up.
    if (!t) {
        engine::Log::Error("KITMENU: there is no track to race on");
        return;
    }
    state = State::Loading;
    UpdateUI();
    {
        // The launch keys go together, so a race never mixes this choice with the last one.
        auto launch = Prefs::BeginGroup();
        // Without a displayed vehicle, the previously stored one remains in force.
        if (const MenuVehicle* v = DisplayedVehicle())
            Prefs::SetString(Keys::PlayerVehicle, v->resourceName);
        Prefs::SetString(Keys::RaceType, RaceTypeName(t->raceType));
        Prefs::SetString(Keys::AiDifficulty, AiDifficultyName(t->aiDifficulty));
        Prefs::SetInt(Keys::Opponents, t->aiCount);
        Prefs::SetInt(Keys::Laps, t->laps);
        if (!launch.Commit())
            engine::Log::Error(
                "KITMENU: the race settings could not be saved; the race uses the ones saved "
                "before");
    }
    if (!engine::Engine::Current().FindScene(t->sceneName)) {
        // Rather than waiting in the loading screen for a scene that never comes.
        engine::Log::Error("KITMENU: the race scene \"" + t->sceneName + "\" of track " + t->name +
                           " is not part of this game; staying in the track chooser");
        // Restored before the prompt opens, so closing the prompt redraws the track chooser.
        state = State::TrackSelect;
        UpdateUI();
        if (ButtonRef ok = accept; ok) {
            Ref<KXMenuManager> self(this);
            // The accept button is shared with Buy(), whose last handler may still be
            // AcceptPrompt; left in place, it would charge for the displayed track.
            ok->onClick.RemoveAllListeners();
            ok->onClick.AddListener([self] {
                if (self) self->ClosePromptPanel();
            });
        }
        // There is nothing to decline here. Buy() sets the button's visibility again each time it
        // opens the prompt.
        if (engine::ui::Button* c = cancel.get()) c->gameObject().SetActive(false);
        CreatePromptPanel(
            "TRACK NOT AVAILABLE",
            "The track " + t->name + " cannot be loaded. Please choose another track.");
        return;
    }
    // Set after the scene has been found, so a failed attempt does not block a launch on another
    // track.
    loadStarted_ = true;
    StartSequence(LoadScene());
}

engine::Sequence KXMenuManager::LoadScene() {
    const MenuTrack* t = DisplayedTrack();
    if (!t) co_return;
    async = engine::SceneManager::LoadSceneAsync(t->sceneName);
    // A null handle ends the sequence at once.
    while (async && !async->isDone()) {
        if (engine::ui::Image* bar = loadingBar.get()) bar->setFillAmount(async->progress());
        // Hands control back until the next frame; without it the loop would spin inside a single
        // frame and the bar would never be redrawn.
        co_await engine::NextFrame();
    }
}

}  // namespace Kestrix
