#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/physics/PhysicsInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

int g_liveWorlds = 0;

// Pairs the collision groups allow, minus a body's own trigger volumes touching the body,
// kinematic bodies touching each other (neither moves the other, so testing them is waste) and a
// body touching the static colliders of the layers it is carried on (RigidBody::carriedOnLayers).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        if ((p0->m_collisionFilterGroup & filter::kKinematic) &&
            (p1->m_collisionFilterGroup & filter::kKinematic))
            return false;
        const auto* t0 = static_cast<const ProxyTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* t1 = static_cast<const ProxyTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!t0 || !t1) return true;
        if (t0->body && t0->body == t1->body) return false;
        return !Carries(*t0, *t1) && !Carries(*t1, *t0);
    }
    // A static collider on a layer the body is carried on.
    static bool Carries(const ProxyTag& ground, const ProxyTag& body) {
        return ground.collider && ground.collider->kind == ColliderBinding::Kind::Static &&
               body.body && !body.collider &&
               ((body.body->carriedOn >> ground.collider->layer) & 1u);
    }
};

// Two convex shapes (bodies, trigger volumes, boxes) are only handed to the narrow phase while
// their boxes meet. The broadphase keeps a pair from the moment its stretched boxes meet (see
// m_prediction below), and Bullet would run its closest-point search for it every step; the boxes
// compared here are the shapes' own, widened by the contact distance. A pair left out has the
// points of its last test cleared, as Bullet's compound shapes did with the children they left
// out, so no old point is solved or reported.
//
// A trigger volume only needs to know whether a shape is in it. Bullet's narrow phase would
// find the two shapes' closest points and, for a shape inside, its penetration depth (an EPA
// expansion that cost some twenty thousand instructions a step for a racer in a checkpoint's
// box); the distance between the shapes' cores against the sum of their margins, which is what
// that test compares with zero, answers the question.
// A body beside a static mesh with a ray grid (a wall running along the track, which shares a
// pair with every racer all race long): when no triangle's box meets the body's broadphase box
// (the body's own box and its swept place, widened by the contact threshold) grown by the mesh's
// margin, and the pair holds no contact point from before, Bullet's test would find no triangle
// and change nothing. It is left out, and with it the box Bullet works out in the mesh's space.
bool NothingNear(const btBroadphasePair& pair) {
    if (!pair.m_algorithm) return false;
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool meshFirst = !o0->getCollisionShape()->isConvex();
    const btCollisionObject* mesh = meshFirst ? o0 : o1;
    const btBroadphaseProxy* body = meshFirst ? pair.m_pProxy1 : pair.m_pProxy0;
    if (!static_cast<const btCollisionObject*>(body->m_clientObject)
             ->getCollisionShape()
             ->isConvex())
        return false;
    const auto* tag = static_cast<const ProxyTag*>(mesh->getUserPointer());
    const MeshStorage* storage =
        tag && tag->collider && tag->collider->kind == ColliderBinding::Kind::Static
            ? tag->collider->built.mesh.get()
            : nullptr;
    if (!storage || !storage->rayGrid) return false;
    const btTransform& place = mesh->getWorldTransform();
    if (!place.getOrigin().isZero() || !(place.getBasis() == btMatrix3x3::getIdentity()))
        return false;
    static btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    const btScalar margin = mesh->getCollisionShape()->getMargin();
    const btVector3 grow(margin, margin, margin);
    return !storage->rayGrid->AnyInBox(body->m_aabbMin - grow, body->m_aabbMax + grow);
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    const btBroadphaseProxy* p0 = pair.m_pProxy0;
    const btBroadphaseProxy* p1 = pair.m_pProxy1;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    if (!s0->isConvex() || !s1->isConvex()) {
        if (NothingNear(pair)) return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    auto clearPoints = [&] {
        if (!pair.m_algorithm) return;
        static btManifoldArray manifolds;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    };
    if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) {
        clearPoints();
        return;
    }
    const bool trigger = ((o0->getCollisionFlags() | o1->getCollisionFlags()) &
                          btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if (trigger && dispatcher.needsCollision(o0, o1)) {
        const auto* c0 = static_cast<const btConvexShape*>(s0);
        const auto* c1 = static_cast<const btConvexShape*>(s1);
        btVector3 guess = o1->getWorldTransform().getOrigin() - o0->getWorldTransform().getOrigin();
        if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
        btGjkEpaSolver2::sResults r;
        bool in = false;
        if (btGjkEpaSolver2::Distance(c0, o0->getWorldTransform(), c1, o1->getWorldTransform(),
                                      guess, r))
            in = r.distance <= c0->getMargin() + c1->getMargin();
        else if (r.status == btGjkEpaSolver2::sResults::Penetrating) in = true;
        else {
            // The search failed (shapes just touching, or degenerate): Bullet's own test decides.
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
            return;
        }
        clearPoints();
        if (in)
            static_cast<PhysicsWorld::Impl::Dispatcher&>(dispatcher).tracker.TriggerOverlap(o0, o1);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// A triangle of a one-sided mesh (MeshCollider::oneSided: the track's walls) pushes only towards
// its front. A shape pressed so far into a wall that its centre is past the wall's plane would
// otherwise be pushed on out through it, the way it was going; it is pushed back by as much as it
// lies behind the plane.
void PushTowardsTheFront(btManifoldPoint& cp, const btCollisionObjectWrapper* body,
                         const btCollisionObjectWrapper* mesh) {
    const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    btVector3 front;
    tri->calcNormal(front);
    front = mesh->getWorldTransform().getBasis() * front;
    if (!(cp.m_normalWorldOnB.dot(front) < 0)) return;
    if (!body->getCollisionShape()->isConvex()) return;
    const auto* shape = static_cast<const btConvexShape*>(body->getCollisionShape());
    const btTransform& place = body->getWorldTransform();
    // The body's point furthest behind the plane, and how far behind it lies.
    const btVector3 deepest =
        place * shape->localGetSupportingVertex(place.getBasis().transpose() * -front);
    const btVector3 corner = mesh->getWorldTransform() * tri->m_vertices1[0];
    const btScalar depth = (deepest - corner).dot(front);
    cp.m_normalWorldOnB = front;
    cp.m_distance1 = depth;
    cp.m_positionWorldOnA = deepest;
    cp.m_positionWorldOnB = deepest - front * depth;
    cp.m_localPointA = place.invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = mesh->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Each new contact point: friction and bounce from the two colliders' materials (Bullet would
// otherwise multiply one value per body, with no say for each collider of a compound), and on a
// triangle mesh the normal of the face instead of the edge it hit. A mesh is always the second
// object of its contacts.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                    const btCollisionObjectWrapper* w1, int partId1, int index1) {
    const ColliderBinding* c0 = ColliderAt(w0->getCollisionObject(), index0);
    const ColliderBinding* c1 = ColliderAt(w1->getCollisionObject(), index1);
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        EnsureEdges(w1->getCollisionObject()->getCollisionShape(), index1);
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
        if (c1 && c1->built.mesh && c1->built.mesh->oneSided) PushTowardsTheFront(cp, w0, w1);
    }
    if (!c0 || !c1) return false;
    const PhysicsMaterial& m0 = c0->collider->material;
    const PhysicsMaterial& m1 = c1->collider->material;
    cp.m_combinedFriction =
        PhysicsMaterial::Combine(m0.friction, m0.frictionCombine, m1.friction, m1.frictionCombine);
    cp.m_combinedRestitution =
        PhysicsMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    return true;
}

// Bullet recomputes the box of every object in every step, and each time takes a still one out
// of its broadphase's set of still objects and tests it against everything again. Static
// colliders and trigger volumes get their box from SyncStatics when they move; only bodies need
// it here, and not those whose box PrepareBodies has just brought to where they stand (a ride
// holding its height places its body before every step): the broadphase would find the same
// box and change nothing. Unless the step sweeps: then the box takes in the predicted place too.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        const bool sweeps = getDispatchInfo().m_useContinuous;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->isStaticObject() || !(m_forceUpdateAllAabbs || o->isActive())) continue;
            if (auto* tag = static_cast<ProxyTag*>(o->getUserPointer());
                tag && tag->body && !tag->collider && tag->body->boxCurrent) {
                tag->body->boxCurrent = false;
                if (!sweeps) continue;
            }
            updateSingleAabb(o);
        }
    }

protected:
    // Bullet builds the simulation islands and runs its solver every step. In most steps of a
    // race nothing touches anything (no contact point in any manifold, no joints): then all the
    // solver does is add each body's forces of the step to its velocities, which this does with
    // the same arithmetic (the solver body's set-up and write-back, with no correction between)
    // and without the islands. Only for bodies that never sleep and are not kinematic, whose
    // islands would do nothing else.
    // The islands (which bodies touch which) only serve the solver, so they are not built
    // either. Nothing changes between the two calls of a step.
    void calculateSimulationIslands() override {
        quiet_ = NothingToSolve();
        if (!quiet_) btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
    void solveConstraints(btContactSolverInfo& info) override {
        if (!std::exchange(quiet_, false)) {
            btDiscreteDynamicsWorld::solveConstraints(info);
            return;
        }
        const btScalar dt = info.m_timeStep;
        const btVector3 none(0, 0, 0);  // the solver's corrections
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            const btVector3 force = body.getTotalForce() * body.getInvMass() * dt;
            btVector3 torque = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
            if (body.getInvMass() != 0 &&
                (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY))
                torque += body.computeGyroscopicImpulseImplicit_Body(dt);
            btVector3 linear = body.getLinearVelocity();
            btVector3 angular = body.getAngularVelocity();
            linear += none;  // not a no-op: it turns -0 into +0, as the solver does
            angular += none;
            body.setLinearVelocity(linear + force);
            body.setAngularVelocity(angular + torque);
            if (info.m_splitImpulse) body.setWorldTransform(btTransform(body.getWorldTransform()));
            body.setCompanionId(-1);
        }
    }
    bool NothingToSolve() {
        if (getNumConstraints() > 0 || !m_islandManager->getSplitIslands()) return false;
        for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i)
            if (m_dispatcher1->getManifoldByIndexInternal(i)->getNumContacts() > 0) return false;
        constexpr int kOtherGyroscopicTerms =
            BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            const btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (body.isStaticOrKinematicObject() ||
                body.getActivationState() != DISABLE_DEACTIVATION ||
                (body.getFlags() & kOtherGyroscopicTerms))
                return false;
        }
        return true;
    }
    bool quiet_ = false;  // this step: nothing to solve (calculateSimulationIslands)

    // Bullet predicts every body's next place before the step, for the sweeps and for the box
    // each body's broadphase box is stretched to (m_useContinuous); with no body to sweep (a
    // race) neither is needed, and the prediction was a tenth of the step. Damping, the other
    // work done here, is ours (applied before each step).
    void predictUnconstraintMotion(btScalar timeStep) override {
        bool sweeps = false;
        for (int i = 0; i < m_nonStaticRigidBodies.size() && !sweeps; ++i)
            sweeps = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
        getDispatchInfo().m_useContinuous = sweeps;
        if (sweeps) btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
    }
    // Predictive contacts are made for swept bodies only, but Bullet first predicts every
    // body's next place to find out which are moving fast; with no body to sweep (a race) that
    // is a third of its integration work for nothing.
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
                return;
            }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            m_nonStaticRigidBodies[i]->setHitFraction(1.f);
    }
};

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ShapeKind::Box: return Same(a.size, b.size);
        case ShapeKind::Sphere: return Same(a.radius, b.radius);
        case ShapeKind::Capsule:
            return Same(a.radius, b.radius) && Same(a.height, b.height) &&
                   a.direction == b.direction;
        case ShapeKind::Mesh:
            return a.meshVersion == b.meshVersion && a.convex == b.convex &&
                   a.oneSided == b.oneSided && a.strip == b.strip;
    }
    return false;
}

btTransform StaticTransform(const ColliderBinding& c) {
    const Transform& t = c.collider->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.collider->shape().center)));
}

}  // namespace

ColliderBinding* ColliderAt(const btCollisionObject* obj, int index) {
    auto* tag = static_cast<ProxyTag*>(obj->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const auto& children = tag->body->children;
    if (index >= 0 && size_t(index) < children.size()) return children[size_t(index)];
    return children.size() == 1 ? children.front() : nullptr;
}

btTransform BodyTransform(const BodyBinding& b, Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position + rotation * (b.scale * b.com)));
}

// --- Impl -----------------------------------------------------------------------------------

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, some 4 MB a
// world, allocated and cleared when the world is made (three worlds by the first frame: the kept
// objects', the empty first scene's and the race's), each page of them a fault at start-up. A
// race uses at most 16 of each (measured over every career level and every kit track and race
// type, ten racers); past the pool Bullet allocates one at a time.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

PhysicsWorld::Impl::Impl()
    : config(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher(std::make_unique<Dispatcher>(config.get(), contacts)),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      pairFilter(std::make_unique<PairFilter>()),
      world(std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            config.get())) {
    world->setGravity(btVector3(0, -9.81f, 0));
    world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    dispatcher->setNearCallback(&NearCallback);
    // A racer moves half a metre a step, ten times Bullet's margin round a moving box, so its
    // broadphase box was rebuilt and tested against both trees every step. Stretching the box
    // ahead of its motion (by its own size, twice) lets it stay put for several steps; the pairs
    // found are the same, only found a little earlier.
    broadphase->m_prediction = 2.0f;
    gContactAddedCallback = &OnContactAdded;
}

PhysicsWorld::Impl::~Impl() = default;

void PhysicsWorld::Impl::ReleaseBodyShape(BodyBinding& b) {
    if (b.inWorld) {
        world->removeRigidBody(b.body.get());
        b.inWorld = false;
        QueryEntriesChanged();
    }
    if (b.body) b.body->setCollisionShape(&emptyShape);
    b.compound.reset();  // does not own the child shapes
    b.children.clear();
    b.dirty = true;
}

void PhysicsWorld::Impl::Detach(ColliderBinding& c) {
    switch (c.kind) {
        case ColliderBinding::Kind::Static:
        case ColliderBinding::Kind::Trigger:
            if (c.object) {
                world->removeCollisionObject(c.object.get());
                c.object.reset();
                QueryEntriesChanged();
            }
            break;
        case ColliderBinding::Kind::Child:
            if (c.body) ReleaseBodyShape(*c.body);
            break;
        case ColliderBinding::Kind::None: break;
    }
    c.kind = ColliderBinding::Kind::None;
    c.body = nullptr;
    c.childIndex = -1;
}

void PhysicsWorld::Impl::EnsureShape(ColliderBinding& c, bool forBody) {
    const ShapeDesc desc = c.collider->shape();
    const bool meshUseChanged = desc.kind == ShapeKind::Mesh && c.builtForBody != forBody;
    if (!c.shapeDirty && !meshUseChanged) return;
    c.built = BuildShape(*c.collider, desc, c.collider->transform().lossyScale(), forBody);
    c.builtDesc = desc;
    c.builtScale = c.collider->transform().lossyScale();
    c.builtForBody = forBody;
    c.builtTrigger = c.collider->isTrigger;
    c.shapeDirty = false;
    if (treesBuilt && c.built.mesh) BuildTreeIfMissing(*c.built.mesh);
}

void PhysicsWorld::Impl::BuildTrees() {
    if (treesBuilt) return;
    treesBuilt = true;
    for (auto& c : colliders)
        if (c->built.mesh) BuildTreeIfMissing(*c->built.mesh);
}

void PhysicsWorld::Impl::CreateObject(ColliderBinding& c) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.built.shape.get());
    const btTransform t = StaticTransform(c);
    obj->setWorldTransform(t);
    obj->setInterpolationWorldTransform(t);
    const bool trigger = c.kind == ColliderBinding::Kind::Trigger;
    int flags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(c.collider->material.friction);
    obj->setRestitution(c.collider->material.bounciness);
    c.tag = ProxyTag{&c, trigger ? c.body : nullptr};
    obj->setUserPointer(&c.tag);
    int group = filter::kStatic;
    int mask = filter::kDynamic | filter::kBodyTrigger;
    if (trigger && c.body) {
        group = filter::kBodyTrigger;
        mask = filter::kStatic | filter::kTrigger | filter::kDynamic | filter::kKinematic |
               filter::kBodyTrigger;
    } else if (trigger) {
        group = filter::kTrigger;
        mask = filter::kDynamic | filter::kKinematic | filter::kBodyTrigger;
    }
    world->addCollisionObject(obj.get(), group, mask);
    QueryEntriesChanged();
    c.object = std::move(obj);
    c.lastPosition = ToVec(t.getOrigin());
    c.lastRotation = ToQuat(t.getRotation());
    c.layer = LayerOf(c);
}

void PhysicsWorld::Impl::Flush() {
    if (!dirty) return;
    dirty = false;
    using Kind = ColliderBinding::Kind;
    for (auto& cp : colliders) {
        ColliderBinding& c = *cp;
        // A collider on its way out keeps its place until it is gone.
        if (c.collider->life().pendingDestroy && c.kind != Kind::None) continue;
        RigidBody* rb = c.collider->attachedRigidbody();
        BodyBinding* body = (rb && rb->world() && rb->binding()) ? rb->binding() : nullptr;
        if (body && rb->world()->impl_.get() != this)
            body = nullptr;  // body lives in another scene's world
        Kind want = Kind::None;
        if (!rb) want = c.collider->isTrigger ? Kind::Trigger : Kind::Static;
        else if (body) want = c.collider->isTrigger ? Kind::Trigger : Kind::Child;
        if (c.kind == want && c.body == body && !c.shapeDirty) continue;
        Detach(c);
        if (want == Kind::None) continue;
        EnsureShape(c, want == Kind::Child);
        if (!c.built.shape) continue;
        c.kind = want;
        c.body = body;
        if (want == Kind::Child) body->dirty = true;
        else CreateObject(c);
    }
    for (auto& b : bodies)
        if (b->dirty) Rebuild(*b);
}

const PhysicsWorld::Impl::QueryIndex& PhysicsWorld::Impl::Queries() {
    QueryIndex& q = queries;
    if (q.valid && q.layerChanges == SceneObject::layerChanges()) {
        if (q.bodyMoves != bodyMoves) {
            for (QueryEntry& e : q.solids) {
                if (!e.bounds) break;  // bodies come first
                e.lo = e.bounds->boundsMin;
                e.hi = e.bounds->boundsMax;
            }
            q.bodyMoves = bodyMoves;
        }
        return q;
    }
    q.solids.clear();
    q.triggers.clear();
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        const auto* tag = static_cast<const ProxyTag*>(o->getUserPointer());
        if (!tag || !o->getBroadphaseHandle()) continue;
        QueryEntry e;
        e.object = o;
        if (tag->collider) {
            e.layers = 1u << LayerMask::Clamp(tag->collider->collider->gameObject().layer());
            e.trigger = tag->collider->kind == ColliderBinding::Kind::Trigger;
            if (const MeshStorage* mesh = tag->collider->built.mesh.get()) {
                e.grid = mesh->rayGrid.get();
                // Tracks are built in place: most static meshes sit unmoved at the origin.
                const btTransform& place = o->getWorldTransform();
                e.inPlace =
                    place.getOrigin().isZero() && place.getBasis() == btMatrix3x3::getIdentity();
            }
        } else if (tag->body) {
            for (const ColliderBinding* c : tag->body->children)
                e.layers |= 1u << LayerMask::Clamp(c->collider->gameObject().layer());
        }
        if (tag->body) e.body = tag->body->component;
        if (tag->body && !tag->collider) e.bounds = tag->body;
        e.lo = e.bounds ? e.bounds->boundsMin : o->getBroadphaseHandle()->m_aabbMin;
        e.hi = e.bounds ? e.bounds->boundsMax : o->getBroadphaseHandle()->m_aabbMax;
        (e.trigger ? q.triggers : q.solids).push_back(e);
    }
    // Bodies first: a ray that meets one has less of the long static meshes left to walk.
    std::stable_partition(q.solids.begin(), q.solids.end(),
                          [](const QueryEntry& e) { return e.bounds != nullptr; });
    q.valid = true;
    ++q.builds;
    q.layerChanges = SceneObject::layerChanges();
    q.bodyMoves = bodyMoves;
    return q;
}

void PhysicsWorld::Impl::DetectChanges() {
    for (auto& cp : colliders) {
        ColliderBinding& c = *cp;
        const ShapeDesc d = c.collider->shape();
        const Transform& t = c.collider->transform();
        const uint64_t stamp = t.worldStamp();
        c.seenStamp = stamp;
        c.seenCenter = d.center;
        const bool scaled = stamp != c.scaleStamp && !Same(t.lossyScale(), c.builtScale);
        if (!SameShape(d, c.builtDesc) || scaled || c.collider->isTrigger != c.builtTrigger) {
            c.shapeDirty = true;
            dirty = true;
        } else {
            c.scaleStamp = stamp;
        }
    }
    for (auto& b : bodies) {
        const RigidBody& rb = *b->component;
        if (b->inWorld && (!Same(rb.mass, b->builtMass) || rb.isKinematic != b->builtKinematic)) {
            b->dirty = true;
            dirty = true;
        }
        if (b->inWorld && !b->dirty) {
            bool layerChanged = false;
            for (ColliderBinding* c : b->children)
                layerChanged |= LayerMask::Clamp(c->collider->gameObject().layer()) != c->layer;
            const bool carriedChanged = rb.carriedOnLayers != b->carriedOn;
            b->carriedOn = rb.carriedOnLayers;
            if (layerChanged || carriedChanged) RefreshFilter(*b, carriedChanged);
        }
    }
}

void PhysicsWorld::Impl::SyncStatics() {
    for (auto& cp : colliders) {
        ColliderBinding& c = *cp;
        if (!c.object) continue;
        // Most still colliders never move: their transform's stamp says so without the math.
        const uint64_t stamp = c.seenStamp;
        const Vec3 center = c.seenCenter;
        if (stamp == c.lastStamp && center == c.lastCenter) continue;
        c.lastStamp = stamp;
        c.lastCenter = center;
        const btTransform t = StaticTransform(c);
        const Vec3 p = ToVec(t.getOrigin());
        const Quat r = ToQuat(t.getRotation());
        if (p == c.lastPosition && r == c.lastRotation) continue;
        c.object->setWorldTransform(t);
        c.object->setInterpolationWorldTransform(t);
        world->updateSingleAabb(c.object.get());
        if (c.kind == ColliderBinding::Kind::Static) QueryEntriesChanged();  // its box moved
        c.lastPosition = p;
        c.lastRotation = r;
    }
}

void PhysicsWorld::Impl::PrepareBodies(float dt) {
    for (auto& bp : bodies) {
        BodyBinding& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.component;
        btRigidBody& body = *b.body;
        Transform& t = rb.transform();
        ApplySettings(b);
        if (body.getCcdMotionThreshold() > 0) BuildTrees();  // Bullet may sweep it this step
        b.boxCurrent = false;

        // Colliders moved inside the body (a child object animated, a centre changed).
        bool moved = false;
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderBinding& c = *b.children[i];
            const SceneObject& own = c.collider->gameObject();
            const Transform& ot = own.transform();
            const ColliderBinding::Placed now{own.parent() == &rb.gameObject(), c.seenCenter,
                                              ot.localPosition(), ot.localScale(),
                                              ot.localRotation()};
            ColliderBinding::Placed& was = c.placedFrom;
            if (now.valid && was.valid && now.center == was.center &&
                now.position == was.position && now.scale == was.scale &&
                now.rotation == was.rotation)
                continue;  // the same place as last checked
            was = now;
            Vec3 p;
            Quat r;
            RelativePlacement(*c.collider, c.seenCenter, rb.gameObject(), p, r);
            if (p == c.relPosition && r == c.relRotation) continue;
            if (!b.compound) {
                // A lone collider left the centre of mass: the body is built again around a
                // compound, which follows such moves from now on.
                b.needsCompound = true;
                Rebuild(b);
                break;
            }
            c.relPosition = p;
            c.relRotation = r;
            b.compound->updateChildTransform(
                int(i), btTransform(ToBt(r), ToBt(b.scale * (p - b.com))), false);
            moved = true;
        }
        if (moved) b.compound->recalculateLocalAabb();

        RigidBody::Pending& pend = rb.pending();
        b.previous = Pose{t.position(), t.rotation()};
        Vec3 pos = pend.hasMovePosition ? pend.movePosition : b.previous.position;
        Quat rot = pend.hasMoveRotation ? glm::normalize(pend.moveRotation) : b.previous.rotation;

        if (rb.isKinematic) {
            // The body travels to the target during the step: Bullet derives its velocity from
            // the distance, so dynamic bodies in the way are pushed, not tunnelled through.
            body.setWorldTransform(BodyTransform(b, pos, rot));
            b.kinematicTarget = Pose{pos, rot};
            b.preVelocity = ToVec(body.getLinearVelocity());
            b.preAngularVelocity = ToVec(body.getAngularVelocity());
        } else {
            if (pend.hasMovePosition || pend.hasMoveRotation) {
                t.setPosition(pos);
                t.setRotation(rot);
                pos = t.position();
                rot = t.rotation();
            }
            if (pos != b.lastPosition || rot != b.lastRotation) {
                // The object was placed by game code since the last step: a teleport.
                const btTransform bt = BodyTransform(b, pos, rot);
                body.setWorldTransform(bt);
                body.setInterpolationWorldTransform(bt);
                world->updateSingleAabb(&body);
                b.boxCurrent = true;
                body.activate(true);
                b.lastPosition = pos;
                b.lastRotation = rot;
            }
            btVector3 v = body.getLinearVelocity();
            btVector3 w = body.getAngularVelocity();
            v *= 1.0f / (1.0f + std::max(0.0f, rb.drag) * dt);
            w *= 1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * dt);
            w += ToBt(pend.angularAcceleration * dt) * body.getAngularFactor();
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
            if (pend.force != Vec3(0.0f) || pend.torque != Vec3(0.0f)) {
                body.applyCentralForce(ToBt(pend.force));
                body.applyTorque(ToBt(pend.torque));
                body.activate();
            }
            b.preVelocity = ToVec(v);
            b.preAngularVelocity = ToVec(w);
        }
        pend.force = pend.torque = pend.angularAcceleration = Vec3(0.0f);
        pend.hasMovePosition = pend.hasMoveRotation = false;
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyBinding& b = *bp;
        if (!b.inWorld) continue;
        Transform& t = b.component->transform();
        Pose p = b.kinematicTarget;
        if (!b.component->isKinematic) {
            const btTransform& bt = b.body->getWorldTransform();
            p.rotation = ToQuat(bt.getRotation());
            p.position = ToVec(bt.getOrigin()) - p.rotation * (b.scale * b.com);
        }
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        // Kept as read back, so that the next step can tell game code's placements from ours.
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
        b.current = Pose{b.lastPosition, b.lastRotation};
        RefreshBounds(b);
    }
}

// --- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    ++g_liveWorlds;
}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered here belong to objects that moved to another scene (kept
    // across a load); everything else unregistered when its object went.
    std::vector<Ref<RigidBody>> bodies;
    std::vector<Ref<Collider>> colliders;
    for (auto& b : impl_->bodies) {
        if (b->body) {
            b->component->pending().velocity = ToVec(b->body->getLinearVelocity());
            b->component->pending().angularVelocity = ToVec(b->body->getAngularVelocity());
        }
        impl_->ReleaseBodyShape(*b);
        b->component->Bind(nullptr, nullptr);
        bodies.emplace_back(b->component);
    }
    for (auto& c : impl_->colliders) {
        impl_->Detach(*c);
        c->collider->Bind(nullptr, nullptr);
        colliders.emplace_back(c->collider);
    }
    impl_->contacts.Clear();
    impl_->colliders.clear();
    impl_->bodies.clear();
    impl_.reset();
    --g_liveWorlds;

    auto rejoin = [this](auto& component) {
        if (!component.life().enabledCalled) return;
        PhysicsWorld* w = Of(component.gameObject());
        if (w && w != this) w->Register(component);
    };
    for (auto& r : bodies)
        if (RigidBody* b = r.get()) rejoin(*b);
    for (auto& r : colliders)
        if (Collider* c = r.get()) rejoin(*c);
}

PhysicsWorld* PhysicsWorld::Of(const SceneObject& obj) {
    Scene* s = obj.scene();
    return s ? dynamic_cast<PhysicsWorld*>(s->physics()) : nullptr;
}

int PhysicsWorld::liveWorlds() { return g_liveWorlds; }

int PhysicsWorld::collisionObjectCount() const { return impl_->world->getNumCollisionObjects(); }

Vec3 PhysicsWorld::gravity() const { return ToVec(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) { impl_->world->setGravity(ToBt(g)); }

void PhysicsWorld::Register(Collider& c) {
    if (c.binding()) return;
    auto b = std::make_unique<ColliderBinding>();
    b->collider = &c;
    b->ref = &c;
    b->serial = impl_->nextSerial++;
    c.Bind(this, b.get());
    impl_->colliders.push_back(std::move(b));
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderBinding* b = c.binding();
    c.Bind(nullptr, nullptr);
    if (!b) return;
    impl_->Detach(*b);
    std::erase_if(impl_->colliders,
                  [b](const std::unique_ptr<ColliderBinding>& p) { return p.get() == b; });
    impl_->dirty = true;
}

void PhysicsWorld::Register(RigidBody& r) {
    if (r.binding()) return;
    auto b = std::make_unique<BodyBinding>();
    b->component = &r;
    b->ref = &r;
    b->tag.body = b.get();
    r.Bind(this, b.get());
    impl_->bodies.push_back(std::move(b));
    impl_->dirty = true;
}

void PhysicsWorld::Unregister(RigidBody& r) {
    BodyBinding* b = r.binding();
    r.Bind(nullptr, nullptr);
    if (!b) return;
    if (b->body) {
        r.pending().velocity = ToVec(b->body->getLinearVelocity());
        r.pending().angularVelocity = ToVec(b->body->getAngularVelocity());
    }
    impl_->ReleaseBodyShape(*b);
    for (auto& c : impl_->colliders)
        if (c->body == b) impl_->Detach(*c);
    std::erase_if(impl_->bodies,
                  [b](const std::unique_ptr<BodyBinding>& p) { return p.get() == b; });
    impl_->dirty = true;
}

void PhysicsWorld::Flush() { impl_->Flush(); }

QueryStamp PhysicsWorld::Stamp() {
    impl_->Flush();
    const Impl::QueryIndex& q = impl_->Queries();
    return QueryStamp{q.builds, q.bodyMoves, q.layerChanges};
}

void PhysicsWorld::RefreshBodyFilter(RigidBody& r) {
    Flush();
    if (BodyBinding* b = r.binding()) impl_->RefreshFilter(*b);
}

void PhysicsWorld::MarkBodyDirty(RigidBody& r) {
    if (BodyBinding* b = r.binding()) {
        b->dirty = true;
        impl_->dirty = true;
    }
}

void PhysicsWorld::Teleport(RigidBody& r, Vec3 position, Quat rotation) {
    BodyBinding* b = r.binding();
    if (!b || !b->inWorld || b->dirty) return;  // a rebuild reads the transform anyway
    const btTransform bt = BodyTransform(*b, position, rotation);
    b->body->setWorldTransform(bt);
    b->body->setInterpolationWorldTransform(bt);
    impl_->world->updateSingleAabb(b->body.get());
    b->body->activate(true);
    b->lastPosition = position;
    b->lastRotation = rotation;
    b->kinematicTarget = b->previous = b->current = Pose{position, rotation};
    impl_->RefreshBounds(*b);
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    impl_->DetectChanges();
    impl_->Flush();
    impl_->SyncStatics();
    impl_->PrepareBodies(dt);
    // Exactly one step of dt, no interpolation. A world with nothing in it (the scene kept across
    // loads, most of the time) has nothing to step.
    if (impl_->world->getNumCollisionObjects() > 0) impl_->world->stepSimulation(dt, 0);
    impl_->WriteBack();
    impl_->contacts.Collect(*impl_->world);
    impl_->contacts.Deliver();
}

}  // namespace engine
