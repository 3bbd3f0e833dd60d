#include "app/GameApp.h"

#include <cstdio>

#include "app/DataFolder.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/SceneCatalog.h"

namespace app {

using engine::Log;

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    engine_.reset();  // components may still write preferences while they are torn down
    engine::Prefs::Install(nullptr);
    store_.reset();
    Log::CloseFile();
}

bool GameApp::StartUp() {
    const std::string dataDir = options_.dataDir.empty() ? DefaultDataFolder() : options_.dataDir;
    if (auto error = PrepareDataFolder(dataDir)) {
        std::fprintf(stderr, "redline: %s\n", error->c_str());
        return false;
    }
    engine::Paths::SetDataDir(dataDir);
    Log::OpenFile(engine::Paths::DataPath("redline.log"));

    store_ = engine::PreferenceStore::Open(engine::Paths::DataPath("preferences.sqlite"));
    if (!store_) {
        // The file is left as it was; this run keeps its progress in memory only.
        Log::Error("STORE: progress will not be saved in this run");
        store_ = engine::PreferenceStore::Open(":memory:");
    }
    engine::Prefs::Install(store_.get());

    engine_ = std::make_unique<engine::Engine>();
    if (options_.seed) engine::Random::InitState(*options_.seed);
    scenes::RegisterAllScenes(*engine_);

    const std::string first = options_.scene.empty() ? scenes::FirstSceneName() : options_.scene;
    if (!engine_->LoadNow(first)) return false;
    return true;
}

int GameApp::Run() {
    if (!StartUp()) return 1;
    return RunHeadless();
}

int GameApp::RunHeadless() {
    constexpr float kFrameTime = 1.0f / 60.0f;  // fixed, so every headless run repeats exactly
    long frame = 0;
    while (!options_.frames || frame < *options_.frames) {
        engine_->Tick(kFrameTime);
        ++frame;
    }
    return 0;
}

}  // namespace app
