#pragma once
// The stage a menu shows its models on: a round floor that takes their shadows, a lit rim,
// and a low key light from the front left so the model reads in relief. The camera that
// looks at it draws no further than the stage needs, which keeps its shadows crisp.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
}  // namespace engine

namespace scenes {

// Adds the stage's deck ("ShowStage") under `parent`, at its origin: shown with it.
void AddShowStage(engine::SceneObject& parent, float radius = 1.7f);
// Turns a model on show slowly to and fro about its own vertical axis (its local yaw; a drag
// of the stage it stands on still turns the stage), so the light runs over its shapes.
class StageSway : public engine::Component {
public:
    float degrees = 35.0f;  // either side of where it was placed
    float period = 14.0f;   // seconds for one sway there and back

    void Start() override;
    void Update() override;

private:
    float base_ = 0.0f, clock_ = 0.0f;
};

// Adds the key light ("StageLight", once per scene) and shortens the view's reach.
void AddStageLight(engine::Scene& scene, engine::Camera* view = nullptr);

}  // namespace scenes
