// The cost of one racer for one frame in a kit-track race ("HarbourLoop", circuit, bikes) with 8
// and with 64 racers. Nothing the game does per racer may grow with the number of racers (the
// sensors against the other racers, the ranking, the standings): the 64-racer race should cost
// at most 1.5 times per racer what the 8-racer one does.
//
// The track's own grid has 10 slots; this bench lays out its own: four abreast, a row every 7 m,
// back along the road from the start line. Both races start from it and run the same 30 s of
// game time after the countdown; the cost is the frame loop's CPU time over racer-frames, the
// best of several alternating runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/KitTrackScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/TrackData.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kCountdownFrames = 60L * 6;  // the grid, the lights and the first metres
constexpr long kTimedFrames = 60L * 30;
constexpr const char* kScene = "CrowdRace";
constexpr int kSceneIndex = 90;

// Grid slots four abreast every 7 m, walked back along the track's nodes from the start line.
std::vector<scenes::TrackPlacement> CrowdGrid(const scenes::TrackData& t, int racers) {
    std::vector<scenes::TrackPlacement> grid;
    const auto& nodes = t.nodes;
    const float lanes[4] = {-4.5f, -1.5f, 1.5f, 4.5f};
    size_t to = 0;  // the node the racers face: the start
    size_t from = nodes.size() - 1;
    float back = 6.0f;  // metres behind `to` along the segment from `from`
    while (int(grid.size()) < racers) {
        const engine::Vec3 a = nodes[from], b = nodes[to];
        const float length = glm::distance(a, b);
        if (back > length) {
            back -= length;
            to = from;
            from = from == 0 ? nodes.size() - 1 : from - 1;
            continue;
        }
        const engine::Vec3 dir = (b - a) / length;
        const engine::Vec3 side(dir.z, 0.0f, -dir.x);
        const engine::Vec3 centre = b - dir * back;
        const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        for (float lane : lanes) {
            if (int(grid.size()) == racers) break;
            grid.push_back({centre + side * lane + engine::Vec3(0.0f, 0.3f, 0.0f), yaw});
        }
        back += 7.0f;
    }
    return grid;
}

struct CrowdRun {
    double cpuSeconds = 0.0;
    long racerFrames = 0;
    int racers = 0;
    double metres = 0.0;  // mean distance along the track the racers covered
};

double CpuNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) * 1e-6;
}

CrowdRun RunCrowd(int racers) {
    CrowdRun r;
    std::string error;
    auto track = scenes::LoadTrack(engine::Paths::AssetPath("tracks/HarbourLoop.json"), error);
    if (!track) return r;
    track->grid = CrowdGrid(*track, racers);
    auto store = engine::PreferenceStore::Open(":memory:");
    engine::Prefs::Install(store.get());
    engine::NullAudioBackend::Install();
    {
        engine::Engine e;
        engine::InstallPhysics(e);
        engine::Random::InitState(1);
        scenes::RegisterAllScenes(e);
        const scenes::TrackData data = *track;
        e.RegisterScene(kScene, kSceneIndex,
                        [data](engine::Scene& s) { scenes::BuildKitTrackScene(s, data); });
        engine::Prefs::SetString(Keys::PlayerVehicle, "Kivra");
        engine::Prefs::SetString(Keys::RaceType, "Circuit");
        engine::Prefs::SetString(Keys::AiDifficulty, "Meduim");
        engine::Prefs::SetInt(Keys::Opponents, racers - 1);
        engine::Prefs::SetInt(Keys::Laps, 10);
        if (!e.LoadNow(kScene)) return r;
        double start = 0.0;
        for (long f = 0; f < kCountdownFrames + kTimedFrames; ++f) {
            if (f == kCountdownFrames) start = CpuNow();
            e.Tick(kFrame);
            if (engine::SceneObject* p = e.FindWithTag("Player")) {
                auto* input = p->GetComponent<Kestrix::PlayerControl>();
                if (input && input->enabled()) p->GetComponent<Kestrix::Statistics>()->AIMode();
            }
        }
        r.cpuSeconds = CpuNow() - start;
        if (const Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get()) {
            const auto all = race->Racers();
            r.racers = int(all.size());
            for (const Kestrix::Statistics* s : all)
                if (auto* t = s->gameObject().GetComponent<Kestrix::ProgressTracker>())
                    r.metres += double(t->progressDistance) / double(all.size());
        }
        r.racerFrames = kTimedFrames * r.racers;
    }
    engine::Prefs::Install(nullptr);
    return r;
}

// Alternates the two races and keeps each one's best.
void BM_CrowdRace(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    double best8 = 1e9, best64 = 1e9;
    int racers8 = 0, racers64 = 0;
    double metres8 = 0.0, metres64 = 0.0;
    for (auto _ : state) {
        const CrowdRun small = RunCrowd(8);
        const CrowdRun big = RunCrowd(64);
        if (!small.racerFrames || !big.racerFrames) {
            state.SkipWithError("a race did not load");
            break;
        }
        best8 = std::min(best8, small.cpuSeconds / double(small.racerFrames));
        best64 = std::min(best64, big.cpuSeconds / double(big.racerFrames));
        racers8 = small.racers;
        racers64 = big.racers;
        metres8 = small.metres;
        metres64 = big.metres;
    }
    state.counters["racers_small"] = racers8;
    state.counters["racers_big"] = racers64;
    state.counters["mean_m_8"] = metres8;
    state.counters["mean_m_64"] = metres64;
    state.counters["us_per_racer_frame_8"] = best8 * 1e6;
    state.counters["us_per_racer_frame_64"] = best64 * 1e6;
    state.counters["ratio_64_to_8"] = best64 / best8;
}
BENCHMARK(BM_CrowdRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
