#pragma once
// The solid, drawn ground along a race track: the embankments that carry the road over its
// crests and raised stretches down to the plain, and the plain under everything (Terrain.h
// shapes both). On the "Track" layer as a penalty surface, like the verges.
namespace engine {
class SceneObject;
}

namespace scenes {

struct TrackData;

// The banks start under the walls (TrackProfile::shoulder).
void BuildEmbankments(engine::SceneObject& parent, const TrackData& track);

}  // namespace scenes
