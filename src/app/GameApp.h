#pragma once
// Start-up and the run loop: opens the data folder and the preference store, registers the
// scenes, loads the first one and runs frames until told to stop.
#include <memory>

#include "app/CommandLine.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace app {

class GameApp {
public:
    explicit GameApp(LaunchOptions options);
    ~GameApp();

    // Returns the process exit code.
    int Run();

    engine::Engine& engine() { return *engine_; }

private:
    bool StartUp();
    int RunHeadless();

    LaunchOptions options_;
    std::unique_ptr<engine::PreferenceStore> store_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
