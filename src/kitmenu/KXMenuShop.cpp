// Buying vehicles, tracks and the customisation cart with the kit wallet, and the shared
// confirmation prompt.
#include "core/Keys.h"
#include "core/PlayerData.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace Kestrix {

using engine::Prefs;

namespace {

// The two messages for one kind of purchase; Buy() shows one of them depending on the balance.
struct PromptTexts {
    const char* shortfall;
    const char* payable;
};

// Replaces every handler of the button's click (the scene's too) with exactly one.
void Rewire(engine::ui::Button& button, std::function<void()> handler) {
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener(std::move(handler));
}

}  // namespace

// Takes no money itself: it finds the price for the current screen, wires the prompt's buttons and
// opens it. Payment happens in AcceptPrompt.
void KXMenuManager::Buy() {
    ButtonSFX();
    int32_t price = 0;
    PromptTexts texts{};
    if (state == State::VehicleSelect) {
        const MenuVehicle* v = DisplayedVehicle();
        if (!v) return;
        price = v->price;
        texts = {"You do not have enough currency to buy this vehicle",
                 "Do you really want to purchase this vehicle?"};
    } else if (state == State::TrackSelect) {
        const MenuTrack* t = DisplayedTrack();
        if (!t) return;
        price = t->price;
        texts = {"You do not have enough currency to buy this track",
                 "Do you really want to purchase this track?"};
    } else if (state == State::Customize) {
        // The total worked out by the last RefreshCustomize, so it matches the figure on screen.
        price = incartCr;
        texts = {"You do not have enough currency to make this purchase",
                 "Do you really want to make this purchase?"};
    } else {
        return;
    }
    // An exact balance is enough: 500 against a price of 500 is no shortfall.
    const bool shortfall = PlayerData::currency < price;
    // The handlers outlive this call, so they hold a Ref and test it when clicked.
    Ref<KXMenuManager> self(this);
    auto close = [self] {
        if (self) self->ClosePromptPanel();
    };
    if (engine::ui::Button* ok = accept.get()) {
        // With too little money, accept merely closes the prompt. This is where the balance is
        // checked; PayAndOwn and BuyCart deduct without testing it again.
        if (shortfall) Rewire(*ok, close);
        else
            Rewire(*ok, [self] {
                if (self) self->AcceptPrompt();
            });
    }
    if (engine::ui::Button* no = cancel.get()) {
        // Set in both directions, because an earlier shortfall or an unavailable track may have
        // hidden the button.
        no->gameObject().SetActive(!shortfall);
        if (!shortfall) Rewire(*no, close);
    }
    if (shortfall) CreatePromptPanel("NOT ENOUGH CURRENCY", texts.shortfall);
    else CreatePromptPanel("CONFIRM ACTION", texts.payable);
}

// Fills in and shows the panel but leaves the buttons alone, so callers wire them beforehand.
void KXMenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    if (engine::ui::Text* t = promptTitle.get()) t->text = title;
    if (engine::ui::Text* t = promptText.get()) t->text = prompt;
    if (engine::SceneObject* p = promptPanel.get()) p->SetActive(true);
}

// Paying and taking ownership commit together: if the store cannot keep both, neither happens
// and the balance shown is the one before.
void KXMenuManager::PayAndOwn(int32_t price, const std::string& itemName, bool& unlocked) {
    const int32_t before = PlayerData::currency;
    // Opened ahead of the deduction so that the payment and the ownership key fall into the same
    // group.
    auto group = Prefs::BeginGroup();
    PlayerData::DeductCurrency(price);
    // A reference to the item's own flag, so the refresh in AcceptPrompt already shows it as
    // owned.
    unlocked = true;
    Prefs::SetInt(Keys::Unlocked(itemName), 1);
    if (group.Commit()) return;
    // A failed commit does not touch the values in memory, so balance and flag are put back by
    // hand.
    PlayerData::currency = before;
    unlocked = false;
    engine::Log::Error("KITMENU: the purchase of " + itemName +
                       " could not be saved; no coins were taken");
}

void KXMenuManager::BuyCart() {
    const int32_t before = PlayerData::currency;
    // Copied up front because applying an offer clears the saved textures, and a failed purchase
    // needs them again.
    const engine::TextureRef colourBefore = lastColTex, rimBefore = lastRimTex;
    std::vector<bool> colourOwned, rimOwned;
    // Ownership is remembered by list position, which works because neither list changes size
    // before the restore.
    for (const VisualUpgrade& o : bodyColors) colourOwned.push_back(o.unlocked);
    for (const VisualUpgrade& o : rims) rimOwned.push_back(o.unlocked);
    {
        auto group = Prefs::BeginGroup();
        // Charged once for colour and rim together; an offer already owned added 0 to the total.
        PlayerData::DeductCurrency(incartCr);
        // Applied before the commit so that their preference writes belong to the same group as
        // the payment.
        if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
        if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
        if (!group.Commit()) {
            // Nothing bought: the balance, the ownership and (through the revert in Back) the
            // paint from before the previews come back.
            PlayerData::currency = before;
            for (size_t k = 0; k < bodyColors.size(); ++k) bodyColors[k].unlocked = colourOwned[k];
            for (size_t k = 0; k < rims.size(); ++k) rims[k].unlocked = rimOwned[k];
            // Gives the revert something to put back; left null, the unpaid texture would stay on
            // the vehicle.
            lastColTex = colourBefore;
            lastRimTex = rimBefore;
            engine::Log::Error(
                "KITMENU: the customisation could not be saved; no coins were taken");
        }
    }
    // After a successful purchase the saved textures are null, so the revert in Back just empties
    // the cart and the selections.
    Back();
}

void KXMenuManager::AcceptPrompt() {
    switch (state) {
        // BuyCart moves the state on to the showroom, but the switch has already chosen its case,
        // so no vehicle is bought as well.
        case State::Customize: BuyCart(); break;
        case State::TrackSelect:
            if (MenuTrack* t = DisplayedTrack()) PayAndOwn(t->price, t->name, t->unlocked);
            break;
        case State::VehicleSelect:
            if (MenuVehicle* v = DisplayedVehicle()) PayAndOwn(v->price, v->name, v->unlocked);
            break;
        default: break;
    }
    UpdateUI();
    // The prompt closes whether or not the purchase could be saved; a failure is reported in the
    // log.
    ClosePromptPanel();
}

void KXMenuManager::ClosePromptPanel() {
    if (engine::SceneObject* p = promptPanel.get()) p->SetActive(false);
    // Declining a cart purchase therefore also drops the previews, while the customisation screen
    // stays open. After BuyCart this finds nothing left to undo.
    RevertCustomizationChanges();
    UpdateUI();
}

void KXMenuManager::CheckForUnlockedVehiclesAndTracks() {
    auto restore = [](const std::string& name, bool& unlocked) {
        const std::string key = Keys::Unlocked(name);
        // An item unlocked in the scene is written to the store once, so it stays owned even if
        // the scene later ships it locked.
        if (unlocked && Prefs::GetInt(key, 0) != 1) Prefs::SetInt(key, 1);
        // From here the store decides: a locked item with a stored 1 becomes unlocked, and one
        // without a key stays locked.
        unlocked = Prefs::GetInt(key, 0) == 1;
    };
    for (MenuVehicle& v : menuVehicles) restore(v.name, v.unlocked);
    for (MenuTrack& t : menuTracks) restore(t.name, t.unlocked);
}

}  // namespace Kestrix
