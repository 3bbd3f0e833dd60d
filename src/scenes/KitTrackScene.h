#pragma once
// The race kit's own track scenes ("HarbourLoop", "CanyonRun", "PineValley"): the race core on
// the track of the same name, the kit's vehicles, the set-up from the kit front end's launch
// keys, the drift HUD, the replay recorder and screen, and "Exit" back to "KitMenu".
#include <string>
#include <vector>

#include "scenes/KitMenuScene.h"

namespace engine {
class Scene;
}

namespace scenes {

struct TrackData;

// The race a kit track scene runs when the launch keys say nothing (or nothing usable).
struct KitRaceDefaults {
    static constexpr const char* vehicle = "Brasca";
    static constexpr const char* raceType = "Circuit";
    static constexpr const char* difficulty = "Meduim";
    static constexpr int opponents = 3;
    static constexpr int laps = 2;
};

struct KitTrackInfo {
    const char* name;
    int buildIndex;
};
const std::vector<KitTrackInfo>& KitTracks();

void BuildKitTrackScene(engine::Scene& scene, const std::string& trackName);
void BuildKitTrackScene(engine::Scene& scene, const TrackData& track);

}  // namespace scenes
