#pragma once
// Placement of a scene object: local position, rotation and scale under its parent; world
// placement derived on demand.
#include "platform/runtime/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 deg) { localRotation_ = math::Euler(deg); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void setEulerAngles(Vec3 deg) { setRotation(math::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * math::Forward; }
    Vec3 right() const { return rotation() * math::Right; }
    Vec3 up() const { return rotation() * math::Up; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    void Translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(Vec3 localEulerDeg) { setLocalRotation(localRotation_ * math::Euler(localEulerDeg)); }
    void LookAt(Vec3 worldTarget, Vec3 up = math::Up);

    SceneObject& gameObject() const { return owner_; }
    Transform* parent() const;

private:
    SceneObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
};

}  // namespace engine
