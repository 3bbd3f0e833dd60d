/*
 * Awake reads the stored choices and hands them to ActiveLevel, which replaces indices the scene
 * cannot serve and calls DisplayLevel to show the level and place the bike. The member `bike`
 * links these steps: ActiveLevel corrects it, and DisplayLevel and RiddenBike look the object up
 * with it. The remaining methods are separate operations that switch one object on or off, set the
 * global time scale or load a scene.
 */
#include "career/MainMenuController.h"

#include <string>

#include "core/Keys.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

namespace {

using engine::SceneObject;

// An empty reference is passed over, so a scene may leave out any canvas.
void SetShown(const MainMenuController::ObjectRef& obj, bool shown) {
    if (SceneObject* o = obj.get()) o->SetActive(shown);
}

// Gives null both for an index outside the list and for an entry that is empty, so callers need a
// single test.
SceneObject* At(const std::vector<MainMenuController::ObjectRef>& list, int index) {
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)].get();
}

// A stored index the scene has no entry for is replaced by 0, with a warning.
int Checked(int value, const std::vector<MainMenuController::ObjectRef>& list, const char* what) {
    // With five bikes a stored 7 becomes 0. Entry 0 itself is not tested, so callers still have to
    // handle a null object.
    if (At(list, value)) return value;
    engine::Log::Warning(std::string("FREERIDE: the stored ") + what + " " + std::to_string(value) +
                         " is not in this scene; " + what + " 0 is used");
    return 0;
}

}  // namespace

void MainMenuController::Awake() {
    bike = engine::Prefs::GetInt(Keys::selectedBike);
    Environ = engine::Prefs::GetInt(Keys::selectedEnvironment);
    level = engine::Prefs::GetInt(Keys::selectedLevel);
    Control = engine::Prefs::GetInt(Keys::Control);
    engine::Log::Info("cONTROL :" + std::to_string(Control));
    ActiveLevel(Environ, level, bike, player);
}

// The last two arguments are ignored; the bike comes from the member, which must be set before the
// call.
void MainMenuController::ActiveLevel(int environment, int levelIndex, int /*bike*/, int /*rider*/) {
    // Only environment 0 has a level set in this scene.
    if (environment != 0) {
        engine::Log::Warning("FREERIDE: environment " + std::to_string(environment) +
                             " opens nothing in this scene; environment 0 is used");
        environment = 0;
    }
    if (SceneObject* shown = At(Environments, 0)) shown->SetActive(true);
    // The corrected index has to be in the member before DisplayLevel runs, since that method
    // takes only the level as its argument.
    bike = Checked(bike, Bikes, "bike");
    level = Checked(levelIndex, Levels, "level");
    DisplayLevel(level);
}

// An unknown level shows nothing, not even the bike. A level without a start placement still shows
// the bike, at the position it already has.
void MainMenuController::DisplayLevel(int L) {
    SceneObject* shown = At(Levels, L);
    if (!shown) return;
    shown->SetActive(true);
    SceneObject* ridden = At(Bikes, bike);
    if (!ridden) return;
    if (const SceneObject* start = At(LevelTransform, L)) {
        // Placed before it is shown: the body enters the world at the start, at rest.
        ridden->transform().setPosition(start->transform().position());
        ridden->transform().setRotation(start->transform().rotation());
        if (auto* body = ridden->GetComponent<engine::RigidBody>())
            body->setVelocity(engine::Vec3(0.0f));
    }
    ridden->SetActive(true);
}

// activeInHierarchy also requires the parents to be active, so a bike under a hidden parent does
// not count as ridden.
SceneObject* MainMenuController::RiddenBike() const {
    SceneObject* b = At(Bikes, bike);
    return b && b->activeInHierarchy() ? b : nullptr;
}

// A scale of 0 stops game time, and with it movement that is multiplied by the frame's time. The
// pause canvas is switched separately, by EnablePausepanel.
void MainMenuController::PauseGame() { engine::Time::setTimeScale(0.0f); }
void MainMenuController::ReleaseGame() { engine::Time::setTimeScale(1.0f); }
void MainMenuController::DeviceControl() { SetShown(ControlButtons, false); }
void MainMenuController::Buttoncontrol() { SetShown(ControlButtons, true); }

void MainMenuController::ReStartGame() {
    engine::SceneManager::LoadScene("Completeplayer");
    // The time scale is global and outlives the scene, so a restart chosen while paused would
    // otherwise begin frozen.
    engine::Time::setTimeScale(1.0f);
}

void MainMenuController::LoadMenuScene() {
    engine::SceneManager::LoadScene("MainMenu");
    // Set back for the same reason: the menu must not inherit a paused clock.
    engine::Time::setTimeScale(1.0f);
}

// Each method from here on switches just its own canvas; it neither closes the others nor touches
// the time scale.
void MainMenuController::EnableControlPanel() { SetShown(ControlCanvas, true); }
void MainMenuController::DisableControlPanel() { SetShown(ControlCanvas, false); }
void MainMenuController::EnableSetting() { SetShown(SettingCanvas, true); }
void MainMenuController::DisableSetting() { SetShown(SettingCanvas, false); }
void MainMenuController::Enablegameplay() { SetShown(GamePlayCanvas, true); }
void MainMenuController::DisablegamePlay() { SetShown(GamePlayCanvas, false); }
void MainMenuController::EnablePausepanel() { SetShown(PauseCanvas, true); }
void MainMenuController::Disablepausepanel() { SetShown(PauseCanvas, false); }
void MainMenuController::EnableBrakingpanel() { SetShown(BrakingCanvas, true); }
void MainMenuController::DisableBrakingpanel() { SetShown(BrakingCanvas, false); }
void MainMenuController::EnableTorquepanel() { SetShown(TorqueCanvas, true); }
void MainMenuController::DisableTorquepanel() { SetShown(TorqueCanvas, false); }
void MainMenuController::EnableHandlingpanel() { SetShown(HandlingCanvas, true); }
void MainMenuController::DisableHandlingpanel() { SetShown(HandlingCanvas, false); }
void MainMenuController::EnableSpeedpanel() { SetShown(SpeedCanvas, true); }
void MainMenuController::DisableSpeedpanel() { SetShown(SpeedCanvas, false); }
void MainMenuController::EnableBikeUpgradepanel() { SetShown(BikeUpgradeCanvas, true); }
void MainMenuController::DisableBikeUpgradepanel() { SetShown(BikeUpgradeCanvas, false); }
void MainMenuController::EnableStore() { SetShown(StoreCanvas, true); }
void MainMenuController::DisableStore() { SetShown(StoreCanvas, false); }
