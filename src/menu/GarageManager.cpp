/*
 * Shows, unlocks, selects and upgrades the bikes of a garage. Start loads the stored stats, levels
 * and lock states over the scene's values, and from then on currentBike decides which bike the
 * other methods act on. The four upgradable stats share one path: a table row names the fields,
 * keys and controls of a stat, and Upgrade works through the row it is given. Purchases change
 * memory and store together and put the memory back when the commit fails. Looking at a bike does
 * not choose it; SelectBike does that by storing it.
 */
#include "menu/GarageManager.h"

#include <algorithm>
#include <limits>

#include "career/SoundHandler.h"
#include "core/Keys.h"
#include "core/Saturating.h"
#include "core/StoredNumber.h"
#include "menu/PlayerProfileHandler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsEventsFirebase.h"

using engine::Log;
using engine::Prefs;
using engine::Ref;

// Holds pointers to members rather than values, so one row serves whichever bike is current:
// b.*s.level reads the level of bike b. The pointers in a row must belong to the same stat, or an
// upgrade would charge for one and raise another.
struct GarageManager::Stat {
    const char* name;
    int32_t BikeAttributes::*level;
    int32_t BikeAttributes::*value;
    int32_t BikeAttributes::*cap;
    int32_t step;
    std::string (*levelKey)(int);
    std::string (*valueKey)(int);
    Ref<engine::ui::Text> GarageManager::*priceLabel;
    Ref<engine::ui::Slider> GarageManager::*bar;
    Ref<engine::ui::Button> GarageManager::*button;
};

namespace {

// In the order the upgrade panel lists them.
const GarageManager::Stat kStats[] = {
    {"speed", &BikeAttributes::SpeedLevel, &BikeAttributes::SpeedValue, &BikeAttributes::MaxSpeed,
     3, Keys::SpeedLevel, Keys::Speed, &GarageManager::SpeedPriceText, &GarageManager::speedBar,
     &GarageManager::SpeedUpgradeButton},
    {"braking", &BikeAttributes::BreakingLevel, &BikeAttributes::BreakingValue,
     &BikeAttributes::MaxBreaking, 2, Keys::BreakingLevel, Keys::Breaking,
     &GarageManager::breakingpriceText, &GarageManager::breakingBar,
     &GarageManager::BrakingUpgrade},
    {"handling", &BikeAttributes::handlingLevel, &BikeAttributes::HandlingValue,
     &BikeAttributes::MaxHandling, 2, Keys::HandlingLevel, Keys::Handling,
     &GarageManager::HandlingPriceText, &GarageManager::handlingBar,
     &GarageManager::handlingUpgrade},
    {"torque", &BikeAttributes::TorqueLevel, &BikeAttributes::TorqueValue,
     &BikeAttributes::MaxTorque, 2, Keys::TorqueLvel, Keys::Torque, &GarageManager::torquePriceText,
     &GarageManager::torqueBar, &GarageManager::torqueUpgrade},
};
// A reference, not a copy, because Upgrade recognises the speed row by its address.
const GarageManager::Stat& kSpeed = kStats[0];

// Upgrade levels above this come only from a damaged or edited store.
constexpr int32_t kMaxUpgradeLevel = 10000;

// The highest value a stat can reach by upgrading: one step past its cap (or past the bike's
// own value when the scene gives no cap).
int32_t StatCeiling(int32_t cap, int32_t base, const GarageManager::Stat& s) {
    // With a cap of 100 and a step of 3 the ceiling is 103. A bike whose own value of 120 lies
    // above that cap gets 123, so loading does not cut it down.
    return core::SaturatingAdd(std::max(cap, base), s.step);
}

void Show(const Ref<engine::SceneObject>& obj, bool on) {
    if (engine::SceneObject* o = obj.get()) o->SetActive(on);
}
void ShowButton(const Ref<engine::ui::Button>& b, bool on) {
    if (engine::ui::Button* button = b.get()) button->gameObject().SetActive(on);
}
void SetInteractable(const Ref<engine::ui::Button>& b, bool on) {
    if (engine::ui::Button* button = b.get()) button->interactable = on;
}
void SetText(const Ref<engine::ui::Text>& t, const std::string& text) {
    if (engine::ui::Text* label = t.get()) label->text = text;
}
void SetBar(const Ref<engine::ui::Slider>& s, int32_t value) {
    if (engine::ui::Slider* bar = s.get()) bar->SetValue(float(value));
}
std::string SpeedLine(int32_t speed) { return "Max " + std::to_string(speed) + "Km/h"; }

void SendEvent(const std::string& name) {
    if (AnalyticsEventsFirebase* a = AnalyticsEventsFirebase::analyticsEventsFirebase.get())
        a->LogEvent(name);
}

}  // namespace

int32_t GarageManager::UpgradePrice(int32_t bikePrice, int32_t level) {
    // The price is about a tenth of the bike's price for each level: at 2599 and level 3, 2599 /
    // 100 gives 25, and 3 * 25 * 10 is 750. The division drops the remainder, so a bike priced
    // under 100 gives 0. At high levels the product can exceed 32 bits, so it is formed in 64 and
    // clamped afterwards.
    const int64_t price = int64_t(level) * int64_t(bikePrice / 100) * 10;
    return int32_t(std::clamp<int64_t>(price, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int32_t GarageManager::Coins() const {
    const PlayerProfileHandler* p = _playerProfileHandler.get();
    // Having no profile counts as 0 coins, which still covers a price of 0, so the purchase
    // methods also test the profile itself before using it.
    return p ? p->TotalCoins : 0;
}

// Logs a warning as a side effect, naming the action refused. ChangeCurrntBike and
// DeactiveUpgradePnl make the same range test themselves, because an invalid current bike is no
// reason for them to stop.
bool GarageManager::HasCurrentBike(const char* action) const {
    if (currentBike >= 0 && size_t(currentBike) < bikeAttributes.size()) return true;
    Log::Warning(std::string("GARAGE: ") + action + " ignored: there is no bike " +
                 std::to_string(currentBike) + " (the garage holds " +
                 std::to_string(bikeAttributes.size()) + ")");
    return false;
}

void GarageManager::Start() {
    GetAllBIkeDataFromPrefrences();
    const bool firstVisit = Prefs::GetInt(Keys::istutorial, 0) == 0;
    // Marked as seen as soon as it is due, so a visit left halfway through does not bring the
    // tutorial back.
    if (firstVisit) Prefs::SetInt(Keys::istutorial, 1);
    Show(TutorialPnl, firstVisit);
    Show(Hand, firstVisit);
}

void GarageManager::GetAllBIkeDataFromPrefrences() {
    for (size_t i = 0; i < bikeAttributes.size(); ++i) {
        BikeAttributes& b = bikeAttributes[i];
        const int n = int(i);
        // Stats stay between 0 and one step past their cap (the most an upgrade can reach);
        // levels count upgrades, so they stay far below where the next one would overflow.
        b.SpeedValue = core::StoredClamped(Keys::Speed(n), b.SpeedValue, 0,
                                           StatCeiling(b.MaxSpeed, b.SpeedValue, kStats[0]));
        b.BreakingValue =
            core::StoredClamped(Keys::Breaking(n), b.BreakingValue, 0,
                                StatCeiling(b.MaxBreaking, b.BreakingValue, kStats[1]));
        b.HandlingValue =
            core::StoredClamped(Keys::Handling(n), b.HandlingValue, 0,
                                StatCeiling(b.MaxHandling, b.HandlingValue, kStats[2]));
        b.TorqueValue = core::StoredClamped(Keys::Torque(n), b.TorqueValue, 0,
                                            StatCeiling(b.MaxTorque, b.TorqueValue, kStats[3]));
        b.LockedStatus = Prefs::GetInt(Keys::LockStatus(n), b.LockedStatus);
        // Levels start at 1, not 0, because UpgradePrice multiplies by the level and 0 would make
        // the first upgrade free.
        b.SpeedLevel = core::StoredClamped(Keys::SpeedLevel(n), 1, 1, kMaxUpgradeLevel);
        b.BreakingLevel = core::StoredClamped(Keys::BreakingLevel(n), 1, 1, kMaxUpgradeLevel);
        b.handlingLevel = core::StoredClamped(Keys::HandlingLevel(n), 1, 1, kMaxUpgradeLevel);
        b.TorqueLevel = core::StoredClamped(Keys::TorqueLvel(n), 1, 1, kMaxUpgradeLevel);
        Show(b.LockImage, b.LockedStatus == 0);
    }
    if (HasCurrentBike("showing the current bike")) DrawCurrentBike();
}

// Needs a valid currentBike, which the callers check. It switches the current bike's model and
// selection image on but does not switch another bike's off; ChangeCurrntBike does that first.
void GarageManager::DrawCurrentBike() {
    const BikeAttributes& r = bikeAttributes[size_t(currentBike)];
    SetBar(speedBar, r.SpeedValue);
    SetText(speedText, SpeedLine(r.SpeedValue));
    SetBar(handlingBar, r.HandlingValue);
    SetBar(breakingBar, r.BreakingValue);
    SetBar(torqueBar, r.TorqueValue);
    Show(r.BikeModel, true);
    Show(r.SelectedBikeImage, true);
    SetText(BikeName, r.BikeName);
    const bool unlocked = r.LockedStatus != 0;
    Show(r.LockImage, !unlocked);
    SetInteractable(SelectBikeButton, unlocked);
    ShowButton(UnlockBikeButton, !unlocked);
    ShowButton(UpgradeBikeButton, unlocked);
    SetText(LockStatus, unlocked ? "UnLocked" : "Locked");
    if (!unlocked) SetText(PriceText, std::to_string(r.BikePrice));
}

void GarageManager::ChangeCurrntBike(int BikeNo) {
    if (BikeNo < 0 || size_t(BikeNo) >= bikeAttributes.size()) {
        Log::Warning("GARAGE: there is no bike " + std::to_string(BikeNo) + "; staying on bike " +
                     std::to_string(currentBike));
        return;
    }
    PlayMenuSound("CrossButtonSound");
    if (currentBike >= 0 && size_t(currentBike) < bikeAttributes.size()) {
        const BikeAttributes& old = bikeAttributes[size_t(currentBike)];
        // The old bike is hidden before the new one is drawn because both can be the same:
        // UnlockBike passes currentBike to redraw it, and in the other order it would end up
        // hidden.
        Show(old.SelectedBikeImage, false);
        Show(old.BikeModel, false);
    }
    currentBike = BikeNo;
    DrawCurrentBike();
}

void GarageManager::SelectBike() {
    if (!HasCurrentBike("selecting a bike")) return;
    const BikeAttributes& b = bikeAttributes[size_t(currentBike)];
    const int n = currentBike;
    // The race reads these together; a half-written hand-over would race the wrong bike.
    auto group = Prefs::BeginGroup();
    selectedBike = currentBike;
    Prefs::SetInt(Keys::CurrentBike, selectedBike);
    // A stat that was never upgraded may exist only as the scene's value, so all four are written
    // here for the race to find under this bike's keys.
    Prefs::SetInt(Keys::Speed(n), b.SpeedValue);
    Prefs::SetInt(Keys::Breaking(n), b.BreakingValue);
    Prefs::SetInt(Keys::Handling(n), b.HandlingValue);
    Prefs::SetInt(Keys::Torque(n), b.TorqueValue);
    if (!group.Commit()) Log::Error("GARAGE: the bike choice could not be saved");
}

void GarageManager::UnlockBike() {
    if (!HasCurrentBike("unlocking a bike")) return;
    PlayerProfileHandler* profile = _playerProfileHandler.get();
    BikeAttributes& b = bikeAttributes[size_t(currentBike)];
    if (!profile || Coins() < b.BikePrice) {
        if (!profile)
            Log::Error("GARAGE: no player profile holds the coins; the bike stays locked");
        Show(NotEnoughCoinsPnl, true);
        PlayMenuSound("NotEnoughCoinsSound");
        return;
    }
    PlayMenuSound("BuySuccessSound");
    const int32_t coinsBefore = profile->TotalCoins;
    const int32_t statusBefore = b.LockedStatus;
    {
        // Coins and ownership commit together: a purchase never ends half-done.
        auto group = Prefs::BeginGroup();
        profile->DeductCoins(b.BikePrice);
        b.LockedStatus = 1;
        Prefs::SetInt(Keys::LockStatus(currentBike), 1);
        if (!group.Commit()) {
            Log::Error("GARAGE: the purchase of bike " + std::to_string(currentBike) +
                       " could not be saved; no coins were spent");
            // The group covers the store alone, so what was changed in memory is restored by hand.
            // The early return then skips the redraw and the event.
            b.LockedStatus = statusBefore;
            profile->TotalCoins = coinsBefore;
            profile->ResetCoins();
            return;
        }
    }
    ChangeCurrntBike(currentBike);
    SendEvent("car_unlocked_" + std::to_string(currentBike));
}

void GarageManager::UpgradeButton() {
    if (!HasCurrentBike("opening the upgrades")) return;
    PlayMenuSound("Button");
    const BikeAttributes& b = bikeAttributes[size_t(currentBike)];
    Show(b.BikeModel, false);
    Show(UpgradePnll, true);
    for (const Stat& s : kStats) {
        // The cap itself still counts as open: with a cap of 100 and steps of 3, a speed of 100
        // can be raised to 103 and is then closed. StatCeiling allows for that last step, so a
        // reload keeps the 103.
        const bool open = b.*s.value <= b.*s.cap;
        if (open)
            SetText(this->*s.priceLabel, std::to_string(UpgradePrice(b.BikePrice, b.*s.level)));
        SetInteractable(this->*s.button, open);
    }
}

void GarageManager::DeactiveUpgradePnl() {
    PlayMenuSound("BackButtonSound");
    if (currentBike >= 0 && size_t(currentBike) < bikeAttributes.size())
        Show(bikeAttributes[size_t(currentBike)].BikeModel, true);
    Show(UpgradePnll, false);
}

void GarageManager::Upgrade(const Stat& s) {
    if (!HasCurrentBike("an upgrade")) return;
    PlayerProfileHandler* profile = _playerProfileHandler.get();
    BikeAttributes& b = bikeAttributes[size_t(currentBike)];
    // Priced from the level before the raise: a bike of 5000 coins at level 2 pays 2 * 50 * 10 =
    // 1000, and the refreshed panel then asks 1500 at level 3.
    const int32_t price = UpgradePrice(b.BikePrice, b.*s.level);
    if (!profile || Coins() < price) {
        if (!profile) Log::Error("GARAGE: no player profile holds the coins; no upgrade");
        Log::Info("Not Enough Coins");
        Show(NotEnoughCoinsPnl, true);
        PlayMenuSound("NotEnoughCoinsSound");
        return;
    }
    PlayMenuSound("BuySuccessSound");
    const int32_t coinsBefore = profile->TotalCoins;
    const int32_t levelBefore = b.*s.level;
    const int32_t valueBefore = b.*s.value;
    engine::ui::Text* label = (this->*s.priceLabel).get();
    // A failed commit also undoes the label, so its text is kept; for a missing label the empty
    // text is not used.
    const std::string labelBefore = label ? label->text : "";
    {
        auto group = Prefs::BeginGroup();
        profile->DeductCoins(price);
        b.*s.level = core::SaturatingAdd(b.*s.level, 1);
        // UpgradeButton later replaces this with the next price if the stat is still open; one
        // that has just closed keeps showing the amount paid.
        SetText(this->*s.priceLabel, std::to_string(price));
        Prefs::SetInt(s.levelKey(currentBike), b.*s.level);
        b.*s.value += s.step;
        // Stored at once, so the race sees the new top speed even before the next SelectBike.
        Prefs::SetInt(s.valueKey(currentBike), b.*s.value);
        if (!group.Commit()) {
            Log::Error(std::string("GARAGE: the ") + s.name + " upgrade of bike " +
                       std::to_string(currentBike) + " could not be saved; no coins were spent");
            b.*s.level = levelBefore;
            b.*s.value = valueBefore;
            if (label) label->text = labelBefore;
            profile->TotalCoins = coinsBefore;
            profile->ResetCoins();
            return;
        }
    }
    // Refreshes the panel after the commit, when level and value are final, since the new price
    // and the open test depend on them.
    UpgradeButton();
    SetBar(this->*s.bar, b.*s.value);
    if (&s == &kSpeed) SetText(speedText, SpeedLine(b.SpeedValue));
}

// The indexes follow the order of kStats; moving a row there means changing these methods, kSpeed
// and the ceilings in GetAllBIkeDataFromPrefrences.
void GarageManager::SpeedUpgrade() { Upgrade(kStats[0]); }
void GarageManager::BreakingUpgrade() { Upgrade(kStats[1]); }
void GarageManager::HandlingUpgrade() { Upgrade(kStats[2]); }
void GarageManager::TorqueUpgrade() { Upgrade(kStats[3]); }
