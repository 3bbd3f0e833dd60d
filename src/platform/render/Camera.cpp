/*
 * Carries world points through eye and clip space to pixels, and picks the camera to view through.
 * The matrices are worked out from the transform and the public fields at each call, so a changed
 * setting counts at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/Engine.h"

namespace engine {

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // For a unit quaternion the conjugate is the inverse rotation.
    const Mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    const Mat4 view = rotation * glm::translate(Mat4(1.0f), -t.position());
    // The world looks along +z; OpenGL's eye looks along -z. Flipping z keeps x right, y up.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * view;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    const float nearPlane = std::max(nearClipPlane, 0.001f);
    // Keeps the depth range from collapsing: near 10 with far 5 gives far 20.
    const float farPlane = std::max(farClipPlane, nearPlane * 2.0f);
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenPixels) const {
    const Vec4 eye = worldToCameraMatrix() * Vec4(world, 1.0f);
    const float aspect = screenPixels.y > 0.0f ? screenPixels.x / screenPixels.y : 1.0f;
    const Vec4 clip = projectionMatrix(aspect) * eye;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    // On a 1920 by 1080 screen, ndc (0, 0) lands on (960, 540).
    return Vec3((ndc * 0.5f + 0.5f) * screenPixels, -eye.z);
}

Camera* Camera::main() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? MainOf(*engine) : nullptr;
}

Camera* Camera::MainOf(const Engine& engine) {
    Camera* best = nullptr;
    // At equal depth the camera found first wins.
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace engine
