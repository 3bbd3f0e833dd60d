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
// The banks are drawn unless switched off for the process: a run that draws nothing (the
// headless game) gets only their solid ground, the same triangles.
void SetDrawnBanksWanted(bool wanted);

}  // namespace scenes
