#pragma once
// The land round a track: flat near the road (the grass verge, the stands), rising into
// rolling hills further out so the horizon is not a flat plate. Pure data from the track's
// centre line: the same track always gives the same hills, and props stand on them.
#include <memory>

#include "platform/render/MeshData.h"
#include "platform/runtime/Math.h"

namespace scenes {

struct CentreLine;

// Terrain height above the track's base level at a ground point. Zero within `flatBand`
// metres of the centre line.
float TerrainHeight(const CentreLine& line, engine::Vec3 p, float flatBand = 45.0f);

// The ground as a grid of shared vertices `margin` beyond the track's extent, with normals
// from the slopes and colours from height and slope (grass, drier grass on tops, earth on
// steep sides). uv in metres / 8.
std::shared_ptr<engine::MeshData> BuildTerrainMesh(const CentreLine& line, float margin = 600.0f);

}  // namespace scenes
