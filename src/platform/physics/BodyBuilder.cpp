// Building a rigid body from its colliders: compound shape, centre of mass, inertia, settings
// and collision filter.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/PhysicsInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {

// Walks the local placements from the collider's object up to the body's.
void RelativePlacement(const Collider& c, Vec3 center, const SceneObject& bodyObject,
                       Vec3& position, Quat& rotation) {
    if (&c.gameObject() == &bodyObject) {  // the walk would take no step
        position = center;
        rotation = Quat(1, 0, 0, 0);
        return;
    }
    // Each step takes p and r from an object's space into its parent's: scale, then rotation, then
    // offset. A centre at x = 0.5 on an unrotated object with scale 2 and local position 1 becomes
    // 1 + 2 * 0.5 = 2. The walk stops before the body's own transform, so the body's scale is
    // missing here and Rebuild multiplies it in.
    Vec3 p = center;
    Quat r(1, 0, 0, 0);
    for (const SceneObject* o = &c.gameObject(); o && o != &bodyObject; o = o->parent()) {
        const Transform& t = o->transform();
        p = t.localPosition() + t.localRotation() * (t.localScale() * p);
        r = t.localRotation() * r;
    }
    position = p;
    rotation = glm::normalize(r);
}

// ComputeFilter shifts 1 by this result, so it has to be clamped first. The warning flag sits in
// the binding, so a collider left on a bad layer is not reported again at each filter check.
int LayerOf(ColliderBinding& c) {
    const int raw = c.collider->gameObject().layer();
    const int layer = LayerMask::Clamp(raw);
    if (layer != raw && !c.warnedLayer) {
        c.warnedLayer = true;
        Log::Warning("PHYSICS: '" + c.collider->gameObject().Path() + "' is on layer " +
                     std::to_string(raw) + ", outside 0-" +
                     std::to_string(LayerMask::kLayerCount - 1) + "; physics treats it as Default");
    }
    return layer;
}

// NaN, infinite, zero and negative masses all become 1. Bullet takes a mass of zero as immovable,
// and Rebuild passes that only for kinematic bodies.
float PhysicsWorld::Impl::EffectiveMass(BodyBinding& b) {
    const float m = b.component->mass;
    if (std::isfinite(m) && m > 0.0f) return m;
    if (!b.warnedMass) {
        b.warnedMass = true;
        Log::Warning("PHYSICS: rigid body on '" + b.component->gameObject().Path() + "' has mass " +
                     std::to_string(m) + "; using 1");
    }
    return 1.0f;
}

// The body gets the union over its colliders: parts on layers 0 and 3 give 1 | 8 = 9, and the mask
// takes in a layer as soon as one of them collides with it. Kinematic bodies leave kStatic out of
// their mask.
void PhysicsWorld::Impl::ComputeFilter(BodyBinding& b, int& group, int& mask) {
    int layers = 0;
    for (ColliderBinding* c : b.children) {
        c->layer = LayerOf(*c);
        layers |= 1 << c->layer;
    }
    if (b.children.empty()) layers = 1 << LayerMask::Clamp(b.component->gameObject().layer());
    int meets = 0;  // layers of the other bodies this one collides with
    for (int l = 0; l < LayerMask::kLayerCount; ++l) {
        if (!(layers & (1 << l))) continue;
        for (int o = 0; o < LayerMask::kLayerCount; ++o)
            if (LayerMask::BodiesCollide(l, o)) meets |= 1 << o;
    }
    const bool kinematic = b.component->isKinematic;
    group = (kinematic ? filter::kKinematic : filter::kDynamic) | layers;
    mask = filter::kTrigger | filter::kBodyTrigger | meets | (kinematic ? 0 : filter::kStatic);
}

// A dirty body is skipped because Rebuild works out the filter and adds the body itself. With
// force, the body is re-added even if its filter is unchanged.
void PhysicsWorld::Impl::RefreshFilter(BodyBinding& b, bool force) {
    if (!b.inWorld || b.dirty) return;
    int group = 0, mask = 0;
    ComputeFilter(b, group, mask);
    if (!force && group == b.group && mask == b.mask) return;
    // Re-adding drops the pairs made under the old filter; the next step makes the new ones.
    world->removeRigidBody(b.body.get());
    b.group = group;
    b.mask = mask;
    world->addRigidBody(b.body.get(), group, mask);
    QueryEntriesChanged();  // the world's object order changed
}

void PhysicsWorld::Impl::ApplySettings(BodyBinding& b) {
    RigidBody& rb = *b.component;
    btRigidBody& body = *b.body;
    // World gravity is part of the record, so a change to it reaches the body on the next call
    // although no field of the component changed.
    const BodyBinding::Applied now{true,
                                   rb.useGravity,
                                   rb.isKinematic,
                                   rb.sleepingAllowed,
                                   rb.continuousCollision && !rb.isKinematic && b.ccdRadius > 0.0f,
                                   rb.constraints,
                                   world->getGravity()};
    if (now == b.applied) return;
    b.applied = now;
    int flags = body.getFlags();
    flags =
        rb.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    // A body that turns about the vertical alone (a racer) has no gyroscopic term: its spin lies
    // along a principal axis. Bullet would still work the term out, and round it into the spin.
    const bool upright = (rb.constraints & kFreezeRotationX) && (rb.constraints & kFreezeRotationZ);
    flags = upright ? (flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
                    : (flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.setFlags(flags);
    // The flag only keeps the world from assigning its gravity when the body is added; the zero
    // vector clears what the body already holds.
    body.setGravity(rb.useGravity ? world->getGravity() : btVector3(0, 0, 0));
    const uint32_t k = rb.constraints;
    body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                   k & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                    k & kFreezeRotationZ ? 0 : 1));
    body.setDamping(0, 0);  // drag is ours, applied before each step
    if (rb.isKinematic || !rb.sleepingAllowed) {
        if (body.getActivationState() != DISABLE_DEACTIVATION)
            body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
        // The state has to be forced, because Bullet's setActivationState ignores a body that is
        // in DISABLE_DEACTIVATION.
        body.forceActivationState(ACTIVE_TAG);
    }
    // Bullet sweeps a body only when its shape is convex: a lone collider, not a compound.
    if (rb.continuousCollision && !rb.isKinematic && b.ccdRadius > 0.0f) {
        // With a ccdRadius of 0.5, a step that moves the body more than 0.5 is swept with a sphere
        // of radius 0.4. A threshold of zero, as set below, turns the sweep off.
        body.setCcdMotionThreshold(b.ccdRadius);
        body.setCcdSweptSphereRadius(b.ccdRadius * 0.8f);
    } else {
        body.setCcdMotionThreshold(0);
    }
}

// The order matters: placements give the centre of mass, which gives shape and inertia; then come
// mass, settings and pose, and last the body enters the world. An existing btRigidBody is
// refitted, not replaced, so a dynamic body keeps its velocity.
void PhysicsWorld::Impl::Rebuild(BodyBinding& b) {
    ReleaseBodyShape(b);
    RigidBody& rb = *b.component;
    const Transform& t = rb.transform();
    const Vec3 objPos = t.position();
    const Quat objRot = t.rotation();
    const Vec3 scale = t.lossyScale();

    for (auto& c : colliders)
        if (c->kind == ColliderBinding::Kind::Child && c->body == &b) b.children.push_back(c.get());

    float totalVolume = 0.0f;
    Vec3 weighted(0.0f);
    for (ColliderBinding* c : b.children) {
        RelativePlacement(*c->collider, rb.gameObject(), c->relPosition, c->relRotation);
        c->placedFrom.valid = false;
        totalVolume += c->built.volume;
    }
    // The default centre of mass is the mean position weighted by volume: volumes 3 and 1 at x = 0
    // and x = 4 give 0.75 * 0 + 0.25 * 4 = 1. If no collider has volume, each counts equally,
    // which avoids dividing by zero.
    for (ColliderBinding* c : b.children) {
        const float w =
            totalVolume > 0.0f ? c->built.volume / totalVolume : 1.0f / float(b.children.size());
        weighted += w * c->relPosition;
    }
    b.com = rb.hasCustomCenterOfMass() ? rb.customCenterOfMass() : weighted;
    b.scale = scale;

    const bool kinematic = rb.isKinematic;
    const float mass = EffectiveMass(b);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = &emptyShape;
    if (!b.children.empty()) {
        std::vector<btTransform> places;
        // Bullet puts a body's origin at its centre of mass, so children are placed relative to
        // com. With com at x = 1 and scale 2, a child at x = 4 lands at 6.
        for (ColliderBinding* c : b.children)
            places.emplace_back(ToBt(c->relRotation), ToBt(scale * (c->relPosition - b.com)));
        // One collider at the centre of mass, turned as the body (a racer's capsule): the shape
        // itself, without Bullet's compound around it, which would add a second box, a child
        // transform and a pass over its children to every contact test and box update.
        const bool alone = b.children.size() == 1 && !b.needsCompound &&
                           places[0].getOrigin().isZero() &&
                           places[0].getBasis() == btMatrix3x3::getIdentity();
        if (!alone)
            b.compound =
                std::make_unique<btCompoundShape>(b.children.size() > 4, int(b.children.size()));
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderBinding* c = b.children[i];
            const btTransform& local = places[i];
            if (b.compound) b.compound->addChildShape(local, c->built.shape.get());
            // Must equal the order of the addChildShape calls, since contacts name a part of the
            // compound by that index.
            c->childIndex = int(i);
            // Inertia of each shape at its place (parallel axes), mass shared by volume.
            const float m = totalVolume > 0.0f ? mass * c->built.volume / totalVolume
                                               : mass / float(b.children.size());
            btVector3 li;
            c->built.shape->calculateLocalInertia(m, li);
            const btMatrix3x3 r(local.getRotation());
            const btMatrix3x3 diag(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
            const btVector3 d = local.getOrigin();
            const btScalar dd = d.dot(d);
            // Parallel axis term |d|² * identity - d * dᵀ, per unit of mass. For d = (2, 0, 0) and
            // m = 3 it adds 0, 12 and 12 to the moments about x, y and z.
            const btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                                    -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),
                                    -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
            tensor = tensor + r * diag * r.transpose() + shift * m;
        }
        // Bullet takes three moments about the body's own axes, so only the diagonal is passed on.
        inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
        shape = b.compound ? static_cast<btCollisionShape*>(b.compound.get())
                           : b.children.front()->built.shape.get();
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = (hi - lo) * 0.5f;
        b.ccdRadius = float(std::min({ext.x(), ext.y(), ext.z()}));
    } else {
        const float i = 0.1f * mass;  // a 0.5 m ball
        inertia = btVector3(i, i, i);
        b.ccdRadius = 0.0f;
    }
    // Bullet reads a zero moment as a body that cannot turn about that axis, so each is raised to
    // at least mass / 10000. This comes before the kinematic case, which needs its zeros kept.
    const btScalar floor = 1e-4f * mass;
    inertia.setMax(btVector3(floor, floor, floor));

    const btScalar bulletMass = kinematic ? 0 : mass;
    if (kinematic) inertia.setZero();
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(bulletMass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        // The pending velocities are used only when the body is first made; later rebuilds leave
        // the body's own in place.
        b.body->setLinearVelocity(ToBt(rb.pending().velocity));
        b.body->setAngularVelocity(ToBt(rb.pending().angularVelocity));
        b.body->setUserPointer(&b.tag);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(bulletMass, inertia);
    }
    // setMassProps marks a body of zero mass as static, and a body that was kinematic may be
    // dynamic now, so both flags are cleared before the right one is set. Bullet's contact-added
    // callback runs only for objects with the custom material flag.
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (!b.children.empty()) {
        // Bullet holds one friction and one restitution per body, so the first collider's material
        // stands for the whole compound.
        b.body->setFriction(b.children.front()->collider->material.friction);
        b.body->setRestitution(b.children.front()->collider->material.bounciness);
    }
    b.applied.valid = false;  // a new body, or new mass and shape: everything again
    // Has to follow the mass and ccdRadius: setGravity multiplies by the body's mass, and the
    // sweep settings read the radius.
    ApplySettings(b);

    const btTransform bt = BodyTransform(b, objPos, objRot);
    b.body->setWorldTransform(bt);
    // Giving both transforms the same pose keeps the jump to it from being read as motion. The
    // world-space inertia depends on the rotation, so it is updated after them.
    b.body->setInterpolationWorldTransform(bt);
    b.body->updateInertiaTensor();
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    ComputeFilter(b, b.group, b.mask);
    b.carriedOn = rb.carriedOnLayers;
    world->addRigidBody(b.body.get(), b.group, b.mask);
    b.inWorld = true;
    QueryEntriesChanged();
    b.lastPosition = objPos;
    b.lastRotation = objRot;
    b.previous = b.current = Pose{objPos, objRot};
    b.builtMass = rb.mass;
    b.builtKinematic = kinematic;
    // From here RefreshFilter acts on the body again, comparing against the group and mask stored
    // above.
    b.dirty = false;
    RefreshBounds(b);
}

}  // namespace engine
