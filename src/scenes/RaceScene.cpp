#include "scenes/RaceScene.h"

#include "career/BikeLevelLink.h"
#include "career/NOSCreaterPoints.h"
#include "career/NOSPickUp.h"
#include "career/RaceStartupScript.h"
#include "career/SoundManager2.h"
#include "career/TPSDistanceSet.h"
#include "career/VpcSpeedSet.h"
#include "kit/CameraManager.h"
#include "kit/FrameCounter.h"
#include "kit/MobileControlManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/packages/RideModel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "race/Checkpoint.h"
#include "race/DataLoader.h"
#include "race/OpponentControl.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/SoundManager.h"
#include "race/WaypointCircuit.h"
#include "scenes/RaceHud.h"
#include "scenes/RacerTemplates.h"
#include "scenes/TrackData.h"
#include "scenes/TrackEmbankments.h"
#include "scenes/TrackGeometry.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

SceneObject& Volume(SceneObject& parent, const std::string& name, const TrackVolume& v) {
    SceneObject& obj = parent.CreateChild(name);
    obj.transform().setPosition(v.position);
    obj.transform().setEulerAngles(Vec3(0, v.yaw, 0));
    auto& box = obj.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = v.size;
    return obj;
}

engine::AudioSource& Source(SceneObject& obj, const std::string& clipName, float length) {
    auto& s = obj.AddComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.clip = engine::AudioClip::Make(clipName, length);
    return s;
}

// Grass between the road's edge and the walls: wide enough to run wide on, narrow enough that a
// racer against a wall still crosses the finish and the other volumes (road width + 4 m).
constexpr float kVerge = 2.0f;
// The verges lie just below the road, so the suspension probe finds the road first.
constexpr float kGroundDrop = 0.05f;
// Half the width of a racer, kept clear of the road's edge when a place is brought onto it.
constexpr float kRacerHalfWidth = 1.0f;
// The solid barrier rises this far above the visible wall (a catch fence), so a racer thrown
// against the wall's top edge at speed cannot hop over it.
constexpr float kCatchFence = 2.0f;

SceneObject& Solid(SceneObject& parent, const std::string& name, TrackMesh mesh, float friction,
                   int layer) {
    SceneObject& obj = parent.CreateChild(name);
    obj.setLayer(layer);
    auto& collider = obj.AddComponent<engine::MeshCollider>();
    collider.SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
    collider.material.friction = friction;
    collider.material.frictionCombine = engine::MaterialCombine::Minimum;
    return obj;
}

// Road, walls, verges and the ground beyond. The surfaces a vehicle rides on (road, grass) are
// the "Track" layer its suspension probe reads; the walls are solid scenery on "Default", which
// the opponents' sensors look for while they leave out the surface under them.
void BuildTrackSurface(engine::Scene& scene, const TrackData& t,
                       Kestrix::WaypointCircuit& circuit) {
    // The curve is needed now, before the scene runs: measure it the way it will measure itself.
    circuit.CachePositionsAndDistances();
    circuit.numPoints = int(circuit.waypointList.items.size());
    TrackShape shape;
    shape.roadWidth = t.roadWidth;
    shape.verge = kVerge;
    shape.wallHeight = t.wallHeight + kCatchFence;
    shape.groundDrop = kGroundDrop;
    shape.banks = t.banks;
    TrackGeometry g = BuildTrackGeometry(circuit, shape);
    SceneObject& track = scene.CreateObject("Track");
    // Nothing lies over the road but the air: the ride finds it under a vehicle by walking along
    // it (MeshCollider::strip). The verges lie under its edges, the embankments start beyond the
    // walls.
    Solid(track, "Road", std::move(g.road), 1.0f, engine::LayerMask::kTrack)
        .GetComponent<engine::MeshCollider>()
        ->strip = true;
    Solid(track, "Verges", std::move(g.verges), 1.0f, engine::LayerMask::kTrack)
        .setTag(engine::kPenaltySurfaceTag);
    // Walls have no friction: a racer that touches one slides along it instead of spinning.
    SceneObject& walls =
        Solid(track, "Walls", std::move(g.walls), 0.0f, engine::LayerMask::kDefault);
    // Their faces look at the road: a racer pressed deep into one in a pack is pushed back, not
    // out through it.
    walls.GetComponent<engine::MeshCollider>()->oneSided = true;
    // Beyond the walls the land falls to the plain (Terrain.h).
    BuildEmbankments(track, t);
}

// A place off the road would start a racer on the grass or behind a wall; bring it onto the
// road, keeping its side of the centre line.
TrackPlacement OnRoad(const LineSamples& line, const TrackData& t, TrackPlacement at,
                      const std::string& what) {
    const float keep = std::max(0.0f, 0.5f * t.roadWidth - kRacerHalfWidth);
    const LineOffset off = OffsetFromLine(line, at.position);
    if (off.distance <= keep) return at;
    const Vec3 flat(at.position.x - off.nearest.x, 0.0f, at.position.z - off.nearest.z);
    const Vec3 side = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0.0f);
    const Vec3 moved = off.nearest + side * keep;
    engine::Log::Warning("TRACK: " + t.name + ": " + what + " lies " +
                         std::to_string(off.distance) +
                         " m from the centre line, off the road; moved onto it");
    at.position = Vec3(moved.x, at.position.y, moved.z);
    return at;
}

void BuildPickups(engine::Scene& scene, const TrackData& t) {
    SceneObject& all = scene.CreateObject("NitrousPickups");
    for (size_t k = 0; k < t.nitrousPickups.size(); ++k) {
        SceneObject& point = all.CreateChild("NOSPoint" + std::to_string(k + 1));
        point.AddComponent<NOSCreaterPoints>();
        point.transform().setPosition(t.nitrousPickups[k].position);
        SceneObject& pickup = point.CreateChild("NOS");
        auto& volume = pickup.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 1.5f;
        pickup.AddComponent<NOSPickUp>().NOSAmount = t.nitrousPickups[k].amount;
    }
}

void BuildTrackObjects(engine::Scene& scene, const TrackData& t, Kestrix::RaceManager& race,
                       bool pickups) {
    SceneObject& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (size_t k = 0; k < t.nodes.size(); ++k) {
        SceneObject& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(t.nodes[k]);
        circuit.waypointList.items.emplace_back(&node);
    }
    race.settings.pathContainer = Ref<SceneObject>(&path);
    BuildTrackSurface(scene, t, circuit);
    if (pickups) BuildPickups(scene, t);
    const LineSamples line(circuit);

    SceneObject& grid = scene.CreateObject("SpawnPoints");
    auto& marker = grid.AddComponent<Kestrix::SpawnpointContainer>();
    for (size_t k = 0; k < t.grid.size(); ++k) {
        SceneObject& slot = grid.CreateChild("Slot" + std::to_string(k + 1));
        const TrackPlacement at = OnRoad(line, t, t.grid[k], "grid slot " + std::to_string(k + 1));
        slot.transform().setPosition(at.position);
        slot.transform().setEulerAngles(Vec3(0, at.yaw, 0));
        marker.spawnpoints.emplace_back(&slot);
    }
    race.settings.spawnpointContainer = Ref<SceneObject>(&grid);

    SceneObject& triggers = scene.CreateObject("Triggers");
    Volume(triggers, "FinishLine", t.finish).setTag("FinishLine");
    for (size_t k = 0; k < t.brakeZones.size(); ++k)
        Volume(triggers, "BrakeZone" + std::to_string(k + 1), t.brakeZones[k].volume)
            .AddComponent<Kestrix::Brakezone>()
            .targetSpeed = t.brakeZones[k].targetSpeed;
    for (size_t k = 0; k < t.nitroTriggers.size(); ++k)
        Volume(triggers, "NitroTrigger" + std::to_string(k + 1), t.nitroTriggers[k])
            .setTag("NitroTrigger");

    SceneObject& checkpoints = scene.CreateObject("Checkpoints");
    checkpoints.AddComponent<Kestrix::CheckpointContainer>();
    for (size_t k = 0; k < t.checkpoints.size(); ++k) {
        auto& cp =
            Volume(checkpoints, "Checkpoint" + std::to_string(k + 1), t.checkpoints[k].volume)
                .AddComponent<Kestrix::Checkpoint>();
        cp.checkpointType = t.checkpoints[k].timeCheckpoint
                                ? Kestrix::CheckpointType::TimeCheckpoint
                                : Kestrix::CheckpointType::Speedtrap;
        cp.timeToAdd = t.checkpoints[k].timeToAdd;
    }
    race.settings.checkpointContainer = Ref<SceneObject>(&checkpoints);

    SceneObject& start = scene.CreateObject("TimeTrialStart");
    const TrackPlacement trialStart = OnRoad(line, t, t.timeTrialStart, "the time-trial start");
    start.transform().setPosition(trialStart.position);
    start.transform().setEulerAngles(Vec3(0, trialStart.yaw, 0));
    race.settings.timeTrialStartPoint = Ref<SceneObject>(&start);
}

void BuildSound(SceneObject& managerObj) {
    // The source the race's one-shot sounds play through; it has no clip of its own.
    managerObj.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& sound = managerObj.AddComponent<Kestrix::SoundManager>();
    sound.defaultSounds.countdownSound = engine::AudioClip::Make("countdown-beep", 0.25f);
    sound.defaultSounds.startRaceSound = engine::AudioClip::Make("go-call", 0.6f);
    sound.defaultSounds.checkpointSound = engine::AudioClip::Make("checkpoint-tone", 0.3f);
    sound.defaultSounds.speedTrapSound = engine::AudioClip::Make("speed-trap-tone", 0.3f);
    sound.musicStart = Kestrix::SoundManager::MusicStart::AfterCountdown;
    sound.backgroundMusic = {engine::AudioClip::Make("race-music", 96.0f)};
}

void BuildCameras(engine::Scene& scene, const TrackData& t, RaceStartupScript* level) {
    SceneObject& cams = scene.CreateObject("Cameras");
    auto& manager = cams.AddComponent<Kestrix::CameraManager>();
    SceneObject& chase = cams.CreateChild("PlayerCamera");
    auto& chaseCam = chase.AddComponent<engine::ChaseCamera>();
    chaseCam.distance = t.cameraDistance;
    chaseCam.height = t.cameraHeight;
    chase.AddComponent<engine::AudioListener>();
    manager.playerCamera = Ref<SceneObject>(&chase);
    SceneObject& gridCam = cams.CreateChild("StartingGridCamera");
    gridCam.transform().setPosition(t.grid.front().position + Vec3(8, 5, 10));
    gridCam.SetActive(false);
    manager.startingGridCamera = Ref<SceneObject>(&gridCam);
    SceneObject& cinematic = cams.CreateChild("CinematicCamera");
    cinematic.SetActive(false);
    manager.cinematicCamera = Ref<SceneObject>(&cinematic);
    if (!level) return;
    level->_vpcCam = Ref<engine::ChaseCamera>(&chaseCam);
    level->PlayerCamera = Ref<SceneObject>(&chase);
    level->TPSDistance = t.cameraDistance;
}

// The HUD parts of the driving layer: the bike's speed read-out with its unit, the mobile
// controls and the frame counter.
void BuildDrivingHud(engine::Scene& scene, bool careerBike) {
    SceneObject* canvas = nullptr;
    for (const auto& root : scene.roots())
        if (root->name() == "RaceCanvas") canvas = root.get();
    if (!canvas) return;
    SceneObject* after = careerBike ? canvas->Find("RacePanel/AfterRaceStart") : nullptr;
    if (after) {
        auto& speed = ui::Label(*after, "BikeSpeed", "0", ui::Box{{1, 0}, {160, 60}, {-120, 110}},
                                44, engine::ui::TextAnchor::MiddleRight);
        speed.gameObject().AddComponent<VpcSpeedSet>();
        ui::Label(*after, "SpeedUnit", "km/h", ui::Box{{1, 0}, {100, 30}, {-90, 74}}, 20,
                  engine::ui::TextAnchor::MiddleRight);
    }
    if (SceneObject* controls = canvas->Find("RacePanel/VehicleControls"))
        controls->AddComponent<Kestrix::MobileControlManager>();
    auto& fps = ui::Label(*canvas, "FrameCounter", "", ui::Box{{0, 0}, {140, 30}, {80, 20}}, 16,
                          engine::ui::TextAnchor::MiddleLeft);
    fps.gameObject().AddComponent<Kestrix::FrameCounter>();
    // A developer's read-out: shown with --benchmark only.
    fps.gameObject().SetActive(Kestrix::FrameCounter::shown);
}

}  // namespace

void BuildRaceScene(engine::Scene& scene, const TrackData& t) {
    InstallBikeLevelLink();
    SceneObject& managerObj = scene.CreateObject("RaceManager");
    auto& race = managerObj.AddComponent<Kestrix::RaceManager>();
    race.settings.loadRacePreferences = true;
    race.settings._playerSpawnPosition = Kestrix::PlayerSpawnPosition::Randomized;
    race.settings._aiSpawnType = Kestrix::AISpawnType::Randomized;
    // First place comes from the level table; the places behind it pay a little.
    race.settings.raceRewards = {{0, "", ""}, {200, "", ""}, {100, "", ""}};
    race.settings.playerCar = PlayerBikeTemplate(0);
    race.settings.opponentCars = OpponentTemplates();
    race.settings.racerName = RacerLabelTemplate();
    race.settings.playerPointer = RacerMarkerTemplate(true);
    race.settings.opponentPointer = RacerMarkerTemplate(false);
    managerObj.AddComponent<Kestrix::DataLoader>();
    managerObj.AddComponent<Kestrix::RankManager>();
    BuildSound(managerObj);
    BuildTrackObjects(scene, t, race, true);

    SceneObject& levelObj = scene.CreateObject("LevelController");
    auto& level = levelObj.AddComponent<RaceStartupScript>();
    levelObj.AddComponent<Racemanagement>();
    auto& countdown = levelObj.AddComponent<SoundManager2>();
    auto source = [&](const char* name) {
        return Ref<engine::AudioSource>(&Source(levelObj.CreateChild(name), name, 0.4f));
    };
    countdown.Three = source("Three");
    countdown.Two = source("Two");
    countdown.One = source("One");
    countdown.Go = source("Go");
    level.NOSSound =
        Ref<engine::AudioSource>(&Source(levelObj.CreateChild("NOSSound"), "nitrous-pickup", 0.5f));
    auto& camera = levelObj.AddComponent<TPSDistanceSet>();
    camera.CamDistance = t.cameraDistance;
    camera.CamHight = t.cameraHeight;
    BuildCameras(scene, t, &level);
    BuildRaceHud(scene, race, &level);
    BuildDrivingHud(scene, true);
}

void BuildRaceCore(engine::Scene& scene, const TrackData& t) {
    SceneObject& managerObj = scene.CreateObject("RaceManager");
    auto& race = managerObj.AddComponent<Kestrix::RaceManager>();
    race.settings.racerName = RacerLabelTemplate();
    race.settings.playerPointer = RacerMarkerTemplate(true);
    race.settings.opponentPointer = RacerMarkerTemplate(false);
    managerObj.AddComponent<Kestrix::RankManager>();
    BuildSound(managerObj);
    BuildTrackObjects(scene, t, race, false);
    BuildCameras(scene, t, nullptr);
    BuildRaceHud(scene, race, nullptr);
    BuildDrivingHud(scene, false);
}

void BuildRaceScene(engine::Scene& scene, const std::string& trackName) {
    std::string error;
    const std::string path = engine::Paths::AssetPath("tracks/" + trackName + ".json");
    std::optional<TrackData> track = LoadTrack(path, error);
    if (!track) {
        engine::Log::Error(error);
        return;
    }
    BuildRaceScene(scene, *track);
}

}  // namespace scenes
