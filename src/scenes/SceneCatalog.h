#pragma once
// Every scene of the game with its build index.
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

void RegisterAllScenes(engine::Engine& engine);
// Build index 0.
std::string FirstSceneName();

}  // namespace scenes
