// The showroom's turntable and the animated stat bars.
#include <algorithm>

#include "kitmenu/KXMenuManager.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameTime.h"

namespace Kestrix {

using engine::Input;
using engine::Vec3;

namespace {

// Turns a model about the world's vertical axis.
void Spin(engine::SceneObject& model, float degrees) {
    // The new turn is multiplied on the left, so it is applied after the model's own rotation and
    // about the world's axis; on the right it would turn about the model's own, perhaps tilted,
    // axis.
    engine::Transform& t = model.transform();
    t.setRotation(glm::angleAxis(glm::radians(degrees), engine::math::Up) * t.rotation());
}

bool IsWithin(const engine::SceneObject* obj, const engine::SceneObject* root) {
    // Walks up from the object hit, since a collider may sit on a child part of the model. The
    // root itself counts, and a null start gives false.
    for (; obj; obj = obj->parent())
        if (obj == root) return true;
    return false;
}

}  // namespace

void KXMenuManager::CycleVehicles() {
    engine::SceneObject* previous = nullptr;
    if (prevVehicleIndex >= 0 && size_t(prevVehicleIndex) < menuVehicles.size())
        previous = menuVehicles[size_t(prevVehicleIndex)].vehicle.get();
    for (size_t k = 0; k < menuVehicles.size(); ++k) {
        engine::SceneObject* model = menuVehicles[k].vehicle.get();
        if (!model) continue;
        if (int32_t(k) == vehicleIndex) {
            // The incoming model takes over the outgoing one's rotation, so the change of vehicle
            // does not jerk the turntable. Without a valid previous index it keeps its own.
            if (previous) model->transform().setRotation(previous->transform().rotation());
            model->SetActive(true);
            UpdateUI();
        } else {
            model->SetActive(false);
        }
    }
}

bool KXMenuManager::PointerOnDisplayedVehicle() const {
    const MenuVehicle* v = const_cast<KXMenuManager*>(this)->DisplayedVehicle();
    engine::Camera* camera = engine::Camera::main();
    if (!v || !v->vehicle || !camera) return false;
    // The pointer's ray: unproject its screen point at the near and far planes.
    const engine::Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    const Vec3 pointer = Input::mousePosition();
    // Maps pixels to -1..1 on both axes: on an 800 pixel wide screen x = 600 gives 0.75 * 2 - 1 =
    // 0.5.
    const engine::Vec2 ndc = engine::Vec2(pointer.x / screen.x, pointer.y / screen.y) * 2.0f - 1.0f;
    const engine::Mat4 toWorld =
        glm::inverse(camera->projectionMatrix(screen.x / screen.y) * camera->worldToCameraMatrix());
    const engine::Vec4 nearPoint = toWorld * engine::Vec4(ndc, -1.0f, 1.0f);
    const engine::Vec4 farPoint = toWorld * engine::Vec4(ndc, 1.0f, 1.0f);
    // Unprojecting leaves a w that need not be 1, so the points are divided by it to become world
    // positions.
    const Vec3 from = Vec3(nearPoint) / nearPoint.w;
    const Vec3 to = Vec3(farPoint) / farPoint.w;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, to - from, hit, glm::length(to - from))) return false;
    return hit.collider && IsWithin(&hit.collider->gameObject(), v->vehicle.get());
}

// autoRotateVehicles is the live state, and _autoRotate decides whether the turning resumes after
// a press. A press on the model stops the turning and sets raycastTarget, later frames drag the
// model, and the release clears the mark.
void KXMenuManager::RotateVehicle() {
    MenuVehicle* v = DisplayedVehicle();
    engine::SceneObject* model = v ? v->vehicle.get() : nullptr;
    const float dt = engine::Time::deltaTime();
    if (autoRotateVehicles && model) Spin(*model, rotateSpeed * dt * rotateDir);
    if (!rotateVehicleByDrag) return;
    const float pointerX = Input::mousePosition().x;
    if (Input::GetButtonDown("Fire1")) {
        if (PointerOnDisplayedVehicle()) {
            autoRotateVehicles = false;
            raycastTarget = true;
        } else {
            raycastTarget = false;
            if (_autoRotate) autoRotateVehicles = true;
        }
    } else if (Input::GetButtonUp("Fire1")) {
        const float viewportX = pointerX / float(std::max(1, engine::Screen::width()));
        // Releasing at 300 of 1000 pixels gives viewportX 0.3 and direction 1; from the middle
        // rightwards it is -1. The direction changes only if the press began on the model.
        if (raycastTarget) rotateDir = viewportX < 0.5f ? 1.0f : -1.0f;
        if (_autoRotate) autoRotateVehicles = true;
        raycastTarget = false;
    } else if (raycastTarget && model) {
        // A finger turns the model by its own movement; a mouse (no touches) by the pointer's.
        if (Input::touchCount() > 0) {
            const engine::Touch touch = Input::GetTouch(0);
            if (touch.phase == engine::TouchPhase::Moved) Spin(*model, -touch.deltaPosition.x);
        } else if (Input::GetButton("Fire1")) {
            Spin(*model, -(pointerX - lastPointerX_));
        }
    }
    // Updated on each frame that gets this far, pressed or not, so the first dragged frame
    // measures a single frame's movement and the model does not jump.
    lastPointerX_ = pointerX;
}

void KXMenuManager::LerpStats() {
    const MenuVehicle* v = DisplayedVehicle();
    if (!v) return;
    // The share of the remaining gap closed this frame: at 0.02 s it is 0.06, so a bar at 0.5
    // heading for 1.0 moves to 0.53. The limit of 1 keeps a long frame from overshooting.
    const float t = std::min(engine::Time::deltaTime() * 3.0f, 1.0f);
    const std::pair<engine::ui::Image*, float> bars[] = {{speed.get(), v->speed},
                                                         {accel.get(), v->acceleration},
                                                         {handling.get(), v->handling},
                                                         {braking.get(), v->braking}};
    for (const auto& [bar, value] : bars)
        if (bar) bar->setFillAmount(bar->fillAmount() + (value - bar->fillAmount()) * t);
}

}  // namespace Kestrix
