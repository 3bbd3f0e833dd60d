#pragma once
// The solid, drawn ground along a race track: the embankments that carry the road over its
// crests and raised stretches down to the plain, and the plain under everything (Terrain.h
// shapes both). On the "Track" layer as a penalty surface, like the verges.
#include <array>
#include <optional>

#include "scenes/Terrain.h"

namespace engine {
class SceneObject;
}

namespace scenes {

struct TrackData;

// The banks start under the walls (TrackProfile::shoulder).
void BuildEmbankments(engine::SceneObject& parent, const TrackData& track);
// The banks are drawn unless switched off for the process: a run that draws nothing (the
// headless game) gets only their solid ground, the same triangles, kept in the track cache
// (TrackCache.h) when it has a folder.
void SetDrawnBanksWanted(bool wanted);

// What a run that draws nothing builds: the banks' solid and the plain's four corners (at the
// plain's height, kPlainMargin beyond the track's every side). None for a track whose centre
// line is too short to shape.
struct EmbankmentGround {
    EmbankmentSolid banks;
    std::array<engine::Vec3, 4> plain;
};
std::optional<EmbankmentGround> ShapeEmbankmentGround(const TrackData& track);
void BuildEmbankmentGround(engine::SceneObject& parent, EmbankmentGround ground);

}  // namespace scenes
