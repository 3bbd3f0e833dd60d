// The free-ride scene "Completeplayer": building and loading it (five levels with their road,
// walls, ground, scenery and pickups, and five bikes), and a minute of riding with the computer
// on each level (the fastest bike), reported as simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <memory>

#include "career/FreeRideAutopilot.h"
#include "career/MainMenuController.h"
#include "core/Keys.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Setup {
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::Open(":memory:");
    std::unique_ptr<engine::Engine> engine;
    Setup() {
        engine::Log::SetEchoToStderr(false);
        engine::Prefs::Install(store.get());
        engine::NullAudioBackend::Install();
        engine = std::make_unique<engine::Engine>();
        engine::InstallPhysics(*engine);
        scenes::RegisterAllScenes(*engine);
    }
    ~Setup() {
        engine.reset();
        engine::Prefs::Install(nullptr);
    }
};

void BM_LoadFreeRideScene(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.engine->LoadNow("Completeplayer");
        s.engine->Tick(kFrame);
    }
}
BENCHMARK(BM_LoadFreeRideScene)->Unit(benchmark::kMillisecond);

// Arg: the level (0..4). A minute of the computer riding the fastest bike.
void BM_FreeRideMinute(benchmark::State& state) {
    Setup s;
    engine::Prefs::SetInt(Keys::selectedLevel, int(state.range(0)));
    engine::Prefs::SetInt(Keys::selectedBike, 4);
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        s.engine->LoadNow("Completeplayer");
        s.engine->Tick(kFrame);
        auto* c = s.engine->FindObjectOfType<MainMenuController>();
        c->RiddenBike()->GetComponent<FreeRideAutopilot>()->Engage();
        state.ResumeTiming();
        for (int f = 0; f < 3600; ++f) s.engine->Tick(kFrame);
        simulated += 60.0;
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeRideMinute)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
