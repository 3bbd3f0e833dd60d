// Cost of drawing named sprites into the UI batch: looking the name up on every draw against
// drawing the shape resolved once (what the renderer keeps per image).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/render/UiBatch.h"
#include "platform/render/UiSprites.h"

namespace {

namespace ui = engine::ui;

// A race HUD's worth of sprites, the unknown and prefixed names last in the catalogue.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {
        "lamp",     "turbo",         "steering-wheel", "pause",     "coin",
        "gauge",    "pointing-hand", "bike-viper",     "level-3",   "rider-kai",
        "avatar-1", "uisprite",      "wrong-way",      "arrow-left"};
    return names;
}

void Draw(benchmark::State& state, bool resolved) {
    ui::UiBatch batch;
    std::vector<ui::SpriteShape> shapes;
    for (const std::string& n : Names()) shapes.push_back(ui::ResolveSprite(n));
    const ui::Rect box{10, 10, 64, 64};
    const ui::Color c{1, 1, 1, 1};
    const ui::FillPolygon fill = ui::FullSquare();
    for (auto _ : state) {
        batch.Clear();
        for (size_t k = 0; k < Names().size(); ++k) {
            if (resolved) ui::DrawSprite(batch, shapes[k], Names()[k], box, c, fill, nullptr);
            else ui::DrawSprite(batch, Names()[k], box, c, fill, nullptr);
        }
        benchmark::DoNotOptimize(batch);
    }
    state.counters["sprites"] = double(Names().size());
}

void BM_SpritesLookedUpEachDraw(benchmark::State& state) { Draw(state, false); }
void BM_SpritesResolvedOnce(benchmark::State& state) { Draw(state, true); }
BENCHMARK(BM_SpritesLookedUpEachDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesResolvedOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
