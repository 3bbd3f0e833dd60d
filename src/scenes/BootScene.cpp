/*
 * Builds a scene of one object whose component logs a single line when it starts, with the active
 * scene's name and how many preferences are stored.
 */
#include "scenes/BootScene.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace scenes {
namespace {

// Reports what the game found at start-up.
struct StartupReport : engine::Component {
    void Start() override {
        // With no store installed this is null, and the count is logged as 0.
        const engine::PreferenceStore* store = engine::Prefs::Installed();
        engine::Log::Info("BOOT: scene " + engine::SceneManager::ActiveSceneName() + ", " +
                          std::to_string(store ? store->KeyCount() : 0) + " stored preferences");
    }
};

}  // namespace

void BuildBootScene(engine::Scene& scene) { scene.CreateObject("Boot").AddComponent<StartupReport>(); }

}  // namespace scenes
