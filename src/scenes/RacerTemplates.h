#pragma once
// Object templates of the racers in the career race scenes: the five career bikes the player
// rides ("PlayerVehicles/1".."/5"), the opponents, and the name label and markers.
#include <vector>

#include "platform/runtime/Engine.h"

namespace engine {
class BikePhysicsController;
class SceneObject;
}  // namespace engine

namespace scenes {

inline constexpr int kCareerBikes = 5;

// The career bike with garage index `bike` (0..4).
engine::ObjectTemplate PlayerBikeTemplate(int bike);
std::vector<engine::ObjectTemplate> OpponentTemplates();
engine::ObjectTemplate RacerLabelTemplate();
engine::ObjectTemplate RacerMarkerTemplate(bool player);

// The body every racer rides on: an upright rigid body with its capsule collider on a part of its
// own (so the race's layer switch reaches it), and the visual "Body" (with its "Rider") that
// leans, which it returns.
engine::SceneObject& AddRacerBody(engine::SceneObject& root);
// The career bike's nitrous boost sound, exhaust pops and booster flame.
void AddBikeSounds(engine::SceneObject& root, engine::BikePhysicsController& bike);

// Registers "PlayerVehicles/1".."/5" with the resources and links the bike package to the
// level controller.
void RegisterRacerTemplates();

}  // namespace scenes
