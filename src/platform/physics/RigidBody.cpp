/*
 * Gives game code one Bullet body to steer, whether or not it is in a world at the moment. State
 * queries and pushes go through Live(), which flushes a stale world and returns the binding only
 * while the body is simulated; without one, velocities rest in pending_ and placement comes from
 * the transform. Forces and move targets gather in pending_ for the coming step, while impulses
 * and velocity changes act on the body at once.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

// Zero, negative, infinite and NaN masses count as 1, so a mass of 0 cannot cancel an acceleration
// turned into a force.
float SafeMass(float m) { return (std::isfinite(m) && m > 0.0f) ? m : 1.0f; }

}  // namespace

RigidBody::~RigidBody() {
    if (world_) world_->Unregister(*this);
}

void RigidBody::OnEnable() {
    // A set world_ means the body is already registered, so a repeated enable does nothing.
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(gameObject())) w->Register(*this);
}

void RigidBody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

BodyBinding* RigidBody::Live() const {
    if (!world_ || !binding_) return nullptr;
    // Even a const getter may flush the world here. The flush can rebind this object through
    // Bind(), so binding_ is tested afresh afterwards.
    if (binding_->dirty || !binding_->inWorld) world_->Flush();
    return (binding_ && binding_->inWorld) ? binding_ : nullptr;
}

Vec3 RigidBody::velocity() const {
    if (BodyBinding* b = Live()) return ToVec(b->body->getLinearVelocity());
    return pending_.velocity;
}

void RigidBody::setVelocity(Vec3 v) {
    if (BodyBinding* b = Live()) {
        b->body->setLinearVelocity(ToBt(v));
        // Bullet does not wake a body when its velocity is set, so a sleeping one would stay put;
        // a zero velocity is no reason to wake it.
        if (v != Vec3(0.0f)) b->body->activate();
    } else {
        pending_.velocity = v;
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (BodyBinding* b = Live()) return ToVec(b->body->getAngularVelocity());
    return pending_.angularVelocity;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (BodyBinding* b = Live()) {
        b->body->setAngularVelocity(ToBt(w));
        if (w != Vec3(0.0f)) b->body->activate();
    } else {
        pending_.angularVelocity = w;
    }
}

Vec3 RigidBody::GetPointVelocity(Vec3 worldPoint) const {
    if (BodyBinding* b = Live())
        return ToVec(b->body->getVelocityInLocalPoint(ToBt(worldPoint) -
                                                      b->body->getCenterOfMassPosition()));
    return pending_.velocity;
}

Vec3 RigidBody::position() const {
    if (BodyBinding* b = Live()) {
        const btTransform& t = b->body->getWorldTransform();
        // The body's origin is its centre of mass, so the scaled and rotated offset is taken off:
        // with scale 2, com (0, 0.5, 0), no rotation and the body at height 3, the object is at
        // height 2.
        return ToVec(t.getOrigin()) - ToQuat(t.getRotation()) * (b->scale * b->com);
    }
    return transform().position();
}

Quat RigidBody::rotation() const {
    if (BodyBinding* b = Live()) return ToQuat(b->body->getWorldTransform().getRotation());
    return transform().rotation();
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    BodyBinding* b = Live();
    if (!b) return;  // a body outside the simulation takes no forces
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        // 3 m/s^2 on 200 kg is stored as 600 N, so both modes share one sum.
        case ForceMode::Acceleration: pending_.force += force * SafeMass(mass); break;
        case ForceMode::Impulse:
            b->body->applyCentralImpulse(ToBt(force));
            b->body->activate();
            break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor to impulses but not to a velocity set directly, so
            // it is multiplied in here; an axis with factor 0 gains nothing.
            b->body->setLinearVelocity(b->body->getLinearVelocity() +
                                       ToBt(force) * b->body->getLinearFactor());
            b->body->activate();
            break;
    }
}

void RigidBody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic) return;
    BodyBinding* b = Live();
    if (!b) return;
    switch (mode) {
        case ForceMode::Force: pending_.torque += torque; break;
        // Turning this into a torque takes the inertia, not the mass, so it has a sum of its own.
        case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
        case ForceMode::Impulse:
            b->body->applyTorqueImpulse(ToBt(torque));
            b->body->activate();
            break;
        case ForceMode::VelocityChange:
            b->body->setAngularVelocity(b->body->getAngularVelocity() +
                                        ToBt(torque) * b->body->getAngularFactor());
            b->body->activate();
            break;
    }
}

void RigidBody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (isKinematic) return;
    BodyBinding* b = Live();
    if (!b) return;
    const Vec3 arm = worldPoint - ToVec(b->body->getCenterOfMassPosition());
    const float m = SafeMass(mass);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            const Vec3 f = mode == ForceMode::Force ? force : force * m;
            pending_.force += f;
            // A push off centre also turns the body: force (0, 0, 10) with arm (1, 0, 0) adds
            // torque (0, -10, 0).
            pending_.torque += glm::cross(arm, f);
            break;
        }
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            // applyImpulse divides by the body's mass, so a velocity change is multiplied by the
            // mass first.
            b->body->applyImpulse(ToBt(mode == ForceMode::Impulse ? force : force * m), ToBt(arm));
            b->body->activate();
            break;
    }
}

Vec3 RigidBody::centerOfMass() const {
    if (customCom_) return com_;
    if (BodyBinding* b = Live()) return b->com;
    return Vec3(0.0f);
}

void RigidBody::setCenterOfMass(Vec3 local) {
    com_ = local;
    customCom_ = true;
    if (world_) world_->MarkBodyDirty(*this);
}

void RigidBody::ResetCenterOfMass() {
    customCom_ = false;
    if (world_) world_->MarkBodyDirty(*this);
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (BodyBinding* b = Live()) return ToVec(b->body->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass());
}

void RigidBody::MovePosition(Vec3 worldPosition) {
    pending_.hasMovePosition = true;
    pending_.movePosition = worldPosition;
}

void RigidBody::MoveRotation(Quat worldRotation) {
    pending_.hasMoveRotation = true;
    pending_.moveRotation = worldRotation;
}

void RigidBody::Teleport(Vec3 worldPosition, Quat worldRotation) {
    Transform& t = transform();
    t.setPosition(worldPosition);
    t.setRotation(worldRotation);
    // A move target set earlier would otherwise still be waiting and pull the body away from its
    // new place.
    pending_.hasMovePosition = pending_.hasMoveRotation = false;
    if (world_) world_->Teleport(*this, t.position(), t.rotation());
}

void RigidBody::Teleport(Vec3 worldPosition) { Teleport(worldPosition, transform().rotation()); }

void RigidBody::RefreshLayer() {
    if (world_) world_->RefreshBodyFilter(*this);
}

bool RigidBody::IsSleeping() const {
    BodyBinding* b = Live();
    return b && !b->body->isActive();
}

void RigidBody::WakeUp() {
    // Passing true wakes a kinematic body too, which a plain activate() leaves alone.
    if (BodyBinding* b = Live()) b->body->activate(true);
}

Pose RigidBody::InterpolatedPose(float alpha) const {
    // Reads binding_ directly rather than through Live(), so asking for a pose does not flush the
    // world.
    if (interpolation == RigidbodyInterpolation::None || !binding_ || !binding_->inWorld)
        return Pose{transform().position(), transform().rotation()};
    // Alpha 0.25 between z 10 and z 14 gives 11; alpha 1.3 gives the latest pose.
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    const Pose& p = binding_->previous;
    const Pose& c = binding_->current;
    return Pose{glm::mix(p.position, c.position, a), glm::slerp(p.rotation, c.rotation, a)};
}

}  // namespace engine
