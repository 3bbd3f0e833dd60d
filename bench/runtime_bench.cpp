// Frame cost of the runtime: a scene of 1,000 objects, each with a component that updates.
#include <benchmark/benchmark.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"

namespace {

// Times the runtime's per-frame work with updating components, with waiting sequences, and with
// repeated world reads under a moving parent. The first two build a scene of objects and tick it
// once before the timed loop, which keeps first-frame work out of the result. The third ticks no
// engine and works on the transforms directly.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override {
        // Turns 90 degrees a second, so 1.5 degrees in a 1/60 s tick, which makes every update a
        // real change.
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
    // The inverted rate is time per object: 1,000 objects in a 50 µs frame give 50 ns.
    state.counters["ns_per_object"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The sequence never ends. A 0.1 s wait spans about six ticks, so most ticks find it still
// waiting.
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

// World reads of a 4-deep child while its root moves every frame: the pattern of a racer's
// wheel, rider and camera anchors, which the game asks for their world placement many times
// per frame.
void BM_WorldReadsOfADeepChildUnderAMovingRoot(benchmark::State& state) {
    engine::Engine e;
    auto& scene = e.CreateEmptyScene("Bench");
    engine::SceneObject* node = &scene.CreateObject("Root");
    engine::Transform& root = node->transform();
    // Every level has its own offset, turn and uneven scale, so no step of the chain is an
    // identity.
    for (int depth = 1; depth <= 4; ++depth) {
        node = &node->CreateChild("L" + std::to_string(depth));
        node->transform().setLocalPosition(engine::Vec3(0.5f, 0.25f, 1.0f));
        node->transform().setLocalEulerAngles(engine::Vec3(0, 15.0f * float(depth), 5));
        node->transform().setLocalScale(engine::Vec3(1.0f, 1.1f, 0.9f));
    }
    const engine::Transform& leaf = node->transform();
    const int readsPerFrame = int(state.range(0));
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        // Moving the root changes the leaf's world placement each frame. Comparing 1 pass with 64
        // shows what repeated reads cost between moves.
        root.setLocalPosition(engine::Vec3(x, 0, 2 * x));
        root.setLocalEulerAngles(engine::Vec3(0, x, 0));
        for (int i = 0; i < readsPerFrame; ++i) {
            benchmark::DoNotOptimize(leaf.position());
            benchmark::DoNotOptimize(leaf.forward());
            benchmark::DoNotOptimize(leaf.InverseTransformPoint(engine::Vec3(float(i), 0, 0)));
        }
    }
    using benchmark::Counter;
    // Each pass makes three reads, so 64 passes count as 192; the root's two setters are in the
    // time as well.
    state.counters["ns_per_read"] =
        Counter(3.0 * readsPerFrame, Counter::kIsIterationInvariantRate | Counter::kInvert);
}
BENCHMARK(BM_WorldReadsOfADeepChildUnderAMovingRoot)->Arg(1)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
