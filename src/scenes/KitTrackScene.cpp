/*
 * Builds a kit track scene by running the shared race core on a track and then laying the kit's
 * own race settings, vehicles, skid marks and HUD over it. The overload that takes a name loads
 * the track's JSON asset and passes the parsed data to the overload that does the building. That
 * one needs the core to have put the race manager and the race HUD on root objects, since the
 * lookups search nowhere else.
 */
#include "scenes/KitTrackScene.h"

#include "kit/SkidMarks.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/render/Material.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "race/KitRaceSetup.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "scenes/KitHud.h"
#include "scenes/KitVehicles.h"
#include "scenes/RaceScene.h"
#include "scenes/TrackData.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;

namespace {

// Checks the roots themselves, not their children, and gives the first match or null.
Kestrix::RaceManager* FindRace(engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (auto* race = root->GetComponent<Kestrix::RaceManager>()) return race;
    return nullptr;
}

Kestrix::RaceUI* FindHud(engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (auto* hud = root->GetComponent<Kestrix::RaceUI>()) return hud;
    return nullptr;
}

// The chase camera follows the kit's vehicles (it finds only the career bike by itself).
class KitChaseTarget : public engine::Component {
public:
    void LateUpdate() override {
        auto* camera = gameObject().GetComponent<engine::ChaseCamera>();
        // The tag search repeats each frame only while the camera has no target, so the player may
        // appear after the scene is built.
        if (!camera || camera->target) return;
        if (SceneObject* player = engine::Engine::Current().FindWithTag("Player"))
            camera->target = Ref<SceneObject>(player);
    }
};

}  // namespace

const std::vector<KitTrackInfo>& KitTracks() {
    static const std::vector<KitTrackInfo> all = {
        {"HarbourLoop", 8}, {"CanyonRun", 9}, {"PineValley", 10}};
    return all;
}

void BuildKitTrackScene(engine::Scene& scene, const TrackData& t) {
    BuildRaceCore(scene, t);
    Kestrix::RaceManager* race = FindRace(scene);
    Kestrix::RaceUI* hud = FindHud(scene);
    // If either is absent, the scene stays as the core built it, with none of the kit's parts.
    if (!race || !hud) return;
    // The scene's own race, raced when the front end has stored nothing.
    race->settings._raceType = *Kestrix::ParseRaceType(KitRaceDefaults::raceType);
    // Both parse results are dereferenced unchecked, so the strings in KitRaceDefaults must stay
    // spellings that the parsers accept.
    race->settings.aiDifficulty = *Kestrix::ParseAiDifficulty(KitRaceDefaults::difficulty);
    // One more for the player: 3 opponents make 4 racers. The start rank of 4 below is a literal
    // and does not follow this sum.
    race->settings.totalRacers = KitRaceDefaults::opponents + 1;
    race->settings.totalLaps = KitRaceDefaults::laps;
    race->settings._playerSpawnPosition = Kestrix::PlayerSpawnPosition::Selected;
    race->settings.playerStartRank = 4;
    race->settings._aiSpawnType = Kestrix::AISpawnType::Randomized;
    race->settings.allowDuplicateRacers = true;
    race->settings.opponentCars = KitOpponentTemplates();
    race->settings.raceRewards = {{300, "", ""}, {150, "", ""}, {75, "", ""}};
    // A track without drift data takes the defaults of TrackDrift, whereas a missing checkpoint
    // time leaves the setting untouched.
    const TrackDrift drift = t.drift.value_or(TrackDrift{});
    race->settings.goldDriftPoints = drift.goldPoints;
    race->settings.silverDriftPoints = drift.silverPoints;
    race->settings.bronzeDriftPoints = drift.bronzePoints;
    race->settings.driftTimeLimit = drift.timeLimit;
    if (t.initialCheckpointTime) race->settings.initialCheckpointTime = *t.initialCheckpointTime;

    race->gameObject().AddComponent<Kestrix::ReplayManager>();
    auto& setup = race->gameObject().AddComponent<Kestrix::KitRaceSetup>();
    for (const KitVehicleInfo& v : KitVehicles())
        setup.vehicles.push_back({v.name, v.kind == KitVehicleKind::Car});
    setup.defaultVehicle = KitRaceDefaults::vehicle;
    // One grid place is the player's, so 4 places allow 3 opponents. Casting before subtracting
    // turns an empty grid into -1, which is clamped to 0, where the unsigned size would wrap
    // round.
    setup.maxOpponents = std::max(0, int(t.grid.size()) - 1);

    // A kit race leaves for the kit's front end.
    hud->menuScene = kKitMenuScene;

    SceneObject& skids = scene.CreateObject("SkidMarks");
    skids.AddComponent<engine::MeshFilter>();
    auto material = std::make_shared<engine::Material>("SkidMarks", "Unlit/Transparent");
    skids.AddComponent<engine::Renderer>().setSharedMaterial(material);
    skids.AddComponent<Kestrix::SkidMarks>();

    // The component must sit on the camera's own object, because it looks for the ChaseCamera
    // beside itself.
    for (const auto& root : scene.roots())
        if (SceneObject* chase = root->Find("PlayerCamera")) chase->AddComponent<KitChaseTarget>();
    BuildKitHud(scene, *hud);
}

void BuildKitTrackScene(engine::Scene& scene, const std::string& trackName) {
    std::string error;
    std::optional<TrackData> track =
        LoadTrack(engine::Paths::AssetPath("tracks/" + trackName + ".json"), error);
    // A failed load is only logged; the caller gets no result to test and the scene receives
    // nothing.
    if (!track) {
        engine::Log::Error(error);
        return;
    }
    BuildKitTrackScene(scene, *track);
}

}  // namespace scenes
