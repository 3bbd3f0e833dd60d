// Trigger and collision callbacks from the contact manifolds of one step.
#include <algorithm>

#include "platform/physics/PhysicsInternal.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

// Solid shapes count as touching up to this gap, and a contact that began goes on while the
// shapes stay this close: resting and pushing contacts hover around zero distance.
constexpr btScalar kTouchSlop = 0.01f;
constexpr btScalar kKeepDistance = 0.02f;

Vec3 PointVelocity(const ColliderBinding& c, const btVector3& point) {
    const BodyBinding* b = c.body;
    if (!b || !b->body) return Vec3(0.0f);
    // Dynamic bodies: the velocity they came in with; the step has already resolved the impact.
    const bool kinematic = b->component->isKinematic;
    const btVector3 v = kinematic ? b->body->getLinearVelocity() : ToBt(b->preVelocity);
    const btVector3 w = kinematic ? b->body->getAngularVelocity() : ToBt(b->preAngularVelocity);
    return ToVec(v + w.cross(point - b->body->getCenterOfMassPosition()));
}

btCollisionObject* ObjectOf(const ColliderBinding& c) {
    if (c.object) return c.object.get();
    if (c.kind == ColliderBinding::Kind::Child && c.body && c.body->inWorld)
        return c.body->body.get();
    return nullptr;
}

// Bullet drops the contact of two compound parts left exactly face to face (their boxes no
// longer overlap), and finds it again later; asking for the closest points tells a contact
// that paused from one that ended.
bool StillNear(btCollisionWorld& world, const ColliderBinding& a, const ColliderBinding& b) {
    btCollisionObject* oa = ObjectOf(a);
    btCollisionObject* ob = ObjectOf(b);
    if (!oa || !ob) return false;
    struct Probe final : btCollisionWorld::ContactResultCallback {
        const ColliderBinding* a;
        const ColliderBinding* b;
        bool found = false;
        Probe(const ColliderBinding* x, const ColliderBinding* y) : a(x), b(y) {}
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
            const ColliderBinding* c0 = ColliderAt(w0->getCollisionObject(), i0);
            const ColliderBinding* c1 = ColliderAt(w1->getCollisionObject(), i1);
            if (((c0 == a && c1 == b) || (c0 == b && c1 == a)) && cp.getDistance() <= kKeepDistance)
                found = true;
            return 0;
        }
    } probe(&a, &b);
    probe.m_closestDistanceThreshold = kKeepDistance;
    world.contactPairTest(oa, ob, probe);
    return probe.found;
}

// Every component of the receiving collider's object and, when the collider belongs to a body
// on another object, of the body's object, whose type overrides the callback `fn` (the others'
// calls would do nothing). Components are gathered first: a callback may add, remove,
// deactivate or destroy anything. `stack` holds the gathered ones of every Send under way, each
// above those of the Send that led to it.
template <class Fn, class Call>
void Send(std::vector<Ref<Component>>& stack, const Ref<Collider>& self, Fn fn, Call&& call) {
    Collider* s = self.get();
    if (!s) return;
    Ref<SceneObject> targets[2] = {&s->gameObject(), nullptr};
    if (RigidBody* rb = s->attachedRigidbody(); rb && &rb->gameObject() != &s->gameObject())
        targets[1] = &rb->gameObject();
    const size_t base = stack.size();
    struct Unwind {
        std::vector<Ref<Component>>& stack;
        size_t base;
        ~Unwind() { stack.resize(base); }
    } unwind{stack, base};
    for (const Ref<SceneObject>& target : targets) {
        SceneObject* obj = target.get();
        if (!obj) continue;
        stack.resize(base);
        for (const auto& c : obj->components())
            if (Overrides(*c, fn)) stack.emplace_back(c.get());
        const size_t end = stack.size();
        for (size_t i = base; i < end; ++i) {
            Component* c = stack[i].get();
            if (!c || !c->life().awoken || !c->isActiveAndEnabled()) continue;
            if (!call(*c)) return;  // the other side is gone
        }
    }
}

void SendTrigger(std::vector<Ref<Component>>& stack, const Ref<Collider>& self,
                 const Ref<Collider>& other, void (Component::*fn)(Collider&)) {
    Send(stack, self, fn, [&](Component& c) {
        Collider* o = other.get();
        if (!o) return false;
        (c.*fn)(*o);
        return true;
    });
}

}  // namespace

void ContactTracker::Clear() {
    triggers_.clear();
    overlaps_.clear();
    previousTriggers_.clear();
    touches_.clear();
    previousTouches_.clear();
    near_.clear();
    exits_.clear();
    enters_.clear();
    stays_.clear();
    newTouches_.clear();
}

void ContactTracker::TriggerOverlap(const btCollisionObject* o0, const btCollisionObject* o1) {
    ColliderBinding* c0 = ColliderAt(o0, -1);
    ColliderBinding* c1 = ColliderAt(o1, -1);
    if (!c0 || !c1 || c0 == c1) return;
    const bool swap = c0->serial > c1->serial;
    ColliderBinding* a = swap ? c1 : c0;
    ColliderBinding* b = swap ? c0 : c1;
    overlaps_.push_back({Key{a->serial, b->serial}, a->ref, b->ref});
}

void ContactTracker::Collect(btCollisionWorld& world) {
    triggers_.swap(overlaps_);
    overlaps_.clear();
    touches_.clear();
    near_.clear();
    btDispatcher& dispatcher = *world.getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = ((o0->getCollisionFlags() | o1->getCollisionFlags()) &
                              btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (trigger && pt.getDistance() > btScalar(0)) continue;
            ColliderBinding* c0 = ColliderAt(o0, pt.m_index0);
            ColliderBinding* c1 = ColliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c0->serial > c1->serial;
            ColliderBinding* a = swap ? c1 : c0;
            ColliderBinding* b = swap ? c0 : c1;
            const Key key{a->serial, b->serial};
            if (trigger) {
                if (triggers_.empty() || triggers_.back().key != key)
                    triggers_.push_back({key, a->ref, b->ref});
                continue;
            }
            if (pt.getDistance() > kTouchSlop) {
                if (near_.empty() || near_.back() != key) near_.push_back(key);
                continue;
            }
            auto it = std::find_if(touches_.begin(), touches_.end(),
                                   [&](const Touch& t) { return t.key == key; });
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            if (it == touches_.end()) {
                touches_.push_back(
                    {key, a->ref, b->ref, PointVelocity(*a, point), PointVelocity(*b, point), {}});
                it = touches_.end() - 1;
            }
            // The manifold's normal points from body 1 to body 0; store it towards side a.
            const Vec3 n = ToVec(pt.m_normalWorldOnB);
            it->points.push_back({ToVec(point), swap ? -n : n, float(pt.getDistance())});
        }
        // Bullet keeps a contact point for as long as the shapes do not move apart along its
        // normal; a body passing through a trigger moves further in, so an old point would hold
        // the overlap long after the body has left. A trigger's points serve nothing else (no
        // impulse is solved from them): each step starts without them and finds them anew.
        if (trigger) m->clearManifold();
    }
    // Contacts of the last step that found no point this step: paused or ended?
    std::sort(near_.begin(), near_.end());
    for (const TriggerPair& p : previousTouches_) {
        if (std::binary_search(near_.begin(), near_.end(), p.key)) continue;
        if (std::any_of(touches_.begin(), touches_.end(),
                        [&](const Touch& t) { return t.key == p.key; }))
            continue;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b || !a->binding() || !b->binding()) continue;
        if (StillNear(world, *a->binding(), *b->binding())) near_.push_back(p.key);
    }
    std::sort(near_.begin(), near_.end());
}

void ContactTracker::Deliver() {
    auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
    std::sort(triggers_.begin(), triggers_.end(), byKey);
    triggers_.erase(
        std::unique(triggers_.begin(), triggers_.end(),
                    [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
        triggers_.end());
    exits_.clear();
    enters_.clear();
    stays_.clear();
    std::set_difference(previousTriggers_.begin(), previousTriggers_.end(), triggers_.begin(),
                        triggers_.end(), std::back_inserter(exits_), byKey);
    std::set_difference(triggers_.begin(), triggers_.end(), previousTriggers_.begin(),
                        previousTriggers_.end(), std::back_inserter(enters_), byKey);
    std::set_intersection(triggers_.begin(), triggers_.end(), previousTriggers_.begin(),
                          previousTriggers_.end(), std::back_inserter(stays_), byKey);
    previousTriggers_.swap(triggers_);

    // A contact is new when it was not in contact after the last step.
    newTouches_.clear();
    for (const Touch& t : touches_) {
        const bool known = std::binary_search(previousTouches_.begin(), previousTouches_.end(),
                                              TriggerPair{t.key, {}, {}}, byKey);
        if (!known) newTouches_.push_back(&t);
    }
    std::sort(newTouches_.begin(), newTouches_.end(),
              [](const Touch* x, const Touch* y) { return x->key < y->key; });
    std::vector<TriggerPair> next;
    next.reserve(touches_.size() + near_.size());
    for (const TriggerPair& p : previousTouches_)
        if (std::binary_search(near_.begin(), near_.end(), p.key)) next.push_back(p);
    for (const Touch& t : touches_) next.push_back({t.key, t.a, t.b});
    std::sort(next.begin(), next.end(), byKey);
    next.erase(
        std::unique(next.begin(), next.end(),
                    [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
        next.end());
    previousTouches_.swap(next);

    for (const TriggerPair& p : exits_) {
        SendTrigger(receivers_, p.a, p.b, &Component::OnTriggerExit);
        SendTrigger(receivers_, p.b, p.a, &Component::OnTriggerExit);
    }
    for (const TriggerPair& p : enters_) {
        SendTrigger(receivers_, p.a, p.b, &Component::OnTriggerEnter);
        SendTrigger(receivers_, p.b, p.a, &Component::OnTriggerEnter);
    }
    for (const TriggerPair& p : stays_) {
        SendTrigger(receivers_, p.a, p.b, &Component::OnTriggerStay);
        SendTrigger(receivers_, p.b, p.a, &Component::OnTriggerStay);
    }
    for (const Touch* t : newTouches_) {
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? t->a : t->b;
            const Ref<Collider>& other = side == 0 ? t->b : t->a;
            Collider* o = other.get();
            if (!o || !self) continue;
            Collision collision;
            collision.collider = other;
            collision.rigidbody = o->attachedRigidbody();
            collision.thisCollider = self;
            collision.relativeVelocity =
                side == 0 ? t->velocityB - t->velocityA : t->velocityA - t->velocityB;
            collision.contacts = t->points;
            if (side == 1)
                for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
            Send(receivers_, self, &Component::OnCollisionEnter, [&](Component& c) {
                if (!collision.collider) return false;
                c.OnCollisionEnter(collision);
                return true;
            });
        }
    }
}

}  // namespace engine
