#include "platform/runtime/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (const Transform* p = parent()) return p->localToWorld() * local;
    return local;
}

Vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

Quat Transform::rotation() const {
    if (const Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

void Transform::setPosition(Vec3 world) {
    if (const Transform* p = parent()) localPosition_ = p->InverseTransformPoint(world);
    else localPosition_ = world;
}

void Transform::setRotation(Quat world) {
    if (const Transform* p = parent()) localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
    else localRotation_ = glm::normalize(world);
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    const Vec3 dir = worldTarget - position();
    if (glm::length(dir) > 1e-6f) setRotation(math::LookRotation(dir, up));
}

}  // namespace engine
