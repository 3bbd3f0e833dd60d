/*
 * Builds a playable race in code and gives tests a fixture to run it. The fixture's constructor
 * installs physics and registers the player vehicles; Load then registers a scene whose builder
 * calls BuildRaceScene, loads it and ticks once. Racers are not built with the scene: it only
 * holds templates, which create them when the race manager spawns. After that, tests step time by
 * frames or seconds and reach the race through static instances, so Load must come before any
 * accessor.
 */
#pragma once
// A small real race scene for tests: a square circuit of path nodes, grid slots, a finish
// trigger, the race manager with its data loader, rank manager, level controller and race UI,
// and racer templates registered as "PlayerVehicles/1".."/5" and opponent templates.
#include <cmath>
#include <memory>
#include <string>

#include "career/RaceStartupScript.h"
#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/DataLoader.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/FreshGame.h"

namespace racetest {

using namespace engine;

// A racer body: statistics, progress tracker and either player input or the opponent driver.
inline ObjectTemplate RacerTemplate(const std::string& name, bool player) {
    // The body runs at each spawn, long after this function has returned, so name and player are
    // captured by value.
    return ObjectTemplate{name, [name, player](SceneObject& root) {
                              // The fixture's player() finds the racer by this tag, so opponents
                              // must not carry it.
                              if (player) root.setTag("Player");
                              auto& stats = root.AddComponent<Kestrix::Statistics>();
                              // The template's name doubles as the vehicle name, which lets a test
                              // see which template a racer came from.
                              stats.racerDetails.vehicleName = name;
                              root.AddComponent<Kestrix::ProgressTracker>();
                              root.AddComponent<Kestrix::Motorbike_Controller>();
                              if (player) root.AddComponent<Kestrix::PlayerControl>();
                              else root.AddComponent<Kestrix::OpponentControl>();
                              auto& col = root.AddComponent<BoxCollider>();
                              col.size = Vec3(1, 1, 2);
                              auto& body = root.AddComponent<RigidBody>();
                              body.isKinematic = true;  // tests move racers by hand
                              root.CreateChild("Body").CreateChild("Wheel");
                          }};
}

// The defaults give a four-racer circuit race with eight grid slots, so there is room for every
// racer. A test that raises totalRacers should raise gridSlots with it to keep one slot each.
struct RaceSceneOptions {
    int nodes = 16;
    float radius = 60.0f;  // nodes on a circle
    int gridSlots = 8;
    bool loadRacePreferences = true;
    int opponentTemplates = 4;
    // What the scene itself sets before the stored preferences are read.
    Kestrix::RaceType raceType = Kestrix::RaceType::Circuit;
    Kestrix::AiDifficulty aiDifficulty = Kestrix::AiDifficulty::Hard;
    int totalRacers = 4;
    float eliminationTime = 30.0f;
    bool showStartingGrid = false;
};

// Keys count from 1, not 0, and "PlayerVehicles/3" yields a racer named Bike3. This has to run
// before a race scene spawns its player.
inline void RegisterVehicles() {
    for (int i = 1; i <= 5; ++i)
        Resources::RegisterTemplate("PlayerVehicles/" + std::to_string(i),
                                    RacerTemplate("Bike" + std::to_string(i), true));
}

// Builds the scene into `scene` (the scene is not live yet).
inline void BuildRaceScene(Scene& scene, const RaceSceneOptions& o = {}) {
    auto& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (int k = 0; k < o.nodes; ++k) {
        // Node 0 has angle 0 and lands on the origin, because the circle's centre is moved back by
        // the radius. With 16 nodes and radius 60, node 4 is a quarter turn on, at (60, 0, -60).
        const float a = 2.0f * 3.14159265f * float(k) / float(o.nodes);
        auto& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(
            Vec3(o.radius * std::sin(a), 0, o.radius * std::cos(a) - o.radius));
        // The list's order is the order around the track, so nodes must be appended as they are
        // made.
        circuit.waypointList.items.emplace_back(&node);
    }
    auto& grid = scene.CreateObject("Grid");
    for (int k = 0; k < o.gridSlots; ++k) {
        auto& slot = grid.CreateChild("Slot" + std::to_string(k));
        // Integer division pairs the slots: 0 and 1 are at z = -2 with x = -2 and 2, and slots 2
        // and 3 are at z = -6.
        const int row = k / 2;  // two a row
        slot.transform().setPosition(Vec3(k % 2 == 0 ? -2.0f : 2.0f, 0, -4.0f * float(row) - 2.0f));
    }
    auto& finish = scene.CreateObject("FinishLine");
    finish.setTag("FinishLine");
    auto& trigger = finish.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    // Wide in x and thin in z, so the trigger is a gate across the z direction.
    trigger.size = Vec3(30, 10, 1);

    auto& manager = scene.CreateObject("RaceManager");
    auto& race = manager.AddComponent<Kestrix::RaceManager>();
    // Settings are filled in while the scene is not yet live, so they are in place when the
    // manager's start reads them.
    race.settings.loadRacePreferences = o.loadRacePreferences;
    race.settings._raceType = o.raceType;
    race.settings.aiDifficulty = o.aiDifficulty;
    race.settings.totalRacers = o.totalRacers;
    race.settings.eliminationTime = o.eliminationTime;
    race.settings.showStartingGrid = o.showStartingGrid;
    race.settings.pathContainer = Ref<SceneObject>(&path);
    race.settings.spawnpointContainer = Ref<SceneObject>(&grid);
    // Named unlike Bike1 to Bike5, so a test can tell the scene's own car from one loaded by key.
    race.settings.playerCar = RacerTemplate("SceneBike", true);
    for (int k = 0; k < o.opponentTemplates; ++k)
        race.settings.opponentCars.push_back(RacerTemplate("Rival" + std::to_string(k), false));
    // Rewards exist for two entries only, 500 and 200, fewer than the default four racers.
    race.settings.raceRewards = {{500, "", ""}, {200, "", ""}};
    manager.AddComponent<Kestrix::DataLoader>();
    manager.AddComponent<Kestrix::RankManager>();
    auto& levelObj = scene.CreateObject("LevelController");
    auto& level = levelObj.AddComponent<RaceStartupScript>();
    auto& results = scene.CreateObject("Results");
    // Makes a result object that starts switched off, so a test that finds it active knows that
    // something turned it on during the race.
    auto panel = [&](const char* name) {
        auto& obj = results.CreateChild(name);
        obj.SetActive(false);
        return Ref<SceneObject>(&obj);
    };
    level.NextButton = panel("NextButton");
    level.RaceFailObject = panel("RaceFail");
    level.RaceCompleteObject = panel("RaceComplete");
    level.DoubleRewardButton = panel("DoubleReward");
    level.DoubleRewardButton->AddComponent<ui::Button>();

    auto& canvas = scene.CreateObject("RaceCanvas");
    auto& raceUi = canvas.AddComponent<Kestrix::RaceUI>();
    raceUi.fadeOnStart = false;
    // Each label gets an object of its own under the given panel, so tests can read the fields
    // separately.
    auto text = [&](SceneObject& parent, const char* name) {
        return Ref<ui::Text>(&parent.CreateChild(name).AddComponent<ui::Text>());
    };
    // Unlike the result objects above, these three panels are left active; the scene does not hide
    // them.
    auto& racePanel = canvas.CreateChild("RacePanel");
    raceUi.racePanel = Ref<SceneObject>(&racePanel);
    raceUi.racingUI.raceInfo = text(racePanel, "RaceInfo");
    raceUi.racingUI.finishedText = text(racePanel, "Finished");
    raceUi.racingUI.countdown = text(racePanel, "Countdown");
    auto& failPanel = canvas.CreateChild("FailPanel");
    raceUi.failRacePanel = Ref<SceneObject>(&failPanel);
    raceUi.failTitle = text(failPanel, "Title");
    raceUi.failReason = text(failPanel, "Reason");
    auto& completePanel = canvas.CreateChild("CompletePanel");
    raceUi.raceCompletePanel = Ref<SceneObject>(&completePanel);
    raceUi.rewardTexts.rewardCurrency = text(completePanel, "RewardCurrency");
    raceUi.rewardTexts.rewardVehicle = text(completePanel, "RewardVehicle");
    raceUi.rewardTexts.rewardTrack = text(completePanel, "RewardTrack");
    raceUi.racingUI.TotalCoinsTxt = text(completePanel, "TotalCoins");
}

class RaceSceneFixture : public testsupport::FreshGame {
public:
    // Both steps come before any scene exists, since the first frame after Load already spawns
    // racers from these templates.
    RaceSceneFixture() {
        InstallPhysics(engine);
        RegisterVehicles();
    }

    void Load(const RaceSceneOptions& o = {}) {
        // The options are copied into the builder, since a default argument is gone once Load
        // returns while the registered scene remains.
        engine.RegisterScene("GamePlay", 2, [o](Scene& s) { BuildRaceScene(s, o); });
        engine.LoadNow("GamePlay");
        Frames(1);  // the race manager's start spawns the racers
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    // Rounds to the nearest frame, so 0.5 s is 30 frames and a product just under a whole number
    // does not lose one. Anything below half a frame, such as 0.005 s, runs none.
    void Seconds(float s) { Frames(int(std::lround(s * 60.0f))); }
    // This and the next two dereference a static instance without a check, so they may be called
    // only while the race scene is loaded.
    Kestrix::RaceUI& ui() { return *Kestrix::RaceUI::instance.get(); }
    Kestrix::RaceManager& race() { return *Kestrix::RaceManager::instance.get(); }
    RaceStartupScript& level() { return *RaceStartupScript::_raceStartUpScript.get(); }
    // Looks the racer up again on every call, so it does not hold on to a destroyed one. Gives
    // null before the player has spawned or if the tagged object has no Statistics.
    Kestrix::Statistics* player() {
        SceneObject* p = engine.FindWithTag("Player");
        return p ? p->GetComponent<Kestrix::Statistics>() : nullptr;
    }
};

}  // namespace racetest
