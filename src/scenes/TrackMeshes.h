#pragma once
// Drawing geometry of a race track, generated from its level-design data: the road ribbon
// along the closed curve through the path nodes, with kerbs, verges, a centre line and the
// barriers; the ground, the sky dome and the start/finish gantry (the scenery round the
// track is TrackScenery's). Pure geometry, no GL: the same data always gives the same meshes.
#include <memory>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/runtime/Math.h"

namespace scenes {

struct TrackData;

// The sampled centre line of the closed circuit: positions with the flat direction of travel
// and the flat right-hand side, the road's bank and the distance along the line.
struct CentreLine {
    std::vector<engine::Vec3> position;
    std::vector<engine::Vec3> forward;  // unit, in the ground plane
    std::vector<engine::Vec3> right;    // unit, forward turned 90 degrees clockwise seen from above
    std::vector<float> bank;            // degrees, positive rolling the road to the right
    std::vector<float> bankSlope;       // the tangent of each bank (0 where it is level)
    // How sharply the line bends towards each side (NodeBends, per metre), and half the road's
    // width: inside a tight bend what stands beside the road is drawn in (FitLateral).
    std::vector<float> bendLeft, bendRight;
    float halfRoad = 0.0f;
    std::vector<float> distance;
    float length = 0.0f;
    size_t size() const { return position.size(); }
    // Where a point meant for `lateral` metres right of sample i lies (FitLateral), and back.
    float Fit(size_t i, float lateral) const;
    float Unfit(size_t i, float fitted) const;
    // The road's plane `lateral` metres right of sample i (any index, wrapped), `up` above it;
    // drawn in inside a tight bend (Fit).
    engine::Vec3 Surface(size_t i, float lateral, float up = 0.0f) const;
};

// Samples the Catmull-Rom loop through `nodes` about every `spacing` metres, with the banks
// (one per node, degrees; empty for a level road) and the bends smoothed along the same curve.
// Fewer than three distinct nodes give an empty line.
CentreLine SampleCentreLine(const std::vector<engine::Vec3>& nodes, float spacing = 2.0f,
                            const std::vector<float>& banks = {}, float halfRoad = 0.0f);
CentreLine SampleCentreLine(const TrackData& track, float spacing = 2.0f);

// Widths across the track, from the centre out (each side).
struct TrackProfile {
    float roadWidth = 12.0f;  // whole road, both lanes
    // The walls the racers collide with stand 2 m beyond the road's edge (the race scene's
    // verge); kerb and verge together fill exactly that, so the drawn barrier is the solid one.
    float kerbWidth = 0.9f;   // red and white stripes outside the road edge
    float kerbStripe = 3.0f;  // length of one stripe along the road
    float vergeWidth = 1.1f;  // grass beyond the kerb, up to the barrier
    float barrierHeight = 1.2f;
    float barrierThickness = 0.5f;

    float halfRoad() const { return roadWidth * 0.5f; }
    float barrierOffset() const { return halfRoad() + kerbWidth + vergeWidth; }
    // Where the embankments start, under the barriers (Terrain.h).
    float shoulder() const { return barrierOffset() + 0.3f; }
    static TrackProfile For(const TrackData& t);
};

// Sub-meshes: 0 road surface (uv: u across 0..1, v along in metres / 8), 1 paint (centre
// dashes, edge lines), 2 kerbs, 3 verges, 4 barriers. Colours live in the vertices; the
// materials only tint and texture.
std::shared_ptr<engine::MeshData> BuildTrackMesh(const CentreLine& line,
                                                 const TrackProfile& profile);

// The ground under everything (see Terrain.h): flat by the road, hills further out, `margin`
// beyond the track's extent.
std::shared_ptr<engine::MeshData> BuildGroundMesh(const CentreLine& line, float margin = 600.0f);

// A dome seen from inside, horizon to zenith gradient, centred on the origin.
std::shared_ptr<engine::MeshData> BuildSkyMesh(float radius);
engine::Vec4 SkyHorizonColour();
engine::Vec4 SkyZenithColour();

// The start/finish gantry: two posts and a banner beam across the road, centred on the
// origin and spanning the road along x. Sub-meshes: 0 posts and beam, 1 banner (uv 0..1).
// The gantry's frame as boxes (centre and size in the gantry's own space): two posts and the
// beam. The mesh draws them; the scene makes them solid for the cameras.
struct SolidBox {
    engine::Vec3 centre;
    engine::Vec3 size;
};
std::vector<SolidBox> GantryFrame(const TrackProfile& p);
std::shared_ptr<engine::MeshData> BuildGantryMesh(const TrackProfile& profile);
// A chequered strip across the road (uv 0..1 over it), for the finish line.
std::shared_ptr<engine::MeshData> BuildFinishLineMesh(const TrackProfile& profile,
                                                      float depth = 2.0f);

// Smallest distance from a point to the centre line's samples, in the ground plane.
float DistanceToLine(const CentreLine& line, engine::Vec3 p);

}  // namespace scenes
