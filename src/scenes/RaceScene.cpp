#include "scenes/RaceScene.h"

#include "career/RaceStartupScript.h"
#include "career/SoundManager2.h"
#include "kit/CameraManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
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

void BuildTrackObjects(engine::Scene& scene, const TrackData& t, Kestrix::RaceManager& race) {
    SceneObject& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (size_t k = 0; k < t.nodes.size(); ++k) {
        SceneObject& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(t.nodes[k]);
        circuit.waypointList.items.emplace_back(&node);
    }
    race.pathContainer = Ref<SceneObject>(&path);

    SceneObject& grid = scene.CreateObject("SpawnPoints");
    auto& marker = grid.AddComponent<Kestrix::SpawnpointContainer>();
    for (size_t k = 0; k < t.grid.size(); ++k) {
        SceneObject& slot = grid.CreateChild("Slot" + std::to_string(k + 1));
        slot.transform().setPosition(t.grid[k].position);
        slot.transform().setEulerAngles(Vec3(0, t.grid[k].yaw, 0));
        marker.spawnpoints.emplace_back(&slot);
    }
    race.spawnpointContainer = Ref<SceneObject>(&grid);

    SceneObject& triggers = scene.CreateObject("Triggers");
    Volume(triggers, "FinishLine", t.finish).setTag("FinishLine");
    for (size_t k = 0; k < t.brakeZones.size(); ++k)
        Volume(triggers, "BrakeZone" + std::to_string(k + 1), t.brakeZones[k].volume)
            .AddComponent<Kestrix::Brakezone>()
            .targetSpeed = t.brakeZones[k].targetSpeed;
    for (size_t k = 0; k < t.nitroTriggers.size(); ++k)
        Volume(triggers, "NitroTrigger" + std::to_string(k + 1), t.nitroTriggers[k]).setTag("NitroTrigger");

    SceneObject& checkpoints = scene.CreateObject("Checkpoints");
    checkpoints.AddComponent<Kestrix::CheckpointContainer>();
    for (size_t k = 0; k < t.checkpoints.size(); ++k) {
        auto& cp = Volume(checkpoints, "Checkpoint" + std::to_string(k + 1), t.checkpoints[k].volume)
                       .AddComponent<Kestrix::Checkpoint>();
        cp.checkpointType = t.checkpoints[k].timeCheckpoint ? Kestrix::CheckpointType::TimeCheckpoint
                                                            : Kestrix::CheckpointType::Speedtrap;
        cp.timeToAdd = t.checkpoints[k].timeToAdd;
    }
    race.checkpointContainer = Ref<SceneObject>(&checkpoints);

    SceneObject& start = scene.CreateObject("TimeTrialStart");
    start.transform().setPosition(t.timeTrialStart.position);
    start.transform().setEulerAngles(Vec3(0, t.timeTrialStart.yaw, 0));
    race.timeTrialStartPoint = Ref<SceneObject>(&start);
}

void BuildSound(SceneObject& managerObj) {
    Source(managerObj, "one-shots", 0.0f);
    auto& sound = managerObj.AddComponent<Kestrix::SoundManager>();
    sound.defaultSounds.countdownSound = engine::AudioClip::Make("countdown-beep", 0.25f);
    sound.defaultSounds.startRaceSound = engine::AudioClip::Make("go-call", 0.6f);
    sound.defaultSounds.checkpointSound = engine::AudioClip::Make("checkpoint-tone", 0.3f);
    sound.defaultSounds.speedTrapSound = engine::AudioClip::Make("speed-trap-tone", 0.3f);
    sound.musicStart = Kestrix::SoundManager::MusicStart::AfterCountdown;
    sound.backgroundMusic = {engine::AudioClip::Make("race-music", 96.0f)};
}

void BuildCameras(engine::Scene& scene, const TrackData& t, RaceStartupScript& level) {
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
    level._vpcCam = Ref<engine::ChaseCamera>(&chaseCam);
    level.PlayerCamera = Ref<SceneObject>(&chase);
    level.TPSDistance = t.cameraDistance;
}

}  // namespace

void BuildRaceScene(engine::Scene& scene, const TrackData& t) {
    SceneObject& managerObj = scene.CreateObject("RaceManager");
    auto& race = managerObj.AddComponent<Kestrix::RaceManager>();
    race.loadRacePreferences = true;
    race._playerSpawnPosition = Kestrix::PlayerSpawnPosition::Randomized;
    race._aiSpawnType = Kestrix::AISpawnType::Randomized;
    // First place comes from the level table; the places behind it pay a little.
    race.raceRewards = {{0, "", ""}, {200, "", ""}, {100, "", ""}};
    race.playerCar = PlayerBikeTemplate(0);
    race.opponentCars = OpponentTemplates();
    race.racerName = RacerLabelTemplate();
    race.playerPointer = RacerMarkerTemplate(true);
    race.opponentPointer = RacerMarkerTemplate(false);
    managerObj.AddComponent<Kestrix::DataLoader>();
    managerObj.AddComponent<Kestrix::RankManager>();
    BuildSound(managerObj);
    BuildTrackObjects(scene, t, race);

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
    level.NOSSound = Ref<engine::AudioSource>(&Source(levelObj.CreateChild("NOSSound"), "nitrous-pickup", 0.5f));
    BuildCameras(scene, t, level);
    BuildRaceHud(scene, race, level);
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
