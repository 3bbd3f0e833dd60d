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

}  // namespace scenes
