#pragma once
// Build scene 0: the splash, the privacy notice on a first run, then the career menu loading.
// It also starts the ad and analytics controllers, which stay for the whole run.
namespace engine {
class Scene;
}

namespace scenes {

void BuildFirstScene(engine::Scene& scene);

}  // namespace scenes
