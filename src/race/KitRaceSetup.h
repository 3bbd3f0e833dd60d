#pragma once
// The race set-up of the kit's own track scenes: the player's choices from the kit front end
// reach the race. At the scene's start the launch keys ("PlayerVehicle", "RaceType",
// "AiDifficulty", "Opponents", "Laps") replace the race manager's scene values wherever they are
// present and valid; a key that is present but unusable keeps the scene's value, with one
// warning naming the key. Career scenes do not have this component.
//
// Drift points are scored by cars only: a bike chosen for a drift race is swapped for the
// scene's first car, and the player is told so on screen and in the log.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"

namespace Kestrix {

class RaceManager;

class KitRaceSetup : public engine::Component {
public:
    struct Vehicle {
        std::string resourceName;
        bool car = false;
    };
    std::vector<Vehicle> vehicles;  // the kit's vehicles the player may race
    std::string defaultVehicle;     // raced when no valid vehicle is stored
    int32_t maxOpponents = 9;       // the grid's size less the player
    // What the set-up decided (read by the HUD and the headless report).
    std::string playerVehicle;
    bool vehicleSwapped = false;

    void Awake() override;
    void Start() override;

    // Reads the keys into race; returns the number of bad keys.
    int Apply(RaceManager& race);

private:
    const Vehicle* Find(const std::string& name) const;
    std::string swapNotice_;
};

}  // namespace Kestrix
