#pragma once
// The land round a track. The flat plain lies just under the road's lowest point; where the road
// runs higher (a crest, a raised sweeper) it stands on grass embankments that fall from just
// outside its walls to the plain, and further out the plain rises into rolling hills so the
// horizon is not a flat plate. Pure data from the track's centre line: the same track always
// gives the same land, and props stand on it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/runtime/Math.h"

namespace scenes {

struct CentreLine;

// The centre line's samples by square of the ground plan, to ask whether any lies nearer a point
// than some radius without measuring the whole line: AnyNearer(p, r) is DistanceToLine(line, p)
// < r, to the bit (sqrt is monotonic, so the root of the least squared distance is below r
// exactly when one sample's root is, each measured with DistanceToLine's own arithmetic). Keeps
// a reference to the line.
class CentreLineCells {
public:
    explicit CentreLineCells(const CentreLine& line);
    bool AnyNearer(engine::Vec3 p, float radius) const;

    static constexpr float kCell = 24.0f;  // metres, the side of a square

private:
    int Column(float x) const;
    int Row(float z) const;
    size_t Cell(engine::Vec3 q) const;

    const CentreLine& line_;
    engine::Vec3 lo_{0.0f}, hi_{0.0f};
    int nx_ = 1, nz_ = 1;
    std::vector<uint32_t> start_;  // per cell, where its samples begin in samples_
    std::vector<uint32_t> samples_;
};

// Height of the plain: just under the lowest point of the road.
float GroundPlain(const CentreLine& line);

// Hills above the plain at a ground point: zero within `flatBand` metres of the centre line.
float TerrainHeight(const CentreLine& line, engine::Vec3 p, float flatBand = 60.0f);

// The embankments on both sides of the road. Each starts under its wall (`shoulder` metres from
// the centre line, just under the road's plane) and falls to the plain over a width that grows
// with the drop; the width shrinks where the bank would reach over another stretch of the track
// or fold inside a tight bend.
struct Embankments {
    float plain = 0.0f;
    float shoulder = 10.0f;
    std::vector<float> left, right;  // width beyond the shoulder at each centre-line sample
};
Embankments ShapeEmbankments(const CentreLine& line, float shoulder);

// The embankments' solid ground: their vertex positions and triangles (three indices each).
// Empty for a line of fewer than three samples.
struct EmbankmentSolid {
    std::vector<engine::Vec3> vertices;
    std::vector<uint32_t> indices;
};
EmbankmentSolid BuildEmbankmentSolid(const CentreLine& line, const Embankments& banks);

// The same triangles drawn: one mesh facing up (vertex coloured grass, uv in metres / 8, smooth
// normals).
std::shared_ptr<engine::MeshData> BuildEmbankmentMesh(const CentreLine& line,
                                                      const Embankments& banks);

// Height of the land at a ground point: the road's plane between the shoulders, the
// embankment beyond, then the plain and its hills.
float GroundHeight(const CentreLine& line, const Embankments& banks, engine::Vec3 p);

// The ground as a grid of shared vertices `margin` beyond the track's extent, at the plain with
// its hills, normals from the slopes and colours from height and slope (grass, drier grass on
// tops, earth on steep sides). uv in metres / 8.
std::shared_ptr<engine::MeshData> BuildTerrainMesh(const CentreLine& line, float margin = 600.0f);

}  // namespace scenes
