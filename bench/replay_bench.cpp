// The replay of a level-29-sized race on a kit track (8 racers, 4 laps on "HarbourLoop"), the
// player under computer control.
//
// BM_ReplayMemory: the replay's memory per racer per recorded minute and for the whole race,
// against the raw size of the states it holds (goal: at most 1.1 times the raw size).
// BM_RecordingCost: recording one racer's state for one physics step (what the recorder does
// each step), against the race's cost per racer per frame (goal: under 2 %).
// BM_KitRaceProcess: the game binary racing it with the replay on, its peak memory (goal: at
// most 32 MiB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"
#include "race/ReplayManager.h"
#include "race/Statistics.h"
#include "scenes/SceneCatalog.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Measures the cost of the replay on one kit race, run either in this process or as a child
// running the game binary. RunKitRace builds an engine, ticks it until the race is over and hands
// the live engine to a callback, where the first two benchmarks read the ReplayManager before it
// goes away with the engine. The process benchmark starts the binary with matching settings and
// takes its memory and CPU time from the kernel when it exits. The constants here feed both paths,
// so the two races stay comparable.
constexpr const char* kTrack = "HarbourLoop";
constexpr int kOpponents = 7;
constexpr int kLaps = 4;
constexpr float kFrame = 1.0f / 60.0f;
// 54,000 frames, or 900 simulated seconds at kFrame; the cap ends the loop even if the race never
// completes.
constexpr long kFrameLimit = 60L * 900;

// A kit race run to its end in this process; `inspect` sees the finished scene.
template <class F>
double RunKitRace(F&& inspect, long* framesOut = nullptr, double* wallOut = nullptr) {
    // An in-memory store keeps the race settings out of any preference file. It stays owned here
    // while Prefs holds a plain pointer, hence the Install(nullptr) before it is destroyed at the
    // end.
    auto store = engine::PreferenceStore::Open(":memory:");
    engine::Prefs::Install(store.get());
    engine::NullAudioBackend::Install();
    double sim = 0.0;
    {
        // Lives in its own block so that the engine is torn down while the preferences are still
        // installed.
        engine::Engine e;
        engine::InstallPhysics(e);
        engine::Random::InitState(1);
        scenes::RegisterAllScenes(e);
        // The settings must be written before LoadNow, so that the scene finds them when it loads.
        engine::Prefs::SetString(Keys::PlayerVehicle, "Brasca");
        engine::Prefs::SetString(Keys::RaceType, "Circuit");
        engine::Prefs::SetString(Keys::AiDifficulty, "Hard");
        engine::Prefs::SetInt(Keys::Opponents, kOpponents);
        engine::Prefs::SetInt(Keys::Laps, kLaps);
        if (!e.LoadNow(kTrack)) return 0.0;
        // Started after the load, so the wall time covers the ticks alone.
        const auto t0 = Clock::now();
        long frames = 0;
        for (; frames < kFrameLimit; ++frames) {
            e.Tick(kFrame);
            // Asked after every tick, so it does not matter when the player appears or its control
            // is enabled; once the control is disabled, AIMode is no longer called.
            if (engine::SceneObject* p = e.FindWithTag("Player")) {
                auto* input = p->GetComponent<Kestrix::PlayerControl>();
                if (input && input->enabled()) p->GetComponent<Kestrix::Statistics>()->AIMode();
            }
            const Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
            // Complete alone does not end the run: the loop goes on until each racer has
            // finishedRace set, so the recording also covers the stragglers.
            if (!race || race->live._raceState != Kestrix::RaceState::Complete) continue;
            bool all = true;
            for (const Kestrix::Statistics* s : race->Racers()) all = all && s->finishedRace;
            if (all) break;
        }
        if (wallOut) *wallOut = std::chrono::duration<double>(Clock::now() - t0).count();
        if (framesOut) *framesOut = frames;
        sim = engine::Time::time();
        // Must run inside the block, while the scene and its managers exist. Callers copy out
        // numbers and keep no pointers.
        inspect(e);
    }
    engine::Prefs::Install(nullptr);
    return sim;
}

void BM_ReplayMemory(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    size_t held = 0, raw = 0, racers = 0;
    int frames = 0;
    for (auto _ : state) {
        RunKitRace([&](engine::Engine&) {
            const Kestrix::ReplayManager* replay = Kestrix::ReplayManager::instance.get();
            if (!replay) return;
            held = replay->BytesRecorded();
            raw = 0;
            racers = replay->racers.size();
            frames = replay->TotalFrames;
            // The raw size counts the states themselves, without any list overhead: element count
            // times struct size, for both kinds of state.
            for (const auto& r : replay->racers)
                raw += r.vehicleState.size() * sizeof(Kestrix::VehicleState) +
                       r.motorbikeChassisState.size() * sizeof(Kestrix::MotorbikeChassisState);
        });
        // frames is still 0 if there was no ReplayManager or its TotalFrames was 0.
        if (frames == 0) state.SkipWithError("nothing was recorded");
    }
    // A recorded frame is a physics step of 0.02 s, not a drawn frame: 9,000 of them make 180 s,
    // or 3 minutes.
    const double minutes = double(frames) * 0.02 / 60.0;
    state.counters["racers"] = double(racers);
    state.counters["recorded_min"] = minutes;
    // For example, 2,400 KiB held for 8 racers over 3 minutes gives 100 KiB.
    state.counters["KiB_per_racer_min"] =
        double(held) / 1024.0 / double(std::max<size_t>(1, racers)) / minutes;
    state.counters["replay_MiB"] = double(held) / (1024.0 * 1024.0);
    state.counters["raw_MiB"] = double(raw) / (1024.0 * 1024.0);
    state.counters["held_over_raw"] = double(held) / double(std::max<size_t>(1, raw));
}
BENCHMARK(BM_ReplayMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The benchmark loop sits inside the callback, so it captures from real racers in a finished race.
// The library may call this function several times to settle its iteration count, and each call
// first runs a whole race, outside the timed loop.
void BM_RecordingCost(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    long frames = 0;
    double wall = 0.0;
    double recordNs = 0.0;
    int racers = 0;
    RunKitRace(
        [&](engine::Engine&) {
            const Kestrix::ReplayManager* replay = Kestrix::ReplayManager::instance.get();
            if (!replay) return;
            // What the recorder does each step for each racer, on the race's own racers.
            std::vector<Kestrix::StateList<Kestrix::VehicleState>> lists(replay->racers.size());
            racers = int(replay->racers.size());
            long steps = 0;
            const auto t0 = Clock::now();
            for (auto _ : state) {
                for (size_t k = 0; k < replay->racers.size(); ++k) {
                    const auto& r = replay->racers[k];
                    const engine::SceneObject* obj = r.racer.get();
                    if (!obj) continue;
                    lists[k].push_back(Kestrix::CaptureVehicleState(
                        *obj, r.carController.get(), r.motorbikeController.get(), r.body.get()));
                }
                // Emptying the lists every 4,096 steps, about 82 s of recording, keeps them from
                // growing with the iteration count.
                if (++steps % 4096 == 0)
                    for (auto& l : lists) l.clear();
            }
            // Nanoseconds per racer per step: 1,000 steps in 1.6 ms with 8 racers give 200 ns.
            recordNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                       double(std::max(1L, steps)) / double(std::max(1, racers));
        },
        &frames, &wall);
    // RunKitRace sets wall before it calls the callback, so the recording loop is not part of it;
    // racers is set in the callback, so this must come afterwards. A wall time of 9 s over 9,000
    // frames with 8 racers gives 125,000 ns.
    const double frameNs = wall * 1e9 / double(std::max(1L, frames)) / double(std::max(1, racers));
    state.counters["record_ns_per_racer_step"] = recordNs;
    // With 200 ns a step against 125,000 ns a frame, the share below comes to about 0.13 %.
    state.counters["race_ns_per_racer_frame"] = frameNs;
    // 50 steps a second against 60 frames: the recorder's share of the race's cost.
    state.counters["share_pct"] = 100.0 * recordNs * 50.0 / (frameNs * 60.0);
}
BENCHMARK(BM_RecordingCost);

// User and system time together: 2.3 s and 0.9 s give 3.2 s.
double CpuSeconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_KitRaceProcess(benchmark::State& state) {
    std::error_code ec;
    // Found from the benchmark's own location, two levels up: /b/bench/replay_bench leads to
    // /b/src/redline.
    const fs::path binary =
        fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "src" / "redline";
    long rss = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        const fs::path data =
            fs::temp_directory_path() / ("redline-replay-bench-" + std::to_string(::getpid()));
        // Each run starts without leftovers, as both iterations use the same folder name.
        fs::remove_all(data);
        std::vector<std::string> argv = {binary.string(), "--headless",
                                         "--data-dir",    data.string(),
                                         "--scene",       kTrack,
                                         "--race-type",   "Circuit",
                                         "--opponents",   std::to_string(kOpponents),
                                         "--laps",        std::to_string(kLaps),
                                         "--difficulty",  "Hard",
                                         "--autoplay",    "--until-race-end",
                                         "--seed",        "1"};
        std::vector<char*> cargv;
        cargv.reserve(argv.size() + 1);
        // These pointers reach into argv's strings, so argv must stay unchanged until execv; the
        // list has to end in a null pointer.
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only the child's output is silenced. execv returns only on failure, and _exit then
            // leaves without running the exit handlers copied from the parent.
            if (std::FILE* f = std::freopen("/dev/null", "w", stdout)) (void)f;
            if (std::FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage u{};
        // The pid test comes first because wait4 with -1 would wait for any child. A binary that
        // could not be started exits with 127 and is reported here too.
        if (pid <= 0 || ::wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            state.SkipWithError("the game did not finish the race");
        // The peak is the largest of the runs, while CPU time is summed and averaged below. Linux
        // gives ru_maxrss in KiB, so 30,720 is shown as 30 MiB.
        rss = std::max(rss, long(u.ru_maxrss));
        cpu += CpuSeconds(u);
        fs::remove_all(data, ec);
    }
    state.counters["peak_MiB"] = double(rss) / 1024.0;
    state.counters["cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_KitRaceProcess)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
