#include "app/GameApp.h"

#include <malloc.h>

#include <cstdio>
#include <string>

#include "app/DataFolder.h"
#include "app/FreeRideReport.h"
#include "app/HeadlessFigures.h"
#include "app/RaceReport.h"
#include "app/UiScript.h"
#include "app/WindowModule.h"
#include "career/FreeRideAutopilot.h"
#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "kit/FrameCounter.h"
#include "kit/GameActions.h"
#include "kit/PlayerControl.h"
#include "kit/RaceFollowers.h"
#include "platform/animation/Animator.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/device/Application.h"
#include "platform/input/Input.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/packages/RideModel.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Printable.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "scenes/KitTrackScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SurfaceMaterials.h"
#include "scenes/TrackCache.h"
#include "scenes/TrackEmbankments.h"

namespace app {

using engine::Log;

namespace {
// glibc's largest threshold: blocks up to it come from the heap.
constexpr int kHeadlessMmapThreshold = 32 << 20;
}  // namespace

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    engine_.reset();  // components may still write preferences while they are torn down
    engine::Prefs::Install(nullptr);
    store_.reset();
    scenes::SetTrackCacheFolder("");
    Log::CloseFile();
}

bool GameApp::StartUp() {
    const std::string dataDir = options_.dataDir.empty() ? DefaultDataFolder() : options_.dataDir;
    const DataFolderState folder = PrepareDataFolder(dataDir);
    if (folder.error) {
        std::fprintf(stderr, "redline: %s\n", engine::Printable(*folder.error).c_str());
        return false;
    }
    engine::Paths::SetDataDir(dataDir);
    if (folder.readOnly) {
        // Said once; the log file and the store would each fail on their own otherwise. The
        // stored progress is read (never written) and the run plays on from a copy in memory.
        Log::Error("DATA: the data folder " + engine::Printable(dataDir) +
                   " is read-only; the stored progress is shown, but this run's progress is not "
                   "saved (and there is no log file)");
        store_ =
            engine::PreferenceStore::OpenReadOnly(engine::Paths::DataPath("preferences.sqlite"));
        if (!store_) store_ = engine::PreferenceStore::Open(":memory:");
    } else {
        if (folder.warning) Log::Warning("DATA: " + engine::Printable(*folder.warning));
        // Each run starts a fresh log and keeps the previous run's beside it; within a run the
        // log rotates by size (some components log every frame).
        const std::string logPath = engine::Paths::DataPath("redline.log");
        logCleanup_ = KeepPreviousLog(logPath);
        Log::OpenFile(logPath);
        // Tracks once read and checked are kept, so the next run starts without the JSON.
        scenes::SetTrackCacheFolder(engine::Paths::DataPath("cache"));
        store_ = engine::PreferenceStore::Open(engine::Paths::DataPath("preferences.sqlite"));
        if (!store_) {
            // The file is left as it was; this run keeps its progress in memory only.
            Log::Error("STORE: progress will not be saved in this run");
            store_ = engine::PreferenceStore::Open(":memory:");
        }
    }
    engine::Prefs::Install(store_.get());

    engine::Application::SetHeadless(options_.headless);
    // A headless run is one short process: the large blocks it frees on the way to the first
    // frame (the track's working copies) go back to the heap for the next ones, instead of
    // being unmapped and their pages faulted in afresh (some 100 pages at every start).
    if (options_.headless) mallopt(M_MMAP_THRESHOLD, kHeadlessMmapThreshold);
    // Nothing reads a headless run's sound mixes back: voices start and stop, their per-frame
    // gain and pitch are not worked out.
    if (options_.headless) engine::NullAudioBackend::Install().setFollowMixes(false);
    // Nor is the engine's sound worth synthesizing there.
    engine::ClipSynth::SetSamplesWanted(!options_.headless);
    // Nor is anything drawn: the passes that pin the rider's hands to the bars have no pose to
    // set.
    engine::Animator::SetIKPasses(!options_.headless);
    // Nor do its riders lean into the turns.
    engine::RideModel::SetLeansShown(!options_.headless);
    // Nor do its cameras need to follow the bike and keep out of the walls, nor its labels to
    // follow their racers, nor its HUD texts writing.
    engine::SetViewChecks(!options_.headless);
    engine::SetCamerasFollow(!options_.headless);
    Kestrix::FollowRacer::SetFollowing(!options_.headless);
    Kestrix::RaceUI::SetLiveTexts(!options_.headless);
    // Nor its surfaces' pixels painting, nor its embankments' drawn pieces cutting.
    scenes::SetSurfacePixelsWanted(!options_.headless);
    scenes::SetDrawnBanksWanted(!options_.headless);
    // The window and its device backends come before the first scene, so that scene's first
    // sounds reach the device.
    if (!options_.headless) {
        std::string error;
        window_ = LoadWindowModule(error);
        if (!window_) {
            std::fprintf(stderr, "redline: no window: %s\n", engine::Printable(error).c_str());
            return false;
        }
        if (!window_->openWindow(options_)) return false;
    }
    engine_ = std::make_unique<engine::Engine>();
    engine::InstallPhysics(*engine_);
    engine::Input::Attach(*engine_);
    Kestrix::actions::Install();
    Kestrix::FrameCounter::shown = options_.benchmark;
    if (options_.seed) engine::Random::InitState(*options_.seed);
    scenes::RegisterAllScenes(*engine_);

    if (!options_.script.empty()) {
        std::string error;
        script_ = UiScript::Load(options_.script, error);
        if (!script_) {
            std::fprintf(stderr, "redline: --script %s\n", engine::Printable(error).c_str());
            return false;
        }
    }
    if (options_.level) {
        // As the level map does: the level goes to the store, then its race scene loads.
        engine::Prefs::SetInt(Keys::CurrentLevel, *options_.level);
        return engine_->LoadNow(SceneForLevel(*options_.level));
    }
    if (options_.HasKitRace()) {
        // All five, as the kit front end writes them before it loads the track; what the
        // command line leaves out is the kit scene's own choice.
        using D = scenes::KitRaceDefaults;
        auto group = engine::Prefs::BeginGroup();
        engine::Prefs::SetString(Keys::PlayerVehicle, options_.vehicle.value_or(D::vehicle));
        engine::Prefs::SetString(Keys::RaceType, options_.raceType.value_or(D::raceType));
        engine::Prefs::SetString(Keys::AiDifficulty, options_.difficulty.value_or(D::difficulty));
        engine::Prefs::SetInt(Keys::Opponents, options_.opponents.value_or(D::opponents));
        engine::Prefs::SetInt(Keys::Laps, options_.laps.value_or(D::laps));
        if (!group.Commit()) {
            std::fputs("redline: the race options could not be stored (see the log)\n", stderr);
            return false;
        }
    }
    const std::string first = options_.scene.empty() ? scenes::FirstSceneName() : options_.scene;
    return engine_->LoadNow(first);
}

int GameApp::Run() {
    if (!StartUp()) return 1;
    coinsAtStart_ = engine::Prefs::GetInt(Keys::TotalCoins, 0);
    if (!options_.headless) return window_->runWindowed(*this);
    return RunHeadless();
}

void GameApp::HandOverToComputer() {
    if (!options_.autoplay) return;
    // This scene's player already rides under computer control, unless the race handed it
    // back (the time trial's flying start does).
    engine::SceneObject* player = handedOver_.get();
    if (player) {
        auto* input = handedInput_.Get(*player);
        if (!input || !input->enabled()) return;
    } else {
        player = engine_->FindWithTag("Player");
    }
    if (!player) return;
    // A free ride has no race: the computer rides the level's loop.
    if (auto* pilot = player->GetComponent<FreeRideAutopilot>()) {
        pilot->Engage();
        handedOver_ = engine::Ref<engine::SceneObject>(player);
        return;
    }
    auto* input = player->GetComponent<Kestrix::PlayerControl>();
    auto* stats = player->GetComponent<Kestrix::Statistics>();
    if (input && input->enabled() && stats) stats->AIMode();
    if (input && !input->enabled()) handedOver_ = engine::Ref<engine::SceneObject>(player);
}

bool GameApp::FrameDone() {
    HandOverToComputer();
    if (engine::Application::quitRequested()) return true;
    if (script_ && script_->RunDue(engine::Time::unscaledTime())) return true;
    if (options_.untilRaceEnd && RaceIsOver()) {
        std::fputs(RaceReportText(coinsAtStart_).c_str(), stdout);
        std::fflush(stdout);
        return true;
    }
    return false;
}

int GameApp::RunHeadless() {
    constexpr float kFrameTime = 1.0f / 60.0f;  // fixed, so every headless run repeats exactly
    // A race waited for without --frames stops after an hour of game time: the longest career
    // race takes under ten minutes, and a scene that cannot race (its track would not load) or a
    // race that cannot end must not run for ever.
    constexpr long kRaceFrameLimit = long(3600.0f / kFrameTime);
    long frame = 0;
    const HeadlessFigures figures;
    // --benchmark: the simulation's figures however the run ends.
    struct PrintFigures {
        const HeadlessFigures& figures;
        const long& frames;
        bool on;
        ~PrintFigures() {
            if (!on) return;
            std::fputs(figures.Report(frames, engine::Time::time()).c_str(), stdout);
            std::fflush(stdout);
        }
    } print{figures, frame, options_.benchmark};
    while (!options_.frames || frame < *options_.frames) {
        engine_->Tick(kFrameTime);
        ++frame;
        if (FrameDone()) break;
        if (!options_.untilRaceEnd || options_.frames) continue;
        if (!Kestrix::RaceManager::instance) {
            std::fputs("redline: the scene has no race to wait for (see the errors above)\n",
                       stderr);
            return 3;
        }
        if (frame >= kRaceFrameLimit) {
            std::fputs("redline: the race did not end within an hour of game time\n", stderr);
            return 3;
        }
    }
    if (auto ride = FreeRideReportText()) std::fputs(ride->c_str(), stdout);
    if (options_.untilRaceEnd && !RaceIsOver()) {
        std::fputs("redline: the race did not end within the frames given\n", stderr);
        return 3;
    }
    return 0;
}

}  // namespace app
