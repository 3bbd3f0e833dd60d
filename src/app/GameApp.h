#pragma once
// Start-up and the run loop: opens the data folder and the preference store, registers the
// scenes, loads the first one and runs frames until told to stop.
#include <memory>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "app/UiScript.h"
#include "kit/ComponentLookup.h"
#include "kit/PlayerControl.h"
#include "platform/runtime/Ref.h"

namespace engine {
class Engine;
class SceneObject;
class PreferenceStore;
}  // namespace engine

namespace app {

struct WindowEntry;

class GameApp {
public:
    explicit GameApp(LaunchOptions options);
    ~GameApp();

    // Returns the process exit code.
    int Run();

    engine::Engine& engine() { return *engine_; }
    const LaunchOptions& options() const { return options_; }
    // Per-frame checks of the run loop (autoplay hand-over, quit, race end). True: stop.
    bool FrameDone();

private:
    bool StartUp();
    int RunHeadless();
    void HandOverToComputer();

    LaunchOptions options_;
    std::jthread logCleanup_;  // deletes the log before last (KeepPreviousLog); joined last
    std::unique_ptr<engine::PreferenceStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    int coinsAtStart_ = 0;
    std::optional<UiScript> script_;
    const WindowEntry* window_ = nullptr;  // the window module, loaded by a windowed start-up
    engine::Ref<engine::SceneObject> handedOver_;  // empties with its scene: a new race looks again
    // Its input, asked after every frame whether the race handed the player back.
    Kestrix::OwnLookup<Kestrix::PlayerControl> handedInput_;
};

}  // namespace app
