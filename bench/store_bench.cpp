// Preference store costs: a write-through commit (p50/p99 of single SetInt calls and of a
// two-key purchase group), the per-frame read, and opening a large store at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Times the preference store's commits, reads and opening against stores filled with made-up keys.
// BenchDir gives the on-disk benchmarks a private folder that is removed at the end, GameLikeKeys
// and Fill supply the contents, and the two commit benchmarks time each operation themselves so
// that ReportPercentiles can show the spread as well as the library's mean. Filling is done before
// the timed loop.
class BenchDir {
public:
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. On failure
    // path_ stays empty, which is what ok() reports.
    BenchDir() {
        std::string pattern = "/tmp/redline-store-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    bool ok() const { return !path_.empty(); }

private:
    fs::path path_;
};

// Keys shaped like the game's: prefixes, indices and vehicle names.
std::vector<std::string> GameLikeKeys(int count) {
    static const char* const kPrefixes[] = {"Speed",         "Breaking",   "TorqueLvel",
                                            "BodyColor",     "VehicleRim", "CharacterLock",
                                            "BestTimeFloat", "LockStatus"};
    std::vector<std::string> keys;
    keys.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Prefix and number together make each key unique: 9 gives "Breaking1Street Racer", 10
        // gives "TorqueLvel1".
        keys.push_back(std::string(kPrefixes[i % 8]) + std::to_string(i / 8) +
                       (i % 3 == 0 ? "Street Racer" : ""));
    }
    return keys;
}

void Fill(PreferenceStore& store, const std::vector<std::string>& keys) {
    // One group makes the whole fill a single commit, instead of one for each key.
    auto group = store.BeginGroup();
    for (size_t i = 0; i < keys.size(); ++i) {
        switch (i % 3) {
            case 0: store.SetInt(keys[i], int(i)); break;
            case 1: store.SetFloat(keys[i], float(i) * 0.5f); break;
            default: store.SetString(keys[i], "value " + std::to_string(i)); break;
        }
    }
    group.Commit();
}

// Sorts the caller's samples in place. The index is rounded down and held to the last element:
// with 250 samples p50 is element 125 and p99 element 247.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// One SetInt = one committed transaction in the write-ahead log (a checkpoint now and then).
void BM_SetIntCommit(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    // Declared before the store, so it is destroyed after it: the folder goes once the store is
    // closed.
    BenchDir dir;
    auto store = PreferenceStore::Open(dir.File("prefs.db"));
    if (!dir.ok() || !store) {
        state.SkipWithError("cannot open a store in /tmp");
        return;
    }
    const auto keys = GameLikeKeys(300);
    Fill(*store, keys);
    std::vector<double> micros;
    // Room for about a million samples up front, so that growing the vector does not disturb the
    // library's own timing.
    micros.reserve(1 << 20);
    int value = 1000000;
    size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Cycles through the keys, including those that Fill gave a float or a string.
        const bool ok = store->SetInt(keys[i++ % keys.size()], ++value);  // always a change
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_SetIntCommit)->Unit(benchmark::kMicrosecond);

// A purchase: coins and the unlock committed together.
void BM_PurchaseGroupCommit(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    BenchDir dir;
    auto store = PreferenceStore::Open(dir.File("prefs.db"));
    if (!dir.ok() || !store) {
        state.SkipWithError("cannot open a store in /tmp");
        return;
    }
    Fill(*store, GameLikeKeys(300));
    std::vector<double> micros;
    micros.reserve(1 << 20);
    // Counts down from 2^30, so every purchase writes a new balance.
    int coins = 1 << 30;
    int item = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Opening the group and both writes fall inside the sample along with the commit, so it is
        // the cost of the whole purchase.
        auto group = store->BeginGroup();
        store->SetInt("TotalCoins", --coins);
        ++item;
        // The unlocks go round 64 keys, but item keeps rising: purchases 1 and 65 both write
        // "LockStatus1", with different values.
        store->SetInt("LockStatus" + std::to_string(item % 64), item);
        const bool ok = group.Commit();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_PurchaseGroupCommit)->Unit(benchmark::kMicrosecond);

// The per-frame reader: a lookup in the in-memory copy, no SQL. Arg = keys in the store.
void BM_GetInt(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto store = PreferenceStore::Open(":memory:");
    const auto keys = GameLikeKeys(int(state.range(0)));
    Fill(*store, keys);
    // The views point into keys, which must outlive them; building them here keeps that work out
    // of the timed reads.
    std::vector<std::string_view> views(keys.begin(), keys.end());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(views[i], -1));
        // Wraps by comparison, as a division would weigh on so short an operation.
        i = i + 1 == views.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_GetInt)->Arg(300)->Arg(10000);

// Start-up: open, integrity check (the full integrity_check), schema check and load of a store
// holding 300 keys (a career well under way) or 10,000.
void BM_ColdOpen(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    BenchDir dir;
    const std::string path = dir.File("prefs.db");
    {
        // This store is closed at the end of the block, so the timed loop opens a file that
        // nothing else holds.
        auto store = PreferenceStore::Open(path);
        if (!dir.ok() || !store) {
            state.SkipWithError("cannot open a store in /tmp");
            return;
        }
        Fill(*store, GameLikeKeys(int(state.range(0))));
    }
    size_t loaded = 0;
    for (auto _ : state) {
        auto store = PreferenceStore::Open(path);
        loaded = store ? store->KeyCount() : 0;
        // Closing is left out of the timing but must happen before the next pass opens the same
        // path.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["keys"] = double(loaded);
    state.counters["file_KiB"] = double(fs::file_size(path)) / 1024.0;
}
BENCHMARK(BM_ColdOpen)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
