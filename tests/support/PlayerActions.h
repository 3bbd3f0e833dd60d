#pragma once
// The player's actions as the failure tests play them, through the game's own code: a race run
// to the player's last crossing of the line, and a garage with one bike.
#include <functional>

#include "core/PlayerData.h"
#include "menu/GarageManager.h"
#include "menu/PlayerProfileHandler.h"
#include "platform/runtime/GameTime.h"
#include "platform/ui/Text.h"
#include "race/RaceTestScene.h"

namespace actions {

using namespace engine;

// Builds the test race scene for the stored level, waits for the start and has the player cross
// the line for the last time with `lapTime` on the clock; `after` sees the finished race.
inline void FinishRace(float lapTime,
                       const std::function<void(Kestrix::RaceManager&)>& after = {}) {
    PlayerData::currency = 0;
    Time::setTimeScale(1.0f);
    Engine engine;
    InstallPhysics(engine);
    racetest::RegisterVehicles();
    engine.RegisterScene("GamePlay", 2, [](Scene& s) { racetest::BuildRaceScene(s); });
    engine.LoadNow("GamePlay");
    for (int frame = 0; frame < 60 * 20 && !Kestrix::RaceManager::instance->live.raceStarted;
         ++frame)
        engine.Tick(1.0f / 60);
    Kestrix::RaceManager& race = *Kestrix::RaceManager::instance;
    auto* player = engine.FindWithTag("Player")->GetComponent<Kestrix::Statistics>();
    player->lap = race.settings.totalLaps;
    player->lapTimeCounter = lapTime;
    player->NewLap();
    if (after) after(race);
}

struct GarageBike {
    int price = 2500;
    int speed = 150;
    int maxSpeed = 175;
    bool unlocked = false;
};

// A garage holding one bike and a profile, started; `use` runs with it.
inline void WithGarage(const GarageBike& bike,
                       const std::function<void(GarageManager&, PlayerProfileHandler&)>& use) {
    Engine engine;
    Scene& s = engine.CreateEmptyScene("MainMenuQuor");
    SceneObject& root = s.CreateObject("Garage");
    auto& profile = root.CreateChild("Profile").AddComponent<PlayerProfileHandler>();
    profile.CoinsText.emplace_back(&root.CreateChild("Coins").AddComponent<ui::Text>());
    auto& garage = root.AddComponent<GarageManager>();
    garage._playerProfileHandler = Ref<PlayerProfileHandler>(&profile);
    BikeAttributes a;
    a.BikePrice = bike.price;
    a.SpeedValue = bike.speed;
    a.MaxSpeed = bike.maxSpeed;
    a.LockedStatus = bike.unlocked ? 1 : 0;
    garage.bikeAttributes = {a};
    engine.Tick(1.0f / 60);
    use(garage, profile);
}

}  // namespace actions
