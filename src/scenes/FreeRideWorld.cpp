// The world of the free-ride scene "Completeplayer": environment 0 with its five levels, and the
// five bikes that can be ridden there.
#include <fmt/format.h>

#include <memory>
#include <string>

#include "career/BikeHandling.h"
#include "career/FreeRideAutopilot.h"
#include "career/FreeRideOdometer.h"
#include "career/MainMenuController.h"
#include "career/NOSCreaterPoints.h"
#include "career/NOSPickUp.h"
#include "kit/EngineAudio.h"
#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "race/WaypointCircuit.h"
#include "scenes/CareerContent.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/FreeRideParts.h"
#include "scenes/RaceLooks.h"
#include "scenes/RacerLooks.h"
#include "scenes/RacerTemplates.h"
#include "scenes/RiderOnBike.h"
#include "scenes/TrackEmbankments.h"
#include "scenes/TrackGeometry.h"
#include "scenes/TrackMeshes.h"
#include "scenes/TrackScenery.h"

namespace scenes::freeride {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Grass between the road's edge and the walls, and the ground beyond, as on the race tracks.
constexpr float kVerge = 2.0f;
// Added to the track's wall height for the collision wall alone: a wallHeight of 1.0 gives a
// collider shape of 3.0.
constexpr float kCatchFence = 2.0f;
constexpr float kGroundDrop = 0.05f;
// The start's place above the road (the bike drops onto its wheels).
constexpr float kStartLift = 0.3f;
constexpr float kSkyRadius = 1400.0f;
// Cell size Drawn cuts meshes by. Each cell becomes an object with its own renderer, so a smaller
// value means more objects.
constexpr float kPieceSize = 80.0f;
// The name decides the layer: "Walls" goes on the default layer and other names on the track
// layer, so renaming the walls would also move them. With the minimum combine, a friction of 0
// keeps the walls slippery whatever touches them, while 1 lets a lower friction on the other side
// win.
SceneObject& Solid(SceneObject& parent, const char* name, TrackMesh mesh, float friction) {
    SceneObject& obj = parent.CreateChild(name);
    obj.setLayer(name == std::string("Walls") ? engine::LayerMask::kDefault
                                              : engine::LayerMask::kTrack);
    auto& collider = obj.AddComponent<engine::MeshCollider>();
    collider.SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
    collider.material.friction = friction;
    collider.material.frictionCombine = engine::MaterialCombine::Minimum;
    return obj;
}

// Makes a new material on each call, so a caller can change its colour, as BuildPickups does,
// without touching another object's.
engine::MaterialRef Material(const char* name, const char* shader = "Standard",
                             engine::TextureRef texture = nullptr) {
    auto m = std::make_shared<engine::Material>(name, shader);
    m->mainTexture = std::move(texture);
    return m;
}

// Groups the cells of one mesh under a child called `name`. Each cell gets the whole material
// list, so the list has to follow the sub-mesh order of the mesh passed in.
void Drawn(SceneObject& parent, const char* name, const engine::MeshData& mesh,
           const std::vector<engine::MaterialRef>& materials, int drawOrder = 0) {
    SceneObject& group = parent.CreateChild(name);
    for (auto& piece : engine::SplitIntoCells(mesh, kPieceSize)) {
        SceneObject& obj = group.CreateChild(piece->name);
        // Braced initialisers run left to right, so the name is read before `piece` is moved from;
        // swapping the two would read through an emptied pointer.
        obj.AddComponent<engine::MeshFilter>().mesh =
            engine::MeshSlot{piece->name, engine::MeshKind::Custom, std::move(piece)};
        auto& renderer = obj.AddComponent<engine::Renderer>();
        renderer.setSharedMaterials(materials);
        renderer.drawOrder = drawOrder;
    }
}

// Road, verges, walls (on walled levels) and the land: the embankments that carry a raised
// road down to the plain, and the plain beyond (Terrain.h), as on the race tracks. On an open
// area the land is as good to ride on as the road; beside a walled road it is the grass that
// slows a bike down.
void BuildSolids(SceneObject& level, const FreeRideLevel& data, Kestrix::WaypointCircuit& circuit) {
    TrackShape shape;
    shape.roadWidth = data.track.roadWidth;
    shape.verge = kVerge;
    shape.wallHeight = data.track.wallHeight + kCatchFence;
    shape.groundDrop = kGroundDrop;
    shape.banks = data.track.banks;
    // The geometry is built once, and its road, verge and wall meshes are then moved out into
    // their colliders, so none of the three can be read from `g` afterwards.
    TrackGeometry g = BuildTrackGeometry(circuit, shape);
    SceneObject& solids = level.CreateChild("Solids");
    Solid(solids, "Road", std::move(g.road), 1.0f);
    SceneObject& verges = Solid(solids, "Verges", std::move(g.verges), 1.0f);
    // Open areas get no wall collider and no penalty tag on the verges; BuildScenery empties the
    // drawn walls to match. Both places have to agree, or a bike would hit an unseen wall or ride
    // through a drawn one.
    if (!data.openArea) {
        verges.setTag(engine::kPenaltySurfaceTag);
        Solid(solids, "Walls", std::move(g.walls), 0.0f)
            .GetComponent<engine::MeshCollider>()
            ->oneSided = true;
    }
    BuildEmbankments(solids, data.track);
    // Has to follow BuildEmbankments, as it looks up children by name that the calls above don't
    // create. A name that isn't found is skipped.
    if (data.openArea)
        for (const char* land : {"Embankments", "Ground"})
            if (SceneObject* obj = solids.Find(land)) obj->setTag("Untagged");
}

// A start lying under the road would put the bike inside it: lifted onto the road there.
Vec3 StartOnTheRoad(const FreeRideLevel& data, const LineSamples& line) {
    Vec3 at = data.start.position;
    const LineOffset off = OffsetFromLine(line, at);
    // Only a start within half the road's width of the line is moved. With a 10 m road at y = 2.0,
    // a start 3 m off the line at y = 1.4 is logged as 0.60 m under and set to 2.3; one 6 m off,
    // or already at or above the road, keeps its height.
    if (off.distance <= 0.5f * data.track.roadWidth && at.y < off.nearest.y) {
        engine::Log::Warning(
            fmt::format("TRACK: {}: the start lies {:.2f} m under the road; "
                        "lifted onto it",
                        data.track.name, off.nearest.y - at.y));
        at.y = off.nearest.y + kStartLift;
    }
    return at;
}

void BuildScenery(SceneObject& level, const FreeRideLevel& data) {
    const CentreLine line = SampleCentreLine(data.track);
    // Too few samples for a track leave the level without scenery, and the check also keeps
    // position.front() below from reading an empty list.
    if (line.size() < 3) return;
    SceneObject& scenery = level.CreateChild("Scenery");
    const TrackProfile profile = TrackProfile::For(data.track);
    // Bounding box of the centre line, grown from its first point; only x and z are used, to
    // centre the sky.
    Vec3 lo = line.position.front(), hi = lo;
    for (const Vec3& p : line.position) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    SceneObject& sky = scenery.CreateChild("Sky");
    sky.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{"Sky", engine::MeshKind::Custom, BuildSkyMesh(kSkyRadius)};
    sky.AddComponent<engine::Renderer>().setSharedMaterials({Material("Sky", "Unlit/Color")});
    // Centred over the track: a line running from x = -200 to x = 600 puts the sky at x = 200. The
    // height stays 0 whatever the track's own height.
    sky.transform().setPosition(Vec3(0.5f * (lo.x + hi.x), 0.0f, 0.5f * (lo.z + hi.z)));
    // Drawn after the road and what stands on it, which hide most of its pixels first.
    Drawn(scenery, "Ground", *BuildGroundMesh(line), {Material("Grass")},
          engine::Renderer::kGroundOrder);
    auto road = BuildTrackMesh(line, profile);
    // The wall sub-mesh is emptied instead of removed, so that the sub-meshes still line up with
    // the five materials given below.
    if (data.openArea && road->subMeshes.size() > 4) road->subMeshes[4].indexCount = 0;  // no walls
    auto furniture = Material("TrackFurniture");
    Drawn(scenery, "TrackSurface", *road,
          {Material("Road", "Standard", AsphaltTexture()), furniture, furniture, furniture,
           furniture});
    // Open areas keep their props further off, so there is room to roam.
    unsigned seed = 0;
    // The seed comes from the title alone, so a level gets the same seed on each run, and renaming
    // it changes its generated scenery. "AB" gives 65 * 31 + 66 = 2081; longer titles wrap around,
    // which is well defined for unsigned values.
    for (char c : data.title) seed = seed * 31u + unsigned(c);
    // A track's own scenery list wins; props are generated from the seed only when that list is
    // empty.
    AddTrackScenery(scenery, line, profile,
                    data.track.scenery.empty()
                        ? GeneratedScenery(line, profile, seed, data.openArea ? 60.0f : 6.0f)
                        : data.track.scenery,
                    data.title);
}

// Builds one NOSPoint per pickup in the track's list, numbered from 1. The point holds the
// position, its child NOS holds the trigger and the amount, and NOS's child Look holds the visible
// ball, so the pickup can be switched off while its point stays.
void BuildPickups(SceneObject& level, const FreeRideLevel& data) {
    SceneObject& all = level.CreateChild("NitrousPickups");
    for (size_t k = 0; k < data.track.nitrousPickups.size(); ++k) {
        SceneObject& point = all.CreateChild("NOSPoint" + std::to_string(k + 1));
        point.AddComponent<NOSCreaterPoints>();
        point.transform().setPosition(data.track.nitrousPickups[k].position);
        SceneObject& pickup = point.CreateChild("NOS");
        auto& volume = pickup.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 1.5f;
        pickup.AddComponent<NOSPickUp>().NOSAmount = data.track.nitrousPickups[k].amount;
        // A blue bottle-sized ball the rider can see coming; it goes and comes back with the
        // pickup.
        SceneObject& look = pickup.CreateChild("Look");
        // The scale is set on Look and not on its parent, so the trigger's radius stays at 1.5.
        look.transform().setLocalScale(Vec3(0.8f));
        look.AddComponent<engine::MeshFilter>().mesh =
            engine::MeshSlot{"Sphere", engine::MeshKind::Sphere, nullptr};
        auto glow = Material("Nitrous", "Unlit/Color");
        glow->color = engine::Vec4(0.2f, 0.6f, 1.0f, 1.0f);
        look.AddComponent<engine::Renderer>().setSharedMaterials({glow});
    }
}

// Builds one rideable bike, numbered from 1, and leaves it inactive. The body comes first because
// the physics needs it as the part that leans, and the physics comes before the sounds and
// handling that take it as input. The `::` on the BikeStats passed to BikeHandling picks the
// global three-value type over this namespace's five-value one.
SceneObject& BuildBike(SceneObject& parent, int index, const BikeStats& stats) {
    const std::string name = "Bike" + std::to_string(index + 1);
    SceneObject& root = parent.CreateChild(name);
    root.setTag("Player");
    SceneObject& visual = AddRacerBody(root);
    AddRacerLook(root, ColoursFor(stats.model));
    AddRiderToBike(root);
    root.AddComponent<Kestrix::EngineAudio>();
    auto& physics = root.AddComponent<engine::BikePhysicsController>();
    physics.leanBody = Ref<SceneObject>(&visual);
    AddBikeSounds(root, physics);
    // A speed of 0, as in an entry Bikes() could not fill, keeps the physics controller's own top
    // speed.
    physics.maxSpeed = stats.speed > 0 ? float(stats.speed) : physics.maxSpeed;
    // The showroom's braking, handling and torque, ridden as the career's garage bars are.
    BikeHandling::Apply(::BikeStats{stats.braking, stats.handling, stats.torque},
                        physics.ride.settings);
    auto& controller = root.AddComponent<Kestrix::Motorbike_Controller>();
    controller.controllable = true;  // no countdown in a free ride
    root.AddComponent<Kestrix::PlayerControl>();
    root.AddComponent<FreeRideAutopilot>();
    root.AddComponent<FreeRideOdometer>();
    root.SetActive(false);
    return root;
}

}  // namespace

// The result has kBikeCount entries whatever the career table's length, which BuildFreeRideWorld
// relies on when it indexes it. Surplus table rows are ignored, and missing ones leave default
// entries.
std::vector<BikeStats> Bikes() {
    std::vector<BikeStats> out(kBikeCount);
    const std::vector<BikeRecord>& table = CareerBikes();
    for (size_t k = 0; k < out.size() && k < table.size(); ++k)
        out[k] = {table[k].name, table[k].speed, table[k].braking, table[k].handling,
                  table[k].torque};
    return out;
}

// Grows linearly with the level and carries no name: level 2 gives speed 6 and braking, handling
// and torque 4 each.
BikeStats UpgradeStep(int level) { return {"", 3 * level, 2 * level, 2 * level, 2 * level}; }

// Builds an inactive level and hands its Start object back through `start`. With a null `level`
// there is still an object with a bare Start, so callers get valid references for a level without
// data.
SceneObject& BuildFreeRideLevel(SceneObject& parent, int index, const FreeRideLevel* level,
                                SceneObject*& start) {
    SceneObject& obj = parent.CreateChild("Level" + std::to_string(index + 1));
    obj.SetActive(false);
    start = &obj.CreateChild("Start");
    if (!level) return obj;
    start->transform().setEulerAngles(Vec3(0.0f, level->start.yaw, 0.0f));
    SceneObject& path = obj.CreateChild("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (size_t k = 0; k < level->track.nodes.size(); ++k) {
        SceneObject& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(level->track.nodes[k]);
        circuit.waypointList.items.emplace_back(&node);
    }
    // Runs once the nodes are placed and listed, and before the circuit is sampled for the start
    // and the solids below; nodes moved later would leave the cached distances stale.
    circuit.CachePositionsAndDistances();
    circuit.numPoints = int(circuit.waypointList.items.size());
    start->transform().setPosition(StartOnTheRoad(*level, LineSamples(circuit)));
    BuildSolids(obj, *level, circuit);
    BuildScenery(obj, *level);
    BuildPickups(obj, *level);
    return obj;
}

// Fills the controller's lists. Levels and LevelTransform grow together, one entry each per pass,
// so an index picks a level and its own start; both must stay in step.
void BuildFreeRideWorld(engine::Scene& scene, MainMenuController& controller) {
    SceneObject& environment = scene.CreateObject("Environment1");
    environment.SetActive(false);
    SceneObject& sun = environment.CreateChild("Sun");
    sun.transform().setEulerAngles(Vec3(52.0f, 325.0f, 0.0f));
    sun.AddComponent<engine::Light>();
    controller.Environments.emplace_back(&environment);
    const auto& levels = FreeRideLevels();
    for (int k = 0; k < kFreeRideLevelCount; ++k) {
        // Null when the table is too short or the slot is empty; otherwise a plain pointer to the
        // level held in the table, with no copy made.
        const FreeRideLevel* data =
            size_t(k) < levels.size() && levels[size_t(k)] ? &*levels[size_t(k)] : nullptr;
        SceneObject* start = nullptr;
        controller.Levels.emplace_back(&BuildFreeRideLevel(environment, k, data, start));
        controller.LevelTransform.emplace_back(start);
    }
    // A root object of its own, not a child of Environment1, so switching the environment off
    // leaves the bikes alone.
    SceneObject& bikes = scene.CreateObject("Bikes");
    const std::vector<BikeStats> stats = Bikes();
    for (int k = 0; k < kBikeCount; ++k)
        controller.Bikes.emplace_back(&BuildBike(bikes, k, stats[size_t(k)]));
}

}  // namespace scenes::freeride
