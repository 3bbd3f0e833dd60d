#pragma once
// The scenery round a race track: trees of three kinds, rocks, buildings, fences, grandstands
// with their crowds, light poles and billboards with the game's name. A track file places them
// (TrackData::scenery); a file that places none gets a generated set, the same for a given seed.
// Everything is merged per material and ground cell (StaticBatch), so a few thousand objects
// cost a handful of draw calls, and small things are left out beyond their draw distance.
#include <string>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/Texture.h"
#include "scenes/TrackData.h"

namespace engine {
class SceneObject;
}

namespace scenes {

struct CentreLine;
struct Embankments;
struct TrackProfile;

// One object of the scenery, placed: where it stands on the ground and which way it faces.
struct SceneryObject {
    SceneryKind kind = SceneryKind::Pine;
    engine::Vec3 position{0.0f};
    float yaw = 0.0f;  // degrees about y
    float scale = 1.0f;
    float variant = 0.0f;  // 0..1, for colour and shape variety
};

// A generated set for a track that places none: forest thick near the track and thinning
// out, rocks, grandstands by the start, light poles along the start straight, billboards,
// a farm or two with fences. The forest and the rocks keep `clearance` metres beyond the
// barriers (an open area keeps more room to roam). Repeatable for a seed.
std::vector<TrackScenery> GeneratedScenery(const CentreLine& line, const TrackProfile& profile,
                                           unsigned seed, float clearance = 6.0f);

// The objects the list places, on the ground; any that would stand on another stretch of the
// track (closer to the centre line than the barriers and the object's own size) are left out
// and counted in `leftOut`.
std::vector<SceneryObject> PlaceScenery(const CentreLine& line, const TrackProfile& profile,
                                        const Embankments& land,
                                        const std::vector<TrackScenery>& items, size_t& leftOut);

// The template mesh of a kind (sub-mesh 0 vertex coloured; a stand's crowd and a billboard's
// face in sub-mesh 1), its placement origin on the ground.
engine::MeshDataRef SceneryMesh(SceneryKind kind);

// The plainer template a kind is drawn with far away (the same origin, size and colours, far
// fewer triangles); null for kinds that have none.
engine::MeshDataRef SceneryFarMesh(SceneryKind kind);
// Trees and rocks are drawn with their far templates where their whole ground cell is this
// many metres away or more.
inline constexpr float kSceneryFarFrom = 120.0f;

// The pictures on the stands' crowds and on the billboards (the game's name), built once.
engine::TextureRef CrowdTexture();
engine::TextureRef BillboardTexture();

// Builds the scenery under `parent` ("Scenery/Trees", "Scenery/Props", "Scenery/Buildings").
// Logs one warning naming the track when objects had to be left out.
void AddTrackScenery(engine::SceneObject& parent, const CentreLine& line,
                     const TrackProfile& profile, const std::vector<TrackScenery>& items,
                     const std::string& trackName);

}  // namespace scenes
