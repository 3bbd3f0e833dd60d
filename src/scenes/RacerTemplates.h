#pragma once
// Object templates of the racers in the career race scenes: the five career bikes the player
// rides ("PlayerVehicles/1".."/5"), the opponents, and the name label and markers.
#include <vector>

#include "platform/runtime/Engine.h"

namespace scenes {

inline constexpr int kCareerBikes = 5;

// The career bike with garage index `bike` (0..4).
engine::ObjectTemplate PlayerBikeTemplate(int bike);
std::vector<engine::ObjectTemplate> OpponentTemplates();
engine::ObjectTemplate RacerLabelTemplate();
engine::ObjectTemplate RacerMarkerTemplate(bool player);

// Registers "PlayerVehicles/1".."/5" with the resources and links the bike package to the
// level controller.
void RegisterRacerTemplates();

}  // namespace scenes
