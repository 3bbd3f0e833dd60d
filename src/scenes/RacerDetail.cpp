#include "scenes/RacerDetail.h"

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/BikeModel.h"

namespace scenes {
namespace {

// The view's camera, looked up once a frame for every racer: the lookup walks the whole
// scene, and eight racers did it eight times a frame. A camera switched on later in the frame
// decides the models from the next frame on.
const engine::Camera* ViewCamera(const engine::Engine& engine) {
    static const engine::Engine* forEngine = nullptr;
    static int64_t forFrame = -1;
    static engine::Ref<engine::Camera> camera;
    if (&engine != forEngine || engine.time().frameCount != forFrame || !camera) {
        forEngine = &engine;
        forFrame = engine.time().frameCount;
        camera = engine::Camera::MainOf(engine);
    }
    return camera.get();
}

}  // namespace

void RacerDetail::LateUpdate() {
    const engine::Camera* camera = ViewCamera(engine::Engine::Current());
    if (!camera) return;
    const float d = glm::distance(camera->transform().position(), transform().position());
    const bool far = far_ ? d > kNearFrom : d > kFarFrom;
    if (far != far_) Show(far);
}

void RacerDetail::Show(bool far) {
    far_ = far;
    engine::SceneObject* body = gameObject().Find("Body");
    auto* filter = body ? body->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter || (filter->mesh.data != BikeMesh(false) && filter->mesh.data != BikeFarMesh()))
        return;
    const engine::MeshDataRef mesh = far ? BikeFarMesh() : BikeMesh(false);
    filter->mesh = engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    for (const char* wheel : {"FrontWheel", "RearWheel"})
        if (engine::SceneObject* w = body->Find(wheel))
            if (auto* r = w->GetComponent<engine::Renderer>()) r->setEnabled(!far);
}

}  // namespace scenes
