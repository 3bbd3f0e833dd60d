// Paint and rim previews, keeping them, and restoring each vehicle's applied choice.
#include "core/Keys.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

using engine::Prefs;

namespace {

// The two kinds of offer differ only in their list, material, keys and message.
struct OfferKind {
    const char* what;  // "color" or "rim", as the messages say
    std::string (*ownedKey)(int, std::string_view);
    std::string (*currentKey)(std::string_view);
};
const OfferKind kColour{"color", &Keys::BodyColor, &Keys::CurrentBodyColor};
const OfferKind kRim{"rim", &Keys::VehicleRim, &Keys::CurrentRim};

std::string Misconfigured(const OfferKind& kind, int index) {
    return std::string("You haven't properly configured ") + kind.what +
           " customizations for this vehicle! Ensure you have assigned a material for your vehicle "
           "and the index [" +
           std::to_string(index) + "] of this customization exists or isn't null.";
}

// The offer's texture for vehicle v; null when the entry is missing or empty.
engine::TextureRef TextureFor(const VisualUpgrade& offer, int32_t v) {
    if (v < 0 || size_t(v) >= offer.visualUpgrade.size()) return nullptr;
    return offer.visualUpgrade[size_t(v)].texture;
}

bool InList(int32_t index, size_t size) { return index >= 0 && size_t(index) < size; }

}  // namespace

void KXMenuManager::SelectColor(int32_t c) {
    ButtonSFX();
    const MenuVehicle* v = DisplayedVehicle();
    if (!v || !v->vehicleBody) return;
    if (!lastColTex) lastColTex = v->vehicleBody->mainTexture;
    for (size_t i = 0; i < bodyColors.size(); ++i) {
        const VisualUpgrade& offer = bodyColors[i];
        if (offer.ID != c) continue;
        selectedColorID = int32_t(i);
        bodyColPrice = offer.unlocked ? 0 : offer.price;
        if (engine::TextureRef tex = TextureFor(offer, vehicleIndex)) v->vehicleBody->mainTexture = tex;
        else engine::Log::Warning(Misconfigured(kColour, int(i)));
    }
    UpdateUI();
}

void KXMenuManager::SelectRim(int32_t r) {
    ButtonSFX();
    const MenuVehicle* v = DisplayedVehicle();
    if (!v || !v->VehicleRims) return;
    if (!lastRimTex) lastRimTex = v->VehicleRims->mainTexture;
    for (size_t i = 0; i < rims.size(); ++i) {
        const VisualUpgrade& offer = rims[i];
        if (offer.ID != r) continue;
        selectedRimID = int32_t(i);
        rimPrice = offer.unlocked ? 0 : offer.price;
        if (engine::TextureRef tex = TextureFor(offer, vehicleIndex)) v->VehicleRims->mainTexture = tex;
        else engine::Log::Warning(Misconfigured(kRim, int(i)));
    }
    UpdateUI();
}

void KXMenuManager::ApplyColorCustomization(int32_t bodyCol, int32_t tovehicleIndex) {
    if (!InList(bodyCol, bodyColors.size()) || !InList(tovehicleIndex, menuVehicles.size())) {
        engine::Log::Warning("KITMENU: colour " + std::to_string(bodyCol) + " for vehicle " +
                             std::to_string(tovehicleIndex) + " is not in the lists; ignored");
        return;
    }
    VisualUpgrade& offer = bodyColors[size_t(bodyCol)];
    MenuVehicle& v = menuVehicles[size_t(tovehicleIndex)];
    offer.unlocked = true;
    const std::string owned = kColour.ownedKey(offer.ID, v.name);
    if (!Prefs::HasKey(owned)) Prefs::SetInt(owned, 1);
    Prefs::SetInt(kColour.currentKey(v.name), bodyCol);
    engine::TextureRef tex = TextureFor(offer, tovehicleIndex);
    if (tex && v.vehicleBody) v.vehicleBody->mainTexture = tex;
    else engine::Log::Error(Misconfigured(kColour, bodyCol));
    lastColTex = nullptr;
}

void KXMenuManager::ApplyRimCustomization(int32_t rimIndex, int32_t tovehicleIndex) {
    if (!InList(rimIndex, rims.size()) || !InList(tovehicleIndex, menuVehicles.size())) {
        engine::Log::Warning("KITMENU: rim " + std::to_string(rimIndex) + " for vehicle " +
                             std::to_string(tovehicleIndex) + " is not in the lists; ignored");
        return;
    }
    VisualUpgrade& offer = rims[size_t(rimIndex)];
    MenuVehicle& v = menuVehicles[size_t(tovehicleIndex)];
    offer.unlocked = true;
    const std::string owned = kRim.ownedKey(offer.ID, v.name);
    if (!Prefs::HasKey(owned)) Prefs::SetInt(owned, 1);
    Prefs::SetInt(kRim.currentKey(v.name), rimIndex);
    engine::TextureRef tex = TextureFor(offer, tovehicleIndex);
    if (tex && v.VehicleRims) v.VehicleRims->mainTexture = tex;
    else engine::Log::Error(Misconfigured(kRim, rimIndex));
    lastRimTex = nullptr;
}

void KXMenuManager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    Back();
}

void KXMenuManager::RevertCustomizationChanges() {
    if (const MenuVehicle* v = DisplayedVehicle()) {
        if (lastColTex && v->vehicleBody) v->vehicleBody->mainTexture = lastColTex;
        if (lastRimTex && v->VehicleRims) v->VehicleRims->mainTexture = lastRimTex;
    }
    selectedColorID = -1;
    selectedRimID = -1;
    lastColTex = nullptr;
    lastRimTex = nullptr;
    incartCr = 0;
    bodyColPrice = 0;
    rimPrice = 0;
}

void KXMenuManager::LoadCustomizations() {
    // A stored position that is not in today's list (the list was shortened) is left alone.
    auto stored = [](const std::string& key, size_t size, const std::string& vehicle,
                     const char* what) -> int32_t {
        if (!Prefs::HasKey(key)) return -1;
        const int32_t index = Prefs::GetInt(key, -1);
        if (InList(index, size)) return index;
        engine::Log::Warning("KITMENU: stored " + std::string(what) + " " + std::to_string(index) +
                             " of " + vehicle + " is not in the list; keeping the paint it has");
        return -1;
    };
    for (size_t v = 0; v < menuVehicles.size(); ++v) {
        const std::string& name = menuVehicles[v].name;
        const int32_t colour = stored(kColour.currentKey(name), bodyColors.size(), name, "colour");
        if (colour >= 0) ApplyColorCustomization(colour, int32_t(v));
        const int32_t rim = stored(kRim.currentKey(name), rims.size(), name, "rim");
        if (rim >= 0) ApplyRimCustomization(rim, int32_t(v));
    }
}

void KXMenuManager::CheckForUnlockedCustomizations() {
    const MenuVehicle* v = DisplayedVehicle();
    for (VisualUpgrade& offer : bodyColors)
        offer.unlocked = v && Prefs::GetInt(kColour.ownedKey(offer.ID, v->name), 0) == 1;
    for (VisualUpgrade& offer : rims)
        offer.unlocked = v && Prefs::GetInt(kRim.ownedKey(offer.ID, v->name), 0) == 1;
}

}  // namespace Kestrix
