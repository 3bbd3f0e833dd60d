// The settings screen: graphics quality, master volume, player name, steering mode and
// automatic acceleration, each stored as soon as it changes and restored at start.
#include <algorithm>
#include <cmath>

#include "core/Keys.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/device/QualitySettings.h"
#include "platform/store/PreferenceStore.h"
#include "race/SoundManager.h"

namespace Kestrix {

using engine::Prefs;

namespace {

// "MasterVolume" holds 0..1; anything else read or written is brought into that range.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

void KXMenuManager::RestoreSettings() {
    if (engine::ui::Slider* s = masterVolume.get())
        s->SetValue(Prefs::HasKey(Keys::MasterVolume)
                        ? ClampVolume(Prefs::GetFloat(Keys::MasterVolume, 1.0f))
                        : 1.0f);
    if (Prefs::HasKey(Keys::GraphicLevel)) SetGraphicsQuality(Prefs::GetInt(Keys::GraphicLevel, 0));
    if (engine::ui::InputField* f = playerName.get(); f && Prefs::HasKey(Keys::PlayerName))
        f->SetText(Prefs::GetString(Keys::PlayerName));
    if (engine::ui::Toggle* t = mobileAutoAcceleration.get())
        t->SetIsOn(Prefs::GetString(Keys::AutoAcceleration) == "True");
    // The steering toggles are bound to their value changes; restoring them without telling
    // those handlers keeps the stored mode as it is.
    const std::string mode = Prefs::GetString(Keys::MobileControlType);
    if (engine::ui::Toggle* t = mobileTouchSteer.get()) t->SetIsOnWithoutNotify(mode == "Touch");
    if (engine::ui::Toggle* t = mobileTiltSteer.get()) t->SetIsOnWithoutNotify(mode == "Tilt");
}

void KXMenuManager::WireSettings() {
    Ref<KXMenuManager> self(this);
    if (engine::ui::Slider* s = masterVolume.get())
        s->onValueChanged.AddListener([self](float) {
            if (self) self->SetMasterVolFromSlider();
        });
    if (engine::ui::InputField* f = playerName.get())
        f->onEndEdit.AddListener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    if (engine::ui::Dropdown* d = graphicLevel.get()) {
        d->onValueChanged.AddListener([self](int) {
            if (self) self->GetGrahicLevelFromDropdown();
        });
        d->SetValue(engine::QualitySettings::GetQualityLevel());
    }
    if (engine::ui::Toggle* t = mobileAutoAcceleration.get())
        t->onValueChanged.AddListener([self](bool) {
            if (self) self->ToggleAutoAccel();
        });
}

void KXMenuManager::SetGraphicsQuality(int level) {
    engine::QualitySettings::SetQualityLevel(level, applyExpensiveGraphicChanges);
    // The level the engine took (a stored level from a build with more levels is clamped).
    Prefs::SetInt(Keys::GraphicLevel, engine::QualitySettings::GetQualityLevel());
}

void KXMenuManager::GetGrahicLevelFromDropdown() {
    if (engine::ui::Dropdown* d = graphicLevel.get()) SetGraphicsQuality(d->value());
}

void KXMenuManager::SetMasterVolFromSlider() {
    engine::ui::Slider* s = masterVolume.get();
    if (!s) return;
    Prefs::SetFloat(Keys::MasterVolume, ClampVolume(s->value()));
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetVolume();
}

void KXMenuManager::SetPlayerNameFromInputField() {
    if (engine::ui::InputField* f = playerName.get()) Prefs::SetString(Keys::PlayerName, f->text());
}

// Both steering handlers set the pair without notifying, so neither sets off the other.
void KXMenuManager::ToggleTouchControl(bool /*b*/) {
    if (engine::ui::Toggle* t = mobileTouchSteer.get()) t->SetIsOnWithoutNotify(true);
    if (engine::ui::Toggle* t = mobileTiltSteer.get()) t->SetIsOnWithoutNotify(false);
    Prefs::SetString(Keys::MobileControlType, "Touch");
}

void KXMenuManager::ToggleTiltControl(bool /*b*/) {
    if (engine::ui::Toggle* t = mobileTouchSteer.get()) t->SetIsOnWithoutNotify(false);
    if (engine::ui::Toggle* t = mobileTiltSteer.get()) t->SetIsOnWithoutNotify(true);
    Prefs::SetString(Keys::MobileControlType, "Tilt");
}

void KXMenuManager::ToggleAutoAccel() {
    const engine::ui::Toggle* t = mobileAutoAcceleration.get();
    Prefs::SetString(Keys::AutoAcceleration, t && t->isOn() ? "True" : "False");
}

}  // namespace Kestrix
