// Frame cost of the runtime: a scene of 1,000 objects, each with a component that updates.
#include <benchmark/benchmark.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * engine::Time::deltaTime();
        transform().setLocalEulerAngles(engine::Vec3(0, angle, 0));
    }
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    engine::Engine e;
    auto& scene = e.CreateEmptyScene("Bench");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) scene.CreateObject("O" + std::to_string(i)).AddComponent<Spinner>();
    e.Tick(1.0f / 60);
    for (auto _ : state) e.Tick(1.0f / 60);
    state.counters["objects"] = n;
    state.counters["ns_per_object"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

struct Sleeper : engine::Component {
    engine::Sequence Loop() {
        for (;;) co_await engine::WaitSeconds(0.1f);
    }
    void Start() override { StartSequence(Loop()); }
};

void BM_FrameWithWaitingSequences(benchmark::State& state) {
    engine::Engine e;
    auto& scene = e.CreateEmptyScene("Bench");
    for (int i = 0; i < 1000; ++i) scene.CreateObject("S").AddComponent<Sleeper>();
    e.Tick(1.0f / 60);
    for (auto _ : state) e.Tick(1.0f / 60);
}
BENCHMARK(BM_FrameWithWaitingSequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
