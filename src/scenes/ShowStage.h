#pragma once
// The stage a menu shows its models on: a round floor that takes their shadows, a lit rim,
// and a low key light from the front left so the model reads in relief. The camera that
// looks at it draws no further than the stage needs, which keeps its shadows crisp.
#include "platform/runtime/Math.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
}  // namespace engine

namespace scenes {

// Adds the stage's deck ("ShowStage") under `parent`, at its origin: shown with it.
void AddShowStage(engine::SceneObject& parent, float radius = 1.7f);
// Adds the key light ("StageLight", once per scene) and shortens the view's reach.
void AddStageLight(engine::Scene& scene, engine::Camera* view = nullptr);

}  // namespace scenes
