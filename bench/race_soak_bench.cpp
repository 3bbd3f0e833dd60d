// The soak tool: many whole career races in one process, the way a long play session loads
// race after race, with the real preference store on disk. Prints the resident memory after
// race 10 and at the end; memory must stay flat (nothing kept per race).
//
//   bench_race_soak_bench [RACES]      (default 500)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
constexpr float kFrame = 1.0f / 60.0f;
constexpr long kFrameLimit = 60L * 900;

long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// One race of `level` in the running engine, the player under computer control; true when
// every racer came in.
long g_frames = 0;  // simulated frames of every race so far

bool Race(engine::Engine& e, int level) {
    engine::Prefs::SetInt(Keys::CurrentLevel, level);
    if (!e.LoadNow(SceneForLevel(level))) return false;
    for (long frame = 0; frame < kFrameLimit; ++frame) {
        e.Tick(kFrame);
        ++g_frames;
        if (engine::SceneObject* p = e.FindWithTag("Player")) {
            auto* input = p->GetComponent<Kestrix::PlayerControl>();
            if (input && input->enabled()) p->GetComponent<Kestrix::Statistics>()->AIMode();
        }
        const Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
        if (!race || race->live._raceState != Kestrix::RaceState::Complete) continue;
        bool all = true;
        for (const Kestrix::Statistics* s : race->Racers())
            all = all && (s->finishedRace || s->knockedOut);
        if (all) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int races = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    engine::Log::SetEchoToStderr(false);
    const fs::path data =
        fs::temp_directory_path() / ("redline-soak-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    auto store = engine::PreferenceStore::Open((data / "preferences.sqlite").string());
    if (!store) return 1;
    engine::Prefs::Install(store.get());
    engine::NullAudioBackend::Install().setFollowMixes(false);
    long rssAt10 = 0, rssEnd = 0;
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        engine::Engine e;
        engine::InstallPhysics(e);
        engine::Random::InitState(7);
        scenes::RegisterAllScenes(e);
        for (int k = 1; k <= races; ++k) {
            // The first levels are the short ones; keep the soak's time down but vary the scene.
            if (!Race(e, k % 3)) ++failed;
            engine::Time::setTimeScale(1.0f);
            if (k == 10) rssAt10 = ResidentKb();
            if (k % 100 == 0 || k == races) {
                rssEnd = ResidentKb();
                std::printf("race %4d: resident %ld KB\n", k, rssEnd);
                std::fflush(stdout);
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %d races (%.0f s of game time) in %.0f s, %d did not end; resident %ld KB at race "
        "10, %ld KB at race %d (%+.1f%%)\n",
        races, double(g_frames) * double(kFrame), seconds, failed, rssAt10, rssEnd, races,
        rssAt10 ? 100.0 * double(rssEnd - rssAt10) / double(rssAt10) : 0.0);
    engine::Prefs::Install(nullptr);
    store.reset();
    fs::remove_all(data);
    return failed == 0 ? 0 : 1;
}
