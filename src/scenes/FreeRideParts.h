#pragma once
// Shared by the free-ride scenes' builders: the bike table both scenes show (the career's five
// bike models, named "Bike1".."Bike5" in the free ride) and the parts of "Completeplayer".
#include <string>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

class MainMenuController;

namespace scenes {

struct FreeRideLevel;

namespace freeride {

inline constexpr int kBikeCount = 5;

// What the showroom and the ride show of bike i (0..4): the career bike's model and base stats.
struct BikeStats {
    std::string model;  // the model's name ("Viper 125" ...)
    int speed = 0, braking = 0, handling = 0, torque = 0;
};
// Five entries; zeros for a bike the content table lacks.
std::vector<BikeStats> Bikes();
// Upgrade level 1..3 of a bike adds these to its base stats.
BikeStats UpgradeStep(int level);

// The ride's world: environment 0 holding the five levels (each with its loop, ground, scenery
// and start placement) and the five rideable bikes, all hidden; the controller shows the
// chosen ones.
void BuildFreeRideWorld(engine::Scene& scene, MainMenuController& controller);
// One level, built under `parent` (hidden); `start` is the bike's start placement object.
engine::SceneObject& BuildFreeRideLevel(engine::SceneObject& parent, int index,
                                        const FreeRideLevel* level, engine::SceneObject*& start);

}  // namespace freeride
}  // namespace scenes
