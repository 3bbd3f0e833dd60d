// The free-ride showroom: five bikes shown one at a time with their lock state, the purchase of
// the second bike, three upgrade levels per bike, and the choice of the bike to ride.
#include <string>

#include "core/Keys.h"
#include "menu/UIManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace {

using engine::SceneObject;

// Gives null for an index out of range as well as for an empty slot. The helpers below accept
// null, so callers can loop over all bikes without checking how long a list is.
SceneObject* At(const UIManager::ObjectList& list, int index) {
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)].get();
}

void SetShown(SceneObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void SetShown(const UIManager::ObjectRef& obj, bool shown) { SetShown(obj.get(), shown); }

bool IsShown(const SceneObject* obj) { return obj && obj->activeSelf(); }

bool Tagged(const SceneObject* obj, const char* tag) { return obj && obj->CompareTag(tag); }

void SetText(const UIManager::TextRef& label, const std::string& text) {
    if (engine::ui::Text* t = label.get()) t->text = text;
}

}  // namespace

// Bikes count from 1 here. The rows returned are the ones ConfirmUpgradeBike lights and ShowBike
// restores. Any other number gets a shared empty list, static so that the returned reference
// outlives the call.
const UIManager::ObjectList& UIManager::GarageEntries(int bike) const {
    static const ObjectList none;
    switch (bike) {
        case 1: return Bike1UpgradeStatsGarage;
        case 2: return Bike2UpgradeStatsGarage;
        case 3: return Bike3UpgradeStatsGarage;
        case 4: return Bike4UpgradeStatsGarage;
        case 5: return Bike5UpgradeStatsGarage;
        default: return none;
    }
}

// Same numbering as GarageEntries, but these rows are the ones UpgradeBike shows before an upgrade
// is confirmed.
const UIManager::ObjectList& UIManager::PreviewEntries(int bike) const {
    static const ObjectList none;
    switch (bike) {
        case 1: return Bike1UpgradeStats;
        case 2: return Bike2UpgradeStats;
        case 3: return Bike3UpgradeStats;
        case 4: return Bike4UpgradeStats;
        case 5: return Bike5UpgradeStats;
        default: return none;
    }
}

int UIManager::LevelCount(int bike) const {
    return bike >= 1 && bike <= kBikeCount ? levelCount_[size_t(bike - 1)] : 0;
}

bool UIManager::OnShow(int bike) const {
    return bike >= 1 && bike <= kBikeCount && onShow_[size_t(bike - 1)];
}

// 0 means no bike is on show, which callers use as false. ShowBike sets one flag and clears the
// rest, so the first hit is the only one.
int UIManager::BikeOnShow() const {
    for (int i = 1; i <= kBikeCount; ++i)
        if (onShow_[size_t(i - 1)]) return i;
    return 0;
}

void UIManager::ShowBike1() { ShowBike(1, "Bike1"); }
void UIManager::ShowBike2() { ShowBike(2, "Bike2"); }
void UIManager::ShowBike3() { ShowBike(3, "Bike3"); }
void UIManager::ShowBike4() { ShowBike(4, "Bike4"); }
void UIManager::ShowBike5() { ShowBike(5, "Bike5"); }

// Switches the whole showroom to one bike: model, texts, buttons, the onShow_ flags that the
// purchase and upgrade methods read, and last the stats rows. The bike number counts from 1, while
// own is its place in the lists.
void UIManager::ShowBike(int bike, const char* name) {
    const int own = bike - 1;
    for (int k = 0; k < kBikeCount; ++k) SetShown(At(Bikes, k), k == own);
    SetText(BikeNameText, name);
    SetText(BikeStatusText, Tagged(At(BikesImages, own), "LOCK") ? "Lock" : "UnLock");
    for (int k = 0; k < kBikeCount; ++k)
        if (k != own) SetShown(At(BikesStats, k), false);
    CheckForLock(own, BikesImages);
    for (int k = 0; k < kBikeCount; ++k) onShow_[size_t(k)] = k == own;
    Say("");

    // Rows of the other bikes are only hidden and keep their "Active" tag. That tag is how a
    // bike's reached level is found again when it comes back on show.
    const ObjectList& mine = GarageEntries(bike);
    for (int entry = 0; entry < kUpgradeLevels; ++entry) {
        for (int other = 1; other <= kBikeCount; ++other) {
            if (other == bike) continue;
            SceneObject* e = At(GarageEntries(other), entry);
            if (IsShown(e)) {
                e->SetActive(false);
                engine::Log::Info("loop running");
            }
        }
        if (SceneObject* e = At(mine, entry); Tagged(e, "Active")) e->SetActive(true);
    }
    // The base stats appear only while no garage row is tagged "Active". For an upgraded bike they
    // were hidden by ConfirmUpgradeBike at level 1 and stay so.
    bool upgraded = false;
    for (int entry = 0; entry < kUpgradeLevels; ++entry)
        upgraded = upgraded || Tagged(At(mine, entry), "Active");
    if (upgraded) {
        engine::Log::Info("Active upgrade");
    } else {
        SetShown(At(BikesStats, own), true);
        engine::Log::Info("Not Active upgrade");
    }
}

// Sets the three buttons from the picture's tag. A missing picture or another tag leaves them
// unchanged. The index counts from 0, hence the + 1 where the level is looked up.
void UIManager::CheckForLock(int index, const ObjectList& Array) {
    const SceneObject* picture = At(Array, index);
    if (Tagged(picture, "UNLOCK")) {
        engine::Log::Info("BikeSelection UNLOCK");
        SetShown(PurchaseButton, false);
        // The upgrade button follows the count of the bike whose picture this is.
        SetShown(UpgradeButton, LevelCount(index + 1) < 2);
        SetShown(SelectButton, true);
    } else if (Tagged(picture, "LOCK")) {
        engine::Log::Info("BikeSelection LOCK");
        SetShown(PurchaseButton, true);
        SetShown(UpgradeButton, false);
        SetShown(SelectButton, false);
    }
    engine::Log::Info("BikeSelection called");
}

// Only the second bike can be bought, and only while it is on show. Both refusals return before
// any coins, tag or price change.
void UIManager::PurchaseBike() {
    if (!OnShow(2)) {
        if (const int shown = BikeOnShow())
            Say("Bike" + std::to_string(shown) + " is not for sale");
        return;
    }
    if (coins_ < bikePurchasePrice) {
        Say("Not enough coins: Bike2 costs " + std::to_string(bikePurchasePrice));
        return;
    }
    // Ownership is held in this tag, which ShowBike and CheckForLock read; nothing is written to
    // the preference store here.
    if (SceneObject* picture = At(BikesImages, 1)) picture->setTag("UNLOCK");
    // Coins are taken before the price goes up, so a price of 200 charges 200 and leaves 300 for
    // the next time.
    SetCoins(coins_ - bikePurchasePrice);
    bikePurchasePrice += 100;
    engine::Log::Info("Bike2Purchase");
    SetShown(UpgradeButton, true);
    SetShown(PurchaseButtonBike, false);
    SetShown(SelectButton, true);
    Say("Bike2 is yours for this visit");
}

// Previews the next level of the bike on show. It changes neither the level count nor the coins;
// ConfirmUpgradeBike does that.
void UIManager::UpgradeBike() {
    const int shown = BikeOnShow();
    if (shown && LevelCount(shown) >= 2) SetShown(UpgradeButton, false);
    for (int bike = 1; bike <= kBikeCount; ++bike) {
        if (!OnShow(bike)) continue;
        const int c = LevelCount(bike);
        const ObjectList& preview = PreviewEntries(bike);
        std::string message = "Complete Upgrade";
        // The count is also the index of the next row. At level 1, row 0 is hidden and row 1
        // shown; at level 0 there is no earlier row to hide.
        if (c < kUpgradeLevels) {
            if (c > 0) SetShown(At(preview, c - 1), false);
            if (SceneObject* next = At(preview, c)) {
                next->SetActive(true);
                next->setTag("Active");
            }
            for (int k = 0; k < kBikeCount; ++k) SetShown(At(UpgradePanelModel, k), k == bike - 1);
            message = "Level Upgrade";
        }
        engine::Log::Info(message);
        for (int entry = 0; entry < kUpgradeLevels; ++entry)
            for (int other = 1; other <= kBikeCount; ++other)
                if (other != bike)
                    if (SceneObject* e = At(PreviewEntries(other), entry); IsShown(e))
                        e->SetActive(false);
    }
}

// Commits one upgrade for the bike on show: checks, then the count, the garage rows and, for the
// first bike, the payment. With no bike on show it does nothing.
void UIManager::ConfirmUpgradeBike() {
    for (int bike = 1; bike <= kBikeCount; ++bike) {
        if (!OnShow(bike)) continue;
        // A reference, so the increment below changes the stored level that LevelCount reports.
        int& count = levelCount_[size_t(bike - 1)];
        if (count >= kUpgradeLevels) {
            engine::Log::Info("Complete Upgrade");
            Say("Bike" + std::to_string(bike) + " is fully upgraded");
            continue;
        }
        // Only the first bike's upgrades are paid for, at a price that rises each time.
        const bool paid = bike == 1;
        // Tested before the count is raised, so a refused upgrade leaves level, rows and coins
        // alone.
        if (paid && coins_ < upgradePrice_) {
            Say("Not enough coins: the upgrade costs " + std::to_string(upgradePrice_));
            continue;
        }
        const int n = ++count;
        // The first upgrade replaces the base stats with a garage row.
        if (n == 1) SetShown(At(BikesStats, bike - 1), false);
        int& oldest = oldestEntry_[size_t(bike - 1)];
        if (oldest == kUpgradeLevels) oldest = 0;
        engine::Log::Info("bike" + std::to_string(bike) + "levelCount:" + std::to_string(n));
        const ObjectList& entries = GarageEntries(bike);
        if (SceneObject* e = At(entries, n - 1)) {
            e->SetActive(true);
            e->setTag("Active");
        }
        // The old price is charged before it rises, and the label then shows the cost of the next
        // upgrade. With a price of 50 and an addition of 25, this one costs 50 and the label reads
        // 75.
        if (paid) {
            SetCoins(coins_ - upgradePrice_);
            upgradePrice_ += AdditionAfterUpgrade;
            SetText(UpgradeText, std::to_string(upgradePrice_));
        }
        // Retires the previous row so that one stays lit. With oldest starting at 0, level 2
        // lights row 1 and clears row 0, then level 3 lights row 2 and clears row 1. The
        // "Inactive" tag keeps ShowBike from lighting a retired row again.
        if (n > 1) {
            if (SceneObject* e = At(entries, oldest)) {
                e->setTag("Inactive");
                e->SetActive(false);
            }
            ++oldest;
        }
        Say("Bike" + std::to_string(bike) + " upgraded to level " + std::to_string(n));
    }
}

// Stores the choice as an index from 0, taken from which model is visible and not from onShow_.
// Only the first two models are looked at; when neither is visible, 0 is stored.
void UIManager::BikeSelection() {
    bool stored = false;
    for (int index = 0; index < 2; ++index) {
        if (IsShown(At(Bikes, index))) {
            engine::Prefs::SetInt(Keys::selectedBike, index);
            stored = true;
        }
    }
    if (!stored) engine::Prefs::SetInt(Keys::selectedBike, 0);
}
