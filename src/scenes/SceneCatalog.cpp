#include "scenes/SceneCatalog.h"

#include "platform/runtime/Engine.h"
#include "scenes/BootScene.h"

namespace scenes {

std::string FirstSceneName() { return "Splash"; }

void RegisterAllScenes(engine::Engine& engine) { engine.RegisterScene(FirstSceneName(), 0, BuildBootScene); }

}  // namespace scenes
