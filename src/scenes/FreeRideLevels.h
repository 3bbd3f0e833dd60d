#pragma once
// The free-ride levels of environment 0 (assets/freeride/level1..5.json): a track in the race
// tracks' format (path nodes of the loop, road width, camera) plus a title and a line for the
// level screen, whether it is an open area (no walls), and the bike's start placement.
//
// A level file that cannot be used is refused with one error line naming it; the scene then
// has an empty level in its place (nothing to ride there) and the others still load.
#include <optional>
#include <string>
#include <vector>

#include "scenes/TrackData.h"

namespace scenes {

inline constexpr int kFreeRideLevelCount = 5;

struct FreeRideLevel {
    TrackData track;
    std::string title;
    std::string line;
    bool openArea = false;
    TrackPlacement start;
};

std::optional<FreeRideLevel> ParseFreeRideLevel(const std::string& json, const std::string& source,
                                                std::string& error);
// The shipped levels, read once per run; a refused file leaves its entry empty.
const std::vector<std::optional<FreeRideLevel>>& FreeRideLevels();

}  // namespace scenes
