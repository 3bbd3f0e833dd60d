// Cost of posing a rider (the game does it once a drawn frame for every racer, in the IK pass):
// the joints worked out and every vertex of the figure moved with its bone, near and far.
#include <benchmark/benchmark.h>

#include <cmath>

#include "scenes/RiderModel.h"

namespace {

void Pose(benchmark::State& state) {
    const bool far = state.range(0) != 0;
    auto mesh = scenes::MakeRiderMesh(far);
    scenes::RiderGoals goals;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        goals.tuck = 0.5f + 0.5f * std::sin(t);
        goals.hangOff = std::cos(t);
        benchmark::DoNotOptimize(scenes::PoseRider(goals, *mesh, far));
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(mesh->vertices.size());
    state.counters["triangles"] = double(mesh->triangleCount());
}
BENCHMARK(Pose)->Arg(0)->Arg(1)->ArgName("far");

}  // namespace

BENCHMARK_MAIN();
