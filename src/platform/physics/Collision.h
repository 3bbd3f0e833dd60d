#pragma once
// What a component receives in OnCollisionEnter. The record is built once per contact and
// handed to every receiver; its references read empty if a receiver destroys the other side.
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Ref.h"

namespace engine {

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};        // from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
};

struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<RigidBody> rigidbody;    // the other collider's body, empty when it is static
    Ref<Collider> thisCollider;  // the receiving side's collider
    // Velocity of the other side relative to this one at the first contact, taken before the
    // step that resolved the impact (so it is the approach speed, not what is left after).
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;

    float relativeSpeed() const { return glm::length(relativeVelocity); }
    SceneObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

}  // namespace engine
