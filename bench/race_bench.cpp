// A whole headless career race of level 29 (8 racers, 4 laps on "GamePlay"), the player's bike
// under computer control, run until every racer is in.
//
// BM_Level29Race runs it in this process and reports the simulated seconds per wall second and
// per CPU second and the cost per racer per frame. BM_Level29RaceProcess runs the game binary
// itself (`redline --headless --level 29 --autoplay --until-race-end`), so start-up, scene
// building and tear-down count, and reports the same rates for the whole process and its peak
// memory (getrusage of the child). BM_ExecToFirstFrame runs the binary for a single frame: the
// time from exec to the end of the first simulated frame (tear-down included, an upper bound).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/SceneCatalog.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 29;
constexpr unsigned kSeed = 1;
constexpr float kFrame = 1.0f / 60.0f;
constexpr long kFrameLimit = 60L * 900;

struct RaceResult {
    double simSeconds = 0.0;
    long frames = 0;
    int racers = 0;
    bool allIn = false;
};

// The headless run loop of the game: frames of 1/60 s, the player handed to the computer.
RaceResult RunRace() {
    RaceResult r;
    auto store = engine::PreferenceStore::Open(":memory:");
    engine::Prefs::Install(store.get());
    engine::NullAudioBackend::Install();
    {
        engine::Engine e;
        engine::InstallPhysics(e);
        engine::Random::InitState(kSeed);
        scenes::RegisterAllScenes(e);
        engine::Prefs::SetInt(Keys::CurrentLevel, kLevel);
        if (!e.LoadNow(SceneForLevel(kLevel))) return r;
        for (; r.frames < kFrameLimit; ++r.frames) {
            e.Tick(kFrame);
            if (engine::SceneObject* p = e.FindWithTag("Player")) {
                auto* input = p->GetComponent<Kestrix::PlayerControl>();
                if (input && input->enabled()) p->GetComponent<Kestrix::Statistics>()->AIMode();
            }
            const Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
            if (!race || race->live._raceState != Kestrix::RaceState::Complete) continue;
            bool all = true;
            const auto racers = race->Racers();
            for (const Kestrix::Statistics* s : racers) all = all && s->finishedRace;
            if (all) {
                r.allIn = true;
                r.racers = int(racers.size());
                ++r.frames;
                break;
            }
        }
        r.simSeconds = engine::Time::time();
    }
    engine::Prefs::Install(nullptr);
    return r;
}

double CpuSeconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_Level29Race(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    RaceResult last;
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto t0 = Clock::now();
        last = RunRace();
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        getrusage(RUSAGE_SELF, &after);
        cpu += CpuSeconds(after) - CpuSeconds(before);
        if (!last.allIn) state.SkipWithError("the race did not end");
    }
    const double n = double(state.iterations());
    state.counters["sim_s"] = last.simSeconds;
    state.counters["sim_s_per_wall_s"] = last.simSeconds * n / wall;
    state.counters["sim_s_per_cpu_s"] = last.simSeconds * n / cpu;
    state.counters["us_per_racer_frame"] =
        wall / n * 1e6 / double(last.frames * std::max(1, last.racers));
}
BENCHMARK(BM_Level29Race)->Unit(benchmark::kMillisecond)->Iterations(3);

fs::path GameBinary() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "src" / "redline";
}

struct ChildRun {
    bool ok = false;
    double wall = 0.0;
    double cpu = 0.0;
    long maxRssKb = 0;
};

ChildRun RunGame(const std::vector<std::string>& args) {
    ChildRun r;
    const fs::path binary = GameBinary();
    const fs::path data =
        fs::temp_directory_path() / ("redline-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    std::vector<std::string> argv = {binary.string(), "--headless", "--data-dir", data.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Quiet child: the log goes to the data folder's file.
        if (std::FILE* f = std::freopen("/dev/null", "w", stdout)) (void)f;
        if (std::FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage u{};
    if (pid > 0 && ::wait4(pid, &status, 0, &u) == pid) {
        r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
        r.cpu = CpuSeconds(u);
        r.maxRssKb = u.ru_maxrss;
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    return r;
}

void BM_Level29RaceProcess(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const double sim = RunRace().simSeconds;  // the same seed runs the same race in the child
    ChildRun last;
    double wall = 0.0, cpu = 0.0;
    long rss = 0;
    for (auto _ : state) {
        last = RunGame({"--level", std::to_string(kLevel), "--autoplay", "--until-race-end",
                        "--seed", std::to_string(kSeed), "--frames", std::to_string(kFrameLimit)});
        if (!last.ok) state.SkipWithError("the game did not finish the race");
        wall += last.wall;
        cpu += last.cpu;
        rss = std::max(rss, last.maxRssKb);
    }
    const double n = double(state.iterations());
    state.counters["sim_s_per_wall_s"] = sim * n / wall;
    state.counters["sim_s_per_cpu_s"] = sim * n / cpu;
    state.counters["peak_MiB"] = double(rss) / 1024.0;
}
BENCHMARK(BM_Level29RaceProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExecToFirstFrame(benchmark::State& state) {
    double wall = 0.0;
    for (auto _ : state) {
        const ChildRun r = RunGame({"--level", std::to_string(kLevel), "--frames", "1"});
        if (!r.ok) state.SkipWithError("the game did not run its frame");
        wall += r.wall;
    }
    state.counters["ms"] = wall / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_ExecToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
