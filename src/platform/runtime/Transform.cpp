#include "platform/runtime/Transform.h"

#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/SceneObject.h"

namespace engine {

namespace {
// Stamps are never reused, so a child's cache cannot mistake a new parent for the one it last
// saw, even when the new one lives at the freed address of the old. Scenes may be built off the
// main thread, hence the atomic; uniqueness is all it has to give, so relaxed order is enough.
std::atomic<std::uint64_t> g_nextStamp{1};

std::uint64_t NewStamp() { return g_nextStamp.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Pull validation: the cache is good while the locals are unchanged, the parent is the one it was
// derived under and that parent still holds the placement (stamp) it had then. Checking the
// parent validates the whole chain up to the root, so a change anywhere above, a reparenting or
// a new parent at a reused address all lead to a fresh stamp here. Nothing has to notify.
std::uint64_t Transform::Validate() const {
    const Transform* p = parent();
    if (p) {
        const std::uint64_t parentStamp = p->Validate();
        if (!localsChanged_ && cachedParent_ == p && cachedParentStamp_ == parentStamp)
            return stamp_;
        cachedParentStamp_ = parentStamp;
    } else if (!localsChanged_ && !cachedParent_) {
        return stamp_;
    }
    cachedParent_ = p;
    localsChanged_ = false;
    have_ = 0;
    stamp_ = NewStamp();
    return stamp_;
}

// The derivations below are those of a walk up the parent chain, term for term, only reading the
// parent's values from its cache (valid: Validate went through the whole chain just before).

const Mat4& Transform::WorldMatrix() const {
    if (!(have_ & kMatrix)) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        worldMatrix_ = cachedParent_ ? cachedParent_->WorldMatrix() * local : local;
        have_ |= kMatrix;
    }
    return worldMatrix_;
}

const Mat4& Transform::WorldInverse() const {
    if (!(have_ & kInverse)) {
        worldInverse_ = glm::inverse(WorldMatrix());
        have_ |= kInverse;
    }
    return worldInverse_;
}

Quat Transform::WorldRotation() const {
    if (!cachedParent_) return localRotation_;
    if (!(have_ & kRotation)) {
        worldRotation_ = glm::normalize(cachedParent_->WorldRotation() * localRotation_);
        have_ |= kRotation;
    }
    return worldRotation_;
}

Vec3 Transform::WorldScale() const {
    if (!cachedParent_) return localScale_;
    if (!(have_ & kScale)) {
        worldScale_ = cachedParent_->WorldScale() * localScale_;
        have_ |= kScale;
    }
    return worldScale_;
}

Vec3 Transform::WorldPosition() const {
    if (!cachedParent_) return localPosition_;
    if (!(have_ & kPosition)) {
        worldPosition_ = Vec3(cachedParent_->WorldMatrix() * Vec4(localPosition_, 1.0f));
        have_ |= kPosition;
    }
    return worldPosition_;
}

Mat4 Transform::localToWorld() const {
    Validate();
    return WorldMatrix();
}

Mat4 Transform::worldToLocal() const {
    Validate();
    return WorldInverse();
}

Vec3 Transform::ChildPosition() const {
    Validate();
    return WorldPosition();
}

Quat Transform::ChildRotation() const {
    Validate();
    return WorldRotation();
}

Vec3 Transform::lossyScale() const {
    if (!parent()) return localScale_;
    Validate();
    return WorldScale();
}

void Transform::SetChildPosition(Vec3 world) {
    localPosition_ = parent()->InverseTransformPoint(world);
    localsChanged_ = true;
}

void Transform::SetChildRotation(Quat world) {
    localRotation_ = glm::normalize(glm::inverse(parent()->rotation()) * world);
    localsChanged_ = true;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Validate();
    return Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // A root's placement is its locals: undoing them in turn (move back, turn back, unscale)
    // costs a fraction of building and inverting its matrix, and racers, which move every
    // step, ask this of themselves every frame.
    if (!parent()) return (glm::inverse(localRotation_) * (world - localPosition_)) / localScale_;
    Validate();
    return Vec3(WorldInverse() * Vec4(world, 1.0f));
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    const Vec3 dir = worldTarget - position();
    if (glm::length(dir) > 1e-6f) setRotation(math::LookRotation(dir, up));
}

}  // namespace engine
