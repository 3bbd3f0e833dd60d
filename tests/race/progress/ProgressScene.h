#pragma once
// A small real track for the race-progress tests: a ring of path nodes with its curve, a finish
// trigger across the track between the last node and node 0, optional checkpoint triggers, the
// race manager with its rank manager, and racers placed by hand. Tests move racers by setting
// their placement along the curve each frame, as a driving controller would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "race/Checkpoint.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/FreshGame.h"

namespace progresstest {

using namespace engine;
using Kestrix::CheckpointType;
using Kestrix::ProgressTracker;
using Kestrix::RaceClock;
using Kestrix::RaceManager;
using Kestrix::RaceType;
using Kestrix::RankManager;
using Kestrix::Statistics;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr const char* kSceneName = "Ring";

struct CheckpointSpec {
    int node = 0;  // placed across the track at this path node
    CheckpointType type = CheckpointType::TimeCheckpoint;
    float timeToAdd = 10.0f;
};

struct TrackOptions {
    int nodes = 12;
    float radius = 40.0f;
    RaceType type = RaceType::Circuit;
    int laps = 3;
    bool levelController = false;  // a career level controller, so the end of a race pays
    std::vector<CheckpointSpec> checkpoints;
    std::function<void(RaceManager&)> configure;  // more scene values for the race manager
};

inline Vec3 NodePosition(const TrackOptions& o, int k) {
    const float a = 2.0f * 3.14159265f * float(k % o.nodes) / float(o.nodes);
    return Vec3(o.radius * std::sin(a), 0.0f, o.radius * std::cos(a) - o.radius);
}

// A trigger slab standing across the track at `at`, facing along `along`.
inline SceneObject& TriggerAcross(SceneObject& obj, Vec3 at, Vec3 along) {
    obj.transform().setPosition(at);
    obj.transform().setRotation(math::LookRotation(along));
    auto& box = obj.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(30.0f, 10.0f, 1.0f);
    return obj;
}

inline void BuildTrack(Scene& scene, const TrackOptions& o) {
    auto& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    for (int k = 0; k < o.nodes; ++k) {
        auto& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(NodePosition(o, k));
        circuit.waypointList.items.emplace_back(&node);
    }

    const Vec3 last = NodePosition(o, o.nodes - 1), first = NodePosition(o, 0);
    auto& finish = scene.CreateObject("FinishLine");
    finish.setTag("FinishLine");
    TriggerAcross(finish, 0.5f * (last + first), first - last);

    SceneObject* container = nullptr;
    if (!o.checkpoints.empty()) {
        container = &scene.CreateObject("Checkpoints");
        container->AddComponent<Kestrix::CheckpointContainer>();
        int n = 0;
        for (const CheckpointSpec& c : o.checkpoints) {
            auto& cp = container->CreateChild("Checkpoint" + std::to_string(n++));
            TriggerAcross(cp, NodePosition(o, c.node),
                          NodePosition(o, c.node + 1) - NodePosition(o, c.node - 1 + o.nodes));
            auto& marker = cp.AddComponent<Kestrix::Checkpoint>();
            marker.checkpointType = c.type;
            marker.timeToAdd = c.timeToAdd;
        }
    }

    auto& manager = scene.CreateObject("RaceManager");
    auto& race = manager.AddComponent<RaceManager>();
    race.settings._raceType = o.type;
    race.settings.totalLaps = o.laps;
    race.settings.pathContainer = Ref<SceneObject>(&path);
    if (container) race.settings.checkpointContainer = Ref<SceneObject>(container);
    if (o.configure) o.configure(race);
    manager.AddComponent<RankManager>();

    if (o.levelController) scene.CreateObject("LevelController").AddComponent<RaceStartupScript>();
}

struct Racer {
    SceneObject* obj = nullptr;
    float s = 0.0f;  // curve distance the test drives it at
    Statistics& stats() const { return *obj->GetComponent<Statistics>(); }
    ProgressTracker& tracker() const { return *obj->GetComponent<ProgressTracker>(); }
    Kestrix::Motorbike_Controller& bike() const {
        return *obj->GetComponent<Kestrix::Motorbike_Controller>();
    }
};

class ProgressTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        InstallPhysics(engine);
        Time::setTimeScale(1.0f);
    }
    void TearDown() override { Time::setTimeScale(1.0f); }

    // Loads the track and runs its first frame (the race manager's start). The race has not
    // started yet: call Go().
    void Load(TrackOptions o = {}) {
        options = std::move(o);
        engine.RegisterScene(kSceneName, 3, [opts = options](Scene& s) { BuildTrack(s, opts); });
        engine.LoadNow(kSceneName);
        Frames(1);
    }
    // Releases the racers the way the end of the countdown does.
    void Go() {
        race().StartRace();
        startTime = Time::time();
    }

    // What a racer is built from besides its statistics, tracker and body.
    struct Parts {
        bool bike = true;
        bool car = false;
        bool playerInput = false;
        bool opponentDriver = false;
    };

    // A racer on the live track at curve distance s, looking along the track: the player with
    // its input component, an opponent with its driver, both on motorbikes.
    Racer& AddRacer(const std::string& name, bool player, float s) {
        return AddRacer(name, player, s, Parts{true, false, player, !player});
    }
    Racer& AddRacer(const std::string& name, bool player, float s, const Parts& parts) {
        SceneObject& obj = engine.activeScene()->CreateObject(name);
        if (player) obj.setTag("Player");
        if (parts.bike) obj.AddComponent<Kestrix::Motorbike_Controller>();
        if (parts.car) obj.AddComponent<Kestrix::Car_Controller>();
        if (parts.playerInput) obj.AddComponent<Kestrix::PlayerControl>();
        if (parts.opponentDriver) obj.AddComponent<Kestrix::OpponentControl>();
        auto& col = obj.AddComponent<BoxCollider>();
        col.size = Vec3(1.0f, 1.0f, 2.0f);
        obj.AddComponent<RigidBody>().isKinematic = true;
        obj.CreateChild("Body").CreateChild("Wheel");
        auto& stats = obj.AddComponent<Statistics>();
        stats.racerDetails.racerName = name;
        obj.AddComponent<ProgressTracker>();
        racers.push_back(std::make_unique<Racer>(Racer{&obj, s}));
        Place(*racers.back());
        if (RankManager* rm = RankManager::instance.get()) rm->RefreshRacerCount();
        return *racers.back();
    }

    Kestrix::WaypointCircuit& circuit() {
        return *engine.Find("Path")->GetComponent<Kestrix::WaypointCircuit>();
    }
    float Length() {
        circuit().GetRoutePosition(0.0f);  // the curve measures itself on first use
        return circuit().Length;
    }
    // Curve distance of the finish volume just before node 0 (it stands between the last node
    // and node 0): racers placed at -30 cross it once on their way to the first lap.
    float FinishS() {
        const float halfGap = 0.5f * glm::distance(NodePosition(options, options.nodes - 1),
                                                   NodePosition(options, 0));
        return circuit().distances[size_t(options.nodes - 1)] + halfGap - Length();
    }
    RaceManager& race() { return *RaceManager::instance.get(); }
    RankManager& ranks() { return *RankManager::instance.get(); }

    void Place(Racer& r, float headingOffsetDeg = 0.0f) {
        const Kestrix::RoutePoint p = circuit().GetRoutePoint(r.s);
        r.obj->transform().setPosition(p.position);
        r.obj->transform().setRotation(math::LookRotation(p.direction) *
                                       math::Euler(0.0f, headingOffsetDeg, 0.0f));
    }
    // Moves the racer by speed (units per second) each frame; negative speeds drive backwards.
    void Drive(Racer& r, float speed, float headingOffsetDeg = 0.0f) {
        r.s += speed * kFrame;
        Place(r, headingOffsetDeg);
    }

    void Frames(int n, const std::function<void()>& perFrame = {}) {
        for (int i = 0; i < n; ++i) {
            if (perFrame) perFrame();
            engine.Tick(kFrame);
        }
    }
    void Seconds(float s, const std::function<void()>& perFrame = {}) {
        Frames(int(std::lround(s / kFrame)), perFrame);
    }
    // Drives r at speed until it reaches curve distance `to` (at most 120 s of game time).
    void DriveTo(Racer& r, float to, float speed) {
        for (int i = 0; i < 7200 && (speed > 0 ? r.s < to : r.s > to); ++i) {
            Drive(r, speed);
            engine.Tick(kFrame);
        }
    }
    double Elapsed() const { return Time::time() - startTime; }

    TrackOptions options;
    std::vector<std::unique_ptr<Racer>> racers;
    double startTime = 0.0;
};

}  // namespace progresstest
