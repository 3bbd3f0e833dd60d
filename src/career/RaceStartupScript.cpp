/*
 * Runs a career race around the race package's events. Awake registers the controller, reads the
 * current and unlocked levels and subscribes; the events then drive the finishing effects, the
 * reward amount, and the success or failure panels. RaceSuccess unlocks the next level in the
 * store, and NextLevel stores the new current level and loads its scene. The rewarded-ad events
 * end in either GiveDoubleReward or DoubleRewardFail.
 */
#include "career/RaceStartupScript.h"

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "core/Saturating.h"
#include "core/StoredNumber.h"
#include "platform/audio/AudioSource.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "race/LevelTable.h"
#include "race/RaceEvents.h"
#include "race/RaceUI.h"
#include "services/AnalyticsEventsFirebase.h"
#include "services/ZbAds.h"

using engine::Log;
using engine::Prefs;

// A level without a row gives an empty name instead of reading past the table.
std::string SceneForLevel(int level) {
    const std::vector<Kestrix::LevelRow>& table = Kestrix::LevelTable();
    if (level < 0 || size_t(level) >= table.size()) return "";
    return table[size_t(level)].scene;
}

namespace {
void Show(const engine::Ref<engine::SceneObject>& obj, bool on) {
    if (engine::SceneObject* o = obj.get()) o->SetActive(on);
}
// Without an analytics object in the game the event is dropped and the race goes on.
void SendEvent(const std::string& name) {
    if (AnalyticsEventsFirebase* a = AnalyticsEventsFirebase::analyticsEventsFirebase.get())
        a->LogEvent(name);
}
}  // namespace

void RaceStartupScript::Awake() {
    // The first controller to wake takes the registration. A second one leaves it alone and does
    // not subscribe, so each event is handled, and each reward doubled, once.
    if (!_raceStartUpScript) _raceStartUpScript = engine::Ref<RaceStartupScript>(this);
    CurrentLevel =
        Prefs::GetInt(Keys::CurrentLevel, 0);  // a level without a row keeps the scene's race
    // RaceSuccess writes a newly unlocked level to the store but not to this member, so the reward
    // test below gives the same answer before and after the unlock.
    UnlockedLevel = core::StoredClamped(Keys::UnlockedLevel, 0, 0, 29);
    if (_raceStartUpScript.get() == this) SubscribeToRace();
}

void RaceStartupScript::SubscribeToRace() {
    using Kestrix::RaceEvents;
    // The body is known only once the player has spawned; until then OnLevelCompleted skips the
    // drag.
    RaceEvents::playerSpawned.Subscribe(*this, [this](engine::SceneObject& player) {
        PlayerrigidBody = engine::Ref<engine::RigidBody>(player.GetComponent<engine::RigidBody>());
    });
    RaceEvents::playerFinishing.Subscribe(*this, [this] { OnLevelCompleted(); });
    // Only the furthest level unlocked pays its finishing reward.
    RaceEvents::rewardDue.Subscribe(*this,
                                    [this](bool& due) { due = CurrentLevel == UnlockedLevel; });
    RaceEvents::rewardPaid.Subscribe(*this, [this](int coins) { TotalReward = coins; });
    // A reward that was not saved is not there to double.
    RaceEvents::resultsSaved.Subscribe(*this, [this](bool saved) {
        if (saved) return;
        // With the amount at 0, a doubling that still arrives adds nothing.
        TotalReward = 0;
        Show(DoubleRewardButton, false);
    });
    // Only first place counts as success; second place already takes the failure path.
    RaceEvents::playerFinished.Subscribe(*this, [this](int rank) {
        if (rank == 1) RaceSuccess();
        else RaceFail();
    });
    constexpr int rank = int(AdRewardReceiver::Level);
    AdRewardEvents::completed.Subscribe(
        *this, [this] { GiveDoubleReward(); }, rank);
    AdRewardEvents::skipped.Subscribe(
        *this, [this] { DoubleRewardFail(); }, rank);
    AdRewardEvents::failed.Subscribe(
        *this, [this] { DoubleRewardFail(); }, rank);
}

void RaceStartupScript::Start() {
    // Undoes the slow motion that OnLevelCompleted leaves in the global time scale, which would
    // otherwise carry over into this race.
    engine::Time::setTimeScale(1.0f);
    if (ZbAds* ads = ZbAds::_ZbAds.get()) ads->ShowBannerAd();
    if (auto* slider = RaceGameSlider.get()) slider->SetValue(100.0f);
    SendEvent("playing_level_" + std::to_string(CurrentLevel));
}

// The steering choice is a static of the bike package, so these three methods affect all its bike
// controllers and need no reference to the player's bike.
void RaceStartupScript::SteeringControle() {
    engine::BikePhysicsController::mobileSteering = engine::MobileSteering::SteeringWheel;
}
void RaceStartupScript::UIControllerButtons() {
    engine::BikePhysicsController::mobileSteering = engine::MobileSteering::TouchButtons;
}
void RaceStartupScript::GyroScopeController() {
    engine::BikePhysicsController::mobileSteering = engine::MobileSteering::Gyro;
}

// Level 28 leads to 29, while 29, -1 and 2147483647 all lead to 0.
void RaceStartupScript::NextLevel() {
    // After the last level (or a stored level outside the career) the career starts over; a
    // stored 2147483647 must not overflow on the way.
    CurrentLevel = CurrentLevel >= 0 && CurrentLevel < 29 ? CurrentLevel + 1 : 0;
    // Stored before the load, because the controller of the next scene reads its level from the
    // store in Awake.
    Prefs::SetInt(Keys::CurrentLevel, CurrentLevel);
    if (CurrentLevel < 0 || CurrentLevel > 29) return;
    engine::SceneManager::LoadSceneAsync(SceneForLevel(CurrentLevel));
}

void RaceStartupScript::Restart() {
    if (Kestrix::RaceUI* ui = Kestrix::RaceUI::instance.get()) ui->Restart();
}

// Runs when the player is finishing, before the rank decides between RaceSuccess and RaceFail:
// time slows to 0.8 and the high drag brakes the bike while the completion camera and effects
// show.
void RaceStartupScript::OnLevelCompleted() {
    engine::Time::setTimeScale(0.8f);
    if (auto* body = PlayerrigidBody.get()) body->drag = 10.0f;
    Show(CompletionEffects, true);
    Show(CompletionCam, true);
}

// Sets all four result objects, the reverse of RaceSuccess, so the outcome does not depend on what
// the scene showed before.
void RaceStartupScript::RaceFail() {
    Show(NextButton, false);
    Show(RaceCompleteObject, false);
    Show(DoubleRewardButton, false);
    Show(RaceFailObject, true);
    SendEvent("failed_level_" + std::to_string(CurrentLevel));
}

void RaceStartupScript::RaceSuccess() {
    SendEvent("completed_level_" + std::to_string(CurrentLevel));
    Show(NextButton, true);
    Show(RaceCompleteObject, true);
    Show(DoubleRewardButton, true);
    Show(RaceFailObject, false);
    // The registered controller's levels decide the unlock; this object stands in when none is
    // registered.
    RaceStartupScript* registered = _raceStartUpScript.get();
    if (!registered) registered = this;
    // Level 29 is the last, so there is nothing further to unlock and the stored value stays
    // within the 0 to 29 that Awake accepts.
    if (registered->CurrentLevel > 28) return;
    // Winning level 7 while 7 is the furthest stores 8. Replaying level 3 then stores nothing, so
    // progress is not set back.
    if (registered->UnlockedLevel == registered->CurrentLevel) {
        const int next = registered->CurrentLevel + 1;
        Prefs::SetInt(Keys::UnlockedLevel, next);
        Log::Info("Settting Current Level ......................" + std::to_string(next));
    } else {
        Log::Info("Not Settting Current Level ......................");
    }
}

// The button is disabled before the ad is requested, so a second press cannot ask for another.
// DoubleRewardFail enables it again for a retry; after a completed ad it stays disabled.
void RaceStartupScript::DoubleRewardBtn() {
    if (engine::SceneObject* o = DoubleRewardButton.get())
        if (auto* b = o->GetComponent<engine::ui::Button>()) b->interactable = false;
    if (ZbAds* ads = ZbAds::_ZbAds.get()) ads->ShowRewardedAd();
}

void RaceStartupScript::DoubleRewardFail() {
    if (engine::SceneObject* o = DoubleRewardButton.get())
        if (auto* b = o->GetComponent<engine::ui::Button>()) b->interactable = true;
}

void RaceStartupScript::GiveDoubleReward() {
    // The race has already paid TotalReward once, so adding the same amount again doubles it: 500
    // paid plus 500 here shows as 1000. Doubling the member first would add 1000.
    PlayerData::AddCurrency(TotalReward);
    TotalReward = core::SaturatingAdd(TotalReward, TotalReward);  // doubled, stopping at the top
    if (Kestrix::RaceUI* ui = Kestrix::RaceUI::instance.get())
        ui->SetRewardText(core::FormatPlain(TotalReward), "", "");
}

// Called by the pickup when the player's bike touches it; this gives only the sound and particles,
// as the pickup itself adds the nitrous.
void RaceStartupScript::PickUpNOS() {
    if (auto* sound = NOSSound.get()) sound->Play();
    Show(NOSParticles, true);
}
