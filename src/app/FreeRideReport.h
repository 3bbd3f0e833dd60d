#pragma once
// What a headless free ride prints when it stops: the level and bike, the distance ridden, the
// loops the computer completed, the top speed, and whether the bike stayed on the ground.
#include <optional>
#include <string>

namespace app {

// The report of the active scene's free ride; nothing when the scene is no free ride.
std::optional<std::string> FreeRideReportText();

}  // namespace app
