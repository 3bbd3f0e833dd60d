#pragma once
// Placement of a scene object: local position, rotation and scale under its parent; world
// placement derived on demand and cached.
//
// The game reads world placements many thousands of times per frame, mostly of objects whose
// ancestors did not move since the last read, so each transform keeps the world values it last
// derived together with a stamp naming that placement. A read first checks the cache against the
// parent chain (pull validation, see Validate) and recomputes only what went stale, with the same
// expressions as a fresh derivation, so cached and uncached results are bit-identical.
#include <cstdint>

#include "platform/runtime/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    // `ownerParent` is the owner's own link to its parent, read where the owner keeps it.
    Transform(SceneObject& owner, SceneObject* const& ownerParent)
        : owner_(owner), ownerParent_(ownerParent) {}
    // A transform belongs to its object; a copy would carry the original's cache stamp.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        localsChanged_ = true;
    }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        localsChanged_ = true;
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        localsChanged_ = true;
    }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 deg) {
        localRotation_ = math::Euler(deg);
        localsChanged_ = true;
    }

    // A root's world values are its locals, with no cache to check; racers and the points
    // they follow are roots, read many times a frame.
    Vec3 position() const { return ownerParent_ ? ChildPosition() : localPosition_; }
    Quat rotation() const { return ownerParent_ ? ChildRotation() : localRotation_; }
    Vec3 lossyScale() const;
    void setPosition(Vec3 world) {
        if (ownerParent_) {
            SetChildPosition(world);
        } else {
            localPosition_ = world;
            localsChanged_ = true;
        }
    }
    void setRotation(Quat world) {
        if (ownerParent_) {
            SetChildRotation(world);
        } else {
            localRotation_ = glm::normalize(world);
            localsChanged_ = true;
        }
    }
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
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    void Translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(Vec3 localEulerDeg) {
        setLocalRotation(localRotation_ * math::Euler(localEulerDeg));
    }
    void LookAt(Vec3 worldTarget, Vec3 up = math::Up);

    SceneObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // Names the current world placement: the same value until this transform or one of its
    // ancestors changes (or it moves to another parent), a new one after. Lets a reader that
    // copies a placement elsewhere tell that it has nothing to copy.
    std::uint64_t worldStamp() const { return Validate(); }

private:
    // Which derived world values the cache holds for the current stamp.
    enum : std::uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8, kPosition = 16 };

    // Brings the cache in line with the locals and the current parent chain and returns the
    // stamp of the world placement it now describes.
    std::uint64_t Validate() const;
    Vec3 ChildPosition() const;
    Quat ChildRotation() const;
    void SetChildPosition(Vec3 world);
    void SetChildRotation(Quat world);
    // Derived values for the stamp Validate just settled; each is computed on first use only.
    const Mat4& WorldMatrix() const;
    const Mat4& WorldInverse() const;
    Quat WorldRotation() const;
    Vec3 WorldScale() const;
    Vec3 WorldPosition() const;

    SceneObject& owner_;
    SceneObject* const& ownerParent_;
    // The world cache. Reads fill it, so it is mutable; like the locals, a transform is used by
    // one thread at a time (the stamps themselves come from a process-wide atomic counter).
    // What Validate looks at comes first, next to owner_, so checking a chain touches few lines.
    mutable bool localsChanged_ = true;
    mutable std::uint8_t have_ = 0;
    mutable const Transform* cachedParent_ = nullptr;
    mutable std::uint64_t cachedParentStamp_ = 0;
    mutable std::uint64_t stamp_ = 0;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldPosition_{0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable Mat4 worldMatrix_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
};

}  // namespace engine
