// Screens, the refresh and browsing of the race kit's front end.
#include "kitmenu/KXMenuManager.h"

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "platform/device/Application.h"
#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "race/SoundManager.h"

namespace Kestrix {

using engine::Prefs;

namespace {

// A panel that is not assigned is skipped without a message.
void Show(const engine::Ref<engine::SceneObject>& panel, bool on) {
    if (engine::SceneObject* p = panel.get()) p->SetActive(on);
}

template <class W>
void ShowWidget(const engine::Ref<W>& widget, bool on) {
    // Switches the widget's whole object, unlike setEnabled, which is used for the padlock and
    // cart images.
    if (W* w = widget.get()) w->gameObject().SetActive(on);
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.get()) t->text = text;
}

std::string PriceLabel(int32_t price) { return core::FormatN0(price) + " Cr"; }

}  // namespace

// The switch has no default, so a compiler can warn when a new state is left out.
const char* StateName(State s) {
    switch (s) {
        case State::Main: return "Main";
        case State::VehicleSelect: return "VehicleSelect";
        case State::TrackSelect: return "TrackSelect";
        case State::Customize: return "Customize";
        case State::Settings: return "Settings";
        case State::Loading: return "Loading";
        case State::ModeSelection: return "ModeSelection";
    }
    // Reached just for a value outside the listed enumerators, for example one made by a cast.
    return "Main";
}

// Play() stores these names as preference values, so changing a spelling, "Meduim" included,
// changes what readers of that key receive.
const char* AiDifficultyName(AiDifficulty d) {
    switch (d) {
        case AiDifficulty::Custom: return "Custom";
        case AiDifficulty::Easy: return "Easy";
        case AiDifficulty::Meduim: return "Meduim";
        case AiDifficulty::Hard: return "Hard";
    }
    return "Meduim";
}

// ---- lifecycle -----------------------------------------------------------------------------

void KXMenuManager::Awake() { LoadValues(); }

void KXMenuManager::LoadValues() {
    PlayerData::LoadCurrency();
    // Without a stored choice, the index set in the scene stays.
    if (Prefs::HasKey(Keys::SelectedVehicle)) {
        const int stored = Prefs::GetInt(Keys::SelectedVehicle, 0);
        // With three vehicles, a stored 3 or -1 is refused and vehicle 0 is shown.
        if (stored >= 0 && size_t(stored) < menuVehicles.size()) {
            vehicleIndex = stored;
        } else {
            engine::Log::Warning("KITMENU: stored SelectedVehicle " + std::to_string(stored) +
                                 " is not a showroom vehicle; showing vehicle 0");
            vehicleIndex = 0;
        }
    }
    // Comes before Start calls WireSettings, so the listeners added there do not react to the
    // values being restored.
    RestoreSettings();
    CheckForUnlockedVehiclesAndTracks();
    // Needs the offer lists and menuVehicles filled by the scene, and repaints every vehicle with
    // a valid stored choice, not just the displayed one.
    LoadCustomizations();
}

void KXMenuManager::Start() {
    state = State::Main;
    CycleVehicles();
    WireSettings();
    // Loading applies choices without selecting them, so the customisation screen starts with an
    // empty cart.
    selectedColorID = -1;
    selectedRimID = -1;
    _autoRotate = autoRotateVehicles;
}

void KXMenuManager::Update() {
    // Escape acts exactly like the back button, which on the main screen quits the application.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
    RotateVehicle();
    LerpStats();
}

// The pointer leads into menuVehicles, so changes made through it last, and it must not be kept
// across a resize of that vector.
MenuVehicle* KXMenuManager::DisplayedVehicle() {
    if (vehicleIndex < 0 || size_t(vehicleIndex) >= menuVehicles.size()) return nullptr;
    return &menuVehicles[size_t(vehicleIndex)];
}

MenuTrack* KXMenuManager::DisplayedTrack() {
    if (trackIndex < 0 || size_t(trackIndex) >= menuTracks.size()) return nullptr;
    return &menuTracks[size_t(trackIndex)];
}

void KXMenuManager::ButtonSFX() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySound("Button", true);
}

// ---- screens -------------------------------------------------------------------------------

void KXMenuManager::VehicleSelect() {
    ButtonSFX();
    state = State::VehicleSelect;
    UpdateUI();
}

void KXMenuManager::TrackSelect() {
    ButtonSFX();
    state = State::TrackSelect;
    UpdateUI();
}

void KXMenuManager::ModeSelect() {
    ButtonSFX();
    state = State::ModeSelection;
    UpdateUI();
}

void KXMenuManager::Customize() {
    ButtonSFX();
    state = State::Customize;
    // Has to precede UpdateUI, which prints "Owned" or a price from these flags; they may still
    // belong to another vehicle.
    CheckForUnlockedCustomizations();
    UpdateUI();
}

void KXMenuManager::Settings() {
    ButtonSFX();
    // The same button opens and closes the screen. previousState is written only on opening, so it
    // never holds Settings itself and closing cannot get stuck.
    if (state == State::Settings) {
        state = previousState;
    } else {
        previousState = state;
        state = State::Settings;
    }
    UpdateUI();
}

// Each case settles the new state first, then the single UpdateUI at the end draws it.
void KXMenuManager::Back() {
    ButtonSFX();
    switch (state) {
        case State::Main: engine::Application::Quit(); break;
        case State::VehicleSelect: {
            state = State::Main;
            // Browsing is dropped in favour of the stored choice: with 1 stored and 3 on show, the
            // turntable returns to 1. ChooseVehicle uses the same path, but stores its index
            // first, so the new vehicle stays.
            int chosen = Prefs::GetInt(Keys::SelectedVehicle, 0);
            if (chosen < 0 || size_t(chosen) >= menuVehicles.size()) chosen = 0;
            vehicleIndex = chosen;
            CycleVehicles();
            break;
        }
        case State::TrackSelect: state = State::Main; break;
        case State::Customize:
            // Previews are undone while vehicleIndex still names the previewed vehicle.
            RevertCustomizationChanges();
            state = State::VehicleSelect;
            break;
        case State::Settings: state = previousState; break;
        // These two screens ignore the request, so a race that is loading is not left this way.
        case State::Loading:
        case State::ModeSelection: break;
    }
    UpdateUI();
}

// ---- browsing ------------------------------------------------------------------------------

void KXMenuManager::NextArrow() {
    ButtonSFX();
    // The empty test matters for the wrap: stepping back through an empty list would otherwise
    // produce index -1.
    if (state == State::VehicleSelect && !menuVehicles.empty()) {
        prevVehicleIndex = vehicleIndex;
        // Wraps at the end: with three vehicles, index 2 gives 3 >= 3 and so 0.
        vehicleIndex = vehicleIndex + 1 >= int32_t(menuVehicles.size()) ? 0 : vehicleIndex + 1;
        CycleVehicles();
    }
    if (state == State::TrackSelect && !menuTracks.empty()) {
        trackIndex = trackIndex + 1 >= int32_t(menuTracks.size()) ? 0 : trackIndex + 1;
        CycleTracks();
    }
}

void KXMenuManager::PreviousArrow() {
    ButtonSFX();
    if (state == State::VehicleSelect && !menuVehicles.empty()) {
        prevVehicleIndex = vehicleIndex;
        // Wraps at the start: with three vehicles, index 0 gives 2.
        vehicleIndex = vehicleIndex <= 0 ? int32_t(menuVehicles.size()) - 1 : vehicleIndex - 1;
        CycleVehicles();
    }
    if (state == State::TrackSelect && !menuTracks.empty()) {
        trackIndex = trackIndex <= 0 ? int32_t(menuTracks.size()) - 1 : trackIndex - 1;
        CycleTracks();
    }
}

void KXMenuManager::CycleTracks() { UpdateUI(); }

// ---- refresh -------------------------------------------------------------------------------

void KXMenuManager::UpdateUI() {
    // The whole screen is derived from state and the current data, so callers change those first
    // and then call this. It can be repeated without side effects on the selection.
    SetText(playerCurrency, core::FormatN0(PlayerData::currency));
    if (engine::ui::Image* c = cart.get()) c->setEnabled(state == State::Customize);
    const bool browsing = state == State::VehicleSelect || state == State::TrackSelect;
    ShowWidget(nextArrow, browsing);
    ShowWidget(prevArrow, browsing);
    // The statistics stay visible while customising, since the same vehicle is still on show.
    Show(vehicleStats, state == State::VehicleSelect || state == State::Customize);
    ShowPanels(state);
    // Stays null for the main, loading and mode selection screens, which leave the title text as
    // it was.
    const char* title = nullptr;
    switch (state) {
        case State::Main:
            // Clears the price and padlock that the showroom or the track chooser may have left
            // behind.
            SetText(itemPrice, "");
            if (engine::ui::Image* l = locked.get()) l->setEnabled(false);
            break;
        case State::VehicleSelect:
            RefreshVehicle();
            title = "VEHICLE SELECT";
            break;
        case State::TrackSelect:
            RefreshTrack();
            title = "TRACK SELECT";
            break;
        case State::Customize:
            RefreshCustomize();
            title = "CUSTOMIZE";
            break;
        case State::Settings: title = "SETTINGS"; break;
        case State::Loading:
        case State::ModeSelection: break;
    }
    if (title) SetText(menuState, title);
}

void KXMenuManager::ShowPanels(State s) {
    // Mode selection switches just these two panels and leaves the others as they are.
    if (s == State::ModeSelection) {
        Show(mainPanel, false);
        // Inside the class the bare name is the panel member; the screen of the same name needs
        // State:: in front.
        Show(ModeSelection, true);
        return;
    }
    // Comparing each panel with the one state value means that at most one of these six is
    // switched on.
    Show(mainPanel, s == State::Main);
    Show(vehicleSelectPanel, s == State::VehicleSelect);
    Show(trackSelectPanel, s == State::TrackSelect);
    Show(customizePanel, s == State::Customize);
    Show(settingsPanel, s == State::Settings);
    Show(loadingPanel, s == State::Loading);
}

void KXMenuManager::RefreshVehicle() {
    const MenuVehicle* v = DisplayedVehicle();
    // With an empty showroom, the labels and buttons keep their last contents.
    if (!v) return;
    SetText(vehicleName, v->name);
    SetText(itemPrice, v->unlocked ? "" : PriceLabel(v->price));
    if (engine::ui::Image* l = locked.get()) l->setEnabled(!v->unlocked);
    // Select and customise appear for an owned vehicle, buy for a locked one, never both sets at
    // once.
    ShowWidget(selectVehicleButton, v->unlocked);
    ShowWidget(customizeButton, v->unlocked);
    ShowWidget(buyVehicleButton, !v->unlocked);
}

void KXMenuManager::RefreshTrack() {
    const MenuTrack* t = DisplayedTrack();
    if (!t) return;
    SetText(trackName, t->name);
    SetText(trackLength, t->trackLength);
    if (engine::ui::Image* img = trackImage.get(); img && !t->image.empty()) img->sprite = t->image;
    SetText(raceType, RaceTypeName(t->raceType));
    SetText(lapCount, std::to_string(t->laps));
    SetText(aiCount, std::to_string(t->aiCount));
    SetText(aiDifficulty, AiDifficultyName(t->aiDifficulty));
    SetText(itemPrice, t->unlocked ? "" : PriceLabel(t->price));
    if (engine::ui::Image* l = locked.get()) l->setEnabled(!t->unlocked);
    ShowWidget(raceButton, t->unlocked);
    ShowWidget(buyTrackButton, !t->unlocked);
    // Keyed by the scene name, not the displayed track name, so renaming a track in the menu keeps
    // its record. The time is stored as finished text.
    const std::string key = Keys::BestTime(t->sceneName);
    SetText(bestTime, Prefs::HasKey(key) ? Prefs::GetString(key) : std::string("--:--:--"));
}

void KXMenuManager::RefreshCustomize() {
    // Recomputed on each refresh, and Buy() charges this figure. A colour at 500 with an owned rim
    // makes 500 + 0 = 500, so buy is shown.
    incartCr = bodyColPrice + rimPrice;
    for (std::vector<VisualUpgrade>* list : {&bodyColors, &rims})
        for (VisualUpgrade& offer : *list)
            SetText(offer.priceText, offer.unlocked ? "Owned" : core::FormatN0(offer.price));
    Show(colorsPanel, true);
    // A total of 0 alone is not enough: with nothing selected, neither apply nor buy is shown.
    ShowWidget(apply, incartCr <= 0 && (selectedColorID >= 0 || selectedRimID >= 0));
    ShowWidget(buy, incartCr > 0);
    SetText(itemPrice, PriceLabel(incartCr));
}

}  // namespace Kestrix
