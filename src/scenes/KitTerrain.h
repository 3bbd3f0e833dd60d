#pragma once
// The ground of a kit track with real elevation: beyond each wall the land falls from the
// road's height to the plain in a grass bank, solid and drawn, so the road runs on the ground
// over its crests instead of standing on stilts. A flat track gets nothing.
namespace engine {
class Scene;
}

namespace scenes {

struct TrackData;

void BuildKitTerrain(engine::Scene& scene, const TrackData& track);

}  // namespace scenes
