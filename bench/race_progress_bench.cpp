// Per-racer, per-frame cost of race progress: racer statistics, the progress tracker and the
// rank manager's share, on a 16-node ring with 8 racers driving round it.
//
// BM_RaceProgressUpdates moves the racers and calls the three components' per-frame work
// directly (the rank assignment included at its twice-a-second rate); minus BM_RacersMovingOnly
// that is the cost of race progress alone. BM_FrameWithRaceProgress and BM_FrameWithoutRaceProgress
// tick the whole engine with the same moving racers with and without the race components; their
// difference divided by 8 is the same cost as the frame loop sees it. BM_RoutePointLookup is one
// curve lookup on rings of several sizes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"

namespace {

using namespace engine;

constexpr int kRacers = 8;
constexpr float kFrame = 1.0f / 60.0f;

// Drives its racer round the curve at a steady speed, as a driving controller would.
struct Mover : Component {
    Ref<Kestrix::WaypointCircuit> curve;
    float s = 0.0f;
    float speed = 30.0f;
    void Update() override {
        Kestrix::WaypointCircuit* c = curve.get();
        if (!c) return;
        s += speed * Time::deltaTime();
        const Kestrix::RoutePoint p = c->GetRoutePoint(s);
        transform().SetPositionAndRotation(p.position, math::LookRotation(p.direction));
    }
};

struct RaceBench {
    Engine engine;
    std::vector<Kestrix::Statistics*> stats;
    std::vector<Kestrix::ProgressTracker*> trackers;
    Kestrix::RankManager* ranks = nullptr;

    explicit RaceBench(bool withProgress) {
        Log::SetEchoToStderr(false);
        Scene& scene = engine.CreateEmptyScene("Bench");
        auto& path = scene.CreateObject("Path");
        auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
        for (int k = 0; k < 16; ++k) {
            const float a = 2.0f * 3.14159265f * float(k) / 16.0f;
            auto& node = path.CreateChild("Node" + std::to_string(k));
            node.transform().setPosition(
                Vec3(60.0f * std::sin(a), 0.0f, 60.0f * std::cos(a) - 60.0f));
            circuit.waypointList.items.emplace_back(&node);
        }
        circuit.CachePositionsAndDistances();
        circuit.numPoints = 16;
        auto& manager = scene.CreateObject("RaceManager");
        auto& race = manager.AddComponent<Kestrix::RaceManager>();
        race.settings.pathContainer = Ref<SceneObject>(&path);
        ranks = &manager.AddComponent<Kestrix::RankManager>();
        for (int i = 0; i < kRacers; ++i) {
            auto& racer = scene.CreateObject("Racer" + std::to_string(i));
            racer.AddComponent<Kestrix::Motorbike_Controller>();
            auto& mover = racer.AddComponent<Mover>();
            mover.curve = Ref<Kestrix::WaypointCircuit>(&circuit);
            mover.s = -4.0f * float(i);
            mover.speed = 28.0f + float(i);
            if (!withProgress) continue;
            stats.push_back(&racer.AddComponent<Kestrix::Statistics>());
            trackers.push_back(&racer.AddComponent<Kestrix::ProgressTracker>());
        }
        engine.Tick(kFrame);  // starts: the race manager's set-up, the racers' path and checkpoints
        ranks->RefreshRacerCount();
        race.live.raceStarted = true;
        for (int i = 0; i < 120; ++i) engine.Tick(kFrame);  // settle into steady driving
    }
};

void PerRacerCounters(benchmark::State& state) {
    state.counters["racers"] = kRacers;
    state.counters["ns_per_racer"] =
        benchmark::Counter(double(kRacers), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void BM_RaceProgressUpdates(benchmark::State& state) {
    RaceBench bench(true);
    std::vector<Mover*> movers;
    for (auto* s : bench.stats) movers.push_back(s->gameObject().GetComponent<Mover>());
    int frame = 0;
    for (auto _ : state) {
        for (Mover* m : movers) m->Update();
        for (size_t i = 0; i < bench.stats.size(); ++i) {
            bench.trackers[i]->Update();
            bench.stats[i]->Update();
        }
        bench.ranks->Update();
        if (++frame % 30 == 0) bench.ranks->SetCarRank();
    }
    benchmark::DoNotOptimize(bench.ranks->racerRanks.data());
    PerRacerCounters(state);
}
BENCHMARK(BM_RaceProgressUpdates)->Unit(benchmark::kMicrosecond);

// The movement alone, to subtract from BM_RaceProgressUpdates.
void BM_RacersMovingOnly(benchmark::State& state) {
    RaceBench bench(true);
    std::vector<Mover*> movers;
    for (auto* s : bench.stats) movers.push_back(s->gameObject().GetComponent<Mover>());
    for (auto _ : state)
        for (Mover* m : movers) m->Update();
    PerRacerCounters(state);
}
BENCHMARK(BM_RacersMovingOnly)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRaceProgress(benchmark::State& state) {
    RaceBench bench(true);
    for (auto _ : state) bench.engine.Tick(kFrame);
    PerRacerCounters(state);
}
BENCHMARK(BM_FrameWithRaceProgress)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutRaceProgress(benchmark::State& state) {
    RaceBench bench(false);
    for (auto _ : state) bench.engine.Tick(kFrame);
    PerRacerCounters(state);
}
BENCHMARK(BM_FrameWithoutRaceProgress)->Unit(benchmark::kMicrosecond);

// One curve lookup (a position and its direction) on a ring of state.range(0) nodes, at the
// distances racers ask for over a four-lap race; the tracker makes three of these per racer
// and frame.
void BM_RoutePointLookup(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    Scene& scene = engine.CreateEmptyScene("Bench");
    auto& path = scene.CreateObject("Path");
    auto& circuit = path.AddComponent<Kestrix::WaypointCircuit>();
    const int nodes = int(state.range(0));
    for (int k = 0; k < nodes; ++k) {
        const float a = 2.0f * 3.14159265f * float(k) / float(nodes);
        auto& node = path.CreateChild("Node" + std::to_string(k));
        node.transform().setPosition(Vec3(400.0f * std::sin(a), 0.0f, 250.0f * std::cos(a)));
        circuit.waypointList.items.emplace_back(&node);
    }
    circuit.CachePositionsAndDistances();
    circuit.numPoints = nodes;
    circuit.GetRoutePosition(0.0f);
    const float race = 4.0f * circuit.Length;
    float s = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(circuit.GetRoutePoint(s));
        s += 37.3f;
        if (s > race) s -= race;
    }
}
BENCHMARK(BM_RoutePointLookup)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
