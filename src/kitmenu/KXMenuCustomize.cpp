// Paint and rim previews, keeping them, and restoring each vehicle's applied choice.
#include "core/Keys.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

using engine::Prefs;

namespace {

// Colours and rims differ only in their list, the material they go on, the working fields of
// the screen, the keys and the message.
struct OfferKind {
    // Inserted into the log texts of Keep and Misconfigured; LoadCustomizations passes its own
    // word instead.
    const char* what;  // "color" or "rim", as the messages say
    // Pointers to members rather than to objects, so the two constant tables below serve whichever
    // manager is passed in.
    std::vector<VisualUpgrade> KXMenuManager::*offers;
    engine::MaterialRef MenuVehicle::*material;
    // Texture the material wore before the first preview; null means no preview is waiting to be
    // undone.
    engine::TextureRef KXMenuManager::*lastTex;
    // Position in the offer list, not the offer's ID; -1 means nothing is chosen.
    int32_t KXMenuManager::*selected;
    // Share of the cart total that this kind adds; 0 for an offer already owned.
    int32_t KXMenuManager::*price;
    // Built from the offer's ID and the vehicle's name, so ownership is held per vehicle and does
    // not depend on list order.
    std::string (*ownedKey)(int, std::string_view);
    // Its value is a list position, so reordering a list changes which offer a stored choice
    // points to.
    std::string (*currentKey)(std::string_view);
};
// The entries follow the field order of OfferKind. The selected and price entries have the same
// type, so swapping them would still compile.
const OfferKind kColour{"color",
                        &KXMenuManager::bodyColors,
                        &MenuVehicle::vehicleBody,
                        &KXMenuManager::lastColTex,
                        &KXMenuManager::selectedColorID,
                        &KXMenuManager::bodyColPrice,
                        &Keys::BodyColor,
                        &Keys::CurrentBodyColor};
const OfferKind kRim{"rim",
                     &KXMenuManager::rims,
                     &MenuVehicle::VehicleRims,
                     &KXMenuManager::lastRimTex,
                     &KXMenuManager::selectedRimID,
                     &KXMenuManager::rimPrice,
                     &Keys::VehicleRim,
                     &Keys::CurrentRim};

std::string Misconfigured(const OfferKind& kind, int index) {
    return std::string("You haven't properly configured ") + kind.what +
           " customizations for this vehicle! Ensure you have assigned a material for your vehicle "
           "and the index [" +
           std::to_string(index) + "] of this customization exists or isn't null.";
}

// The offer's texture for vehicle v; null when the entry is missing or empty.
engine::TextureRef TextureFor(const VisualUpgrade& offer, int32_t v) {
    // An offer's texture list can be shorter than the showroom: with two textures, vehicle 2 gets
    // null instead of an out-of-range read.
    if (v < 0 || size_t(v) >= offer.visualUpgrade.size()) return nullptr;
    return offer.visualUpgrade[size_t(v)].texture;
}

// With three entries, 0 to 2 pass, while 3 and the "nothing chosen" value -1 fail.
bool InList(int32_t index, size_t size) { return index >= 0 && size_t(index) < size; }

// A preview of the offer with ID `id` on the displayed vehicle; false when it has no material.
bool Preview(KXMenuManager& m, const OfferKind& kind, int32_t id) {
    const MenuVehicle* v = m.DisplayedVehicle();
    if (!v || !(v->*kind.material)) return false;
    engine::Material& material = *(v->*kind.material);
    // Recorded on the first preview alone. Recording again on a second one would save the
    // previewed texture, and a revert would then bring back the preview.
    if (!(m.*kind.lastTex)) m.*kind.lastTex = material.mainTexture;
    const std::vector<VisualUpgrade>& offers = m.*kind.offers;
    for (size_t i = 0; i < offers.size(); ++i) {
        // The search runs on after a match, so the last of several offers sharing an ID wins. An
        // unknown ID leaves the selection and price as they were.
        if (offers[i].ID != id) continue;
        m.*kind.selected = int32_t(i);
        // An owned offer costs nothing, which lets RefreshCustomize show the apply button instead
        // of the buy button.
        m.*kind.price = offers[i].unlocked ? 0 : offers[i].price;
        if (engine::TextureRef tex = TextureFor(offers[i], m.vehicleIndex))
            material.mainTexture = tex;
        else engine::Log::Warning(Misconfigured(kind, int(i)));
    }
    return true;
}

// Makes offer `index` the applied one of vehicle `v`: owned, stored, on the material.
void Keep(KXMenuManager& m, const OfferKind& kind, int32_t index, int32_t v) {
    std::vector<VisualUpgrade>& offers = m.*kind.offers;
    // Both indices are checked before anything changes, because the public Apply methods pass
    // their arguments straight through.
    if (!InList(index, offers.size()) || !InList(v, m.menuVehicles.size())) {
        engine::Log::Warning(std::string("KITMENU: ") + kind.what + " " + std::to_string(index) +
                             " for vehicle " + std::to_string(v) + " is not in the lists; ignored");
        return;
    }
    VisualUpgrade& offer = offers[size_t(index)];
    MenuVehicle& vehicle = m.menuVehicles[size_t(v)];
    // The flag sits on the offer and is shared by all vehicles. After LoadCustomizations has
    // walked the showroom it may reflect any of them, so Customize() recomputes it for the
    // displayed one.
    offer.unlocked = true;
    const std::string owned = kind.ownedKey(offer.ID, vehicle.name);
    // LoadCustomizations comes through here for each restored choice, so a key that exists is not
    // written again.
    if (!Prefs::HasKey(owned)) Prefs::SetInt(owned, 1);
    Prefs::SetInt(kind.currentKey(vehicle.name), index);
    // Looked up for the target vehicle, which during loading need not be the displayed one.
    engine::TextureRef tex = TextureFor(offer, v);
    if (tex && vehicle.*kind.material) (vehicle.*kind.material)->mainTexture = tex;
    else engine::Log::Error(Misconfigured(kind, index));
    // The new texture is now the applied one. Forgetting the earlier texture keeps a following
    // revert, such as the one in Back, from undoing it.
    m.*kind.lastTex = nullptr;
}

}  // namespace

// Takes an offer's ID, whereas ApplyColorCustomization takes a list position; Preview translates
// one into the other.
void KXMenuManager::SelectColor(int32_t c) {
    ButtonSFX();
    if (Preview(*this, kColour, c)) UpdateUI();
}

// Leaves a colour preview untouched, so a colour and a rim can be in the cart together.
void KXMenuManager::SelectRim(int32_t r) {
    ButtonSFX();
    if (Preview(*this, kRim, r)) UpdateUI();
}

// Takes no payment: ownership and choice are stored at once, so charging is up to the caller, as
// in BuyCart.
void KXMenuManager::ApplyColorCustomization(int32_t bodyCol, int32_t tovehicleIndex) {
    Keep(*this, kColour, bodyCol, tovehicleIndex);
}

void KXMenuManager::ApplyRimCustomization(int32_t rimIndex, int32_t tovehicleIndex) {
    Keep(*this, kRim, rimIndex, tovehicleIndex);
}

// Applying has to come before Back, because leaving the customisation screen reverts whatever is
// still a preview and resets both selections.
void KXMenuManager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    Back();
}

void KXMenuManager::RevertCustomizationChanges() {
    // The textures go back on the displayed vehicle, so this must run before vehicleIndex moves to
    // another one.
    if (const MenuVehicle* v = DisplayedVehicle()) {
        if (lastColTex && v->vehicleBody) v->vehicleBody->mainTexture = lastColTex;
        if (lastRimTex && v->VehicleRims) v->VehicleRims->mainTexture = lastRimTex;
    }
    // Selections, saved textures and prices are cleared together, which makes a second call in a
    // row harmless.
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
        // A vehicle that was never customised has no key and is skipped without a warning.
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
        // Goes through the same path as a fresh choice, so an offer stored as applied is also
        // marked as owned.
        if (colour >= 0) ApplyColorCustomization(colour, int32_t(v));
        const int32_t rim = stored(kRim.currentKey(name), rims.size(), name, "rim");
        if (rim >= 0) ApplyRimCustomization(rim, int32_t(v));
    }
}

void KXMenuManager::CheckForUnlockedCustomizations() {
    const MenuVehicle* v = DisplayedVehicle();
    // Without a displayed vehicle every offer counts as locked.
    for (VisualUpgrade& offer : bodyColors)
        offer.unlocked = v && Prefs::GetInt(kColour.ownedKey(offer.ID, v->name), 0) == 1;
    for (VisualUpgrade& offer : rims)
        offer.unlocked = v && Prefs::GetInt(kRim.ownedKey(offer.ID, v->name), 0) == 1;
}

}  // namespace Kestrix
