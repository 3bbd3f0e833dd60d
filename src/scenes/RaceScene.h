#pragma once
// The career race scenes "GamePlay", "GamePlay2" and "GamePlay3", each built from its track file.
#include <string>

namespace engine {
class Scene;
}

namespace scenes {

struct TrackData;

// Builds a race scene for the track file assets/tracks/<trackName>.json. A track file that
// cannot be read leaves an empty scene with an error logged.
void BuildRaceScene(engine::Scene& scene, const std::string& trackName);
// Builds from track data already loaded (tests, tools).
void BuildRaceScene(engine::Scene& scene, const TrackData& track);

// The race core of a scene without the career's level controller, level table, nitrous pickups
// or career bikes (the kit's track scenes add their own vehicles and set-up).
void BuildRaceCore(engine::Scene& scene, const TrackData& track);

}  // namespace scenes
