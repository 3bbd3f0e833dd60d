#pragma once
namespace engine {
class Scene;
}

namespace scenes {
// The first scene until the splash and privacy notice take it over.
void BuildBootScene(engine::Scene& scene);
}  // namespace scenes
