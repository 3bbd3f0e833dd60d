// Ray casts and sphere casts against one world.
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

// Beyond this a ray loses the precision the track needs; "infinite" rays stop here.
constexpr float kMaxQueryDistance = 100000.0f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Normalises the direction and clamps the length; false for a ray that cannot hit anything.
bool PrepareRay(Vec3 origin, Vec3& direction, float& maxDistance) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f)
        return false;
    const float len = glm::length(direction);
    if (!(len > 1e-8f)) return false;
    direction /= len;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

struct QueryFilter {
    uint32_t mask;
    bool triggers;

    bool Accepts(const ColliderBinding& c) const {
        if (c.kind == ColliderBinding::Kind::Trigger && !triggers) return false;
        return LayerMask::Contains(mask, LayerMask::Clamp(c.collider->gameObject().layer()));
    }
    // Broadphase test: could any collider of this object be reported?
    bool MayAccept(const btCollisionObject* o) const {
        const auto* tag = static_cast<const ProxyTag*>(o->getUserPointer());
        if (!tag) return false;
        if (tag->collider) return Accepts(*tag->collider);
        if (!tag->body) return false;
        for (const ColliderBinding* c : tag->body->children)
            if (Accepts(*c)) return true;
        return false;
    }
    // The collider a hit landed on, if it is to be reported.
    ColliderBinding* Resolve(const btCollisionObject* o,
                             const btCollisionWorld::LocalShapeInfo* info) const {
        ColliderBinding* c = ColliderAt(o, info ? info->m_triangleIndex : -1);
        return (c && Accepts(*c)) ? c : nullptr;
    }
};

int TriangleOf(const ColliderBinding& c, const btCollisionWorld::LocalShapeInfo* info) {
    if (!c.built.mesh || !info) return -1;
    const auto& source = c.built.mesh->sourceTriangle;
    const int t = info->m_triangleIndex;
    return (t >= 0 && size_t(t) < source.size()) ? source[size_t(t)] : -1;
}

struct Found {
    float fraction = 1.0f;
    ColliderBinding* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;
};

btVector3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    return inWorld ? n : o->getWorldTransform().getBasis() * n;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    // all: every hit goes there, else only the closest is kept.
    explicit RayCallback(QueryFilter f, std::vector<Found>* all = nullptr) : filter(f), hits(all) {}
    QueryFilter filter;
    Found closest;
    std::vector<Found>* hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        ColliderBinding* c = filter.Resolve(r.m_collisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;  // not ours to report: keep looking
        Found f{float(r.m_hitFraction), c,
                WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace),
                btVector3(0, 0, 0), TriangleOf(*c, r.m_localShapeInfo)};
        m_collisionObject = r.m_collisionObject;
        if (hits) {
            hits->push_back(f);
            return m_closestHitFraction;
        }
        closest = f;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(QueryFilter f) : filter(f) {}
    QueryFilter filter;
    Found closest;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        ColliderBinding* c = filter.Resolve(r.m_hitCollisionObject, r.m_localShapeInfo);
        // A shape the sphere starts inside is no hit: there is no surface ahead to report.
        if (!c || r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
        closest = Found{float(r.m_hitFraction), c,
                        WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace),
                        r.m_hitPointLocal, TriangleOf(*c, r.m_localShapeInfo)};
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// A static mesh through its ray grid. The nearest crossing is all either kind of query needs
// from a mesh: the closest hit, or one hit per collider. Reported as Bullet's own mesh ray test
// reports it: the normal in world space, the part and triangle in the shape info.
void RayThroughGrid(const PhysicsWorld::Impl::QueryEntry& e, const btVector3& from,
                    const btVector3& to, RayCallback& cb) {
    btVector3 localFrom = from, localTo = to;
    const btTransform& place = e.object->getWorldTransform();
    const bool placed = !e.inPlace;
    if (placed) {
        const btTransform toLocal = place.inverse();
        localFrom = toLocal * from;
        localTo = toLocal * to;
    }
    MeshRayGrid::Crossing crossing;
    if (!e.grid->Nearest(localFrom, localTo, cb.m_closestHitFraction, crossing)) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = 0;
    info.m_triangleIndex = crossing.triangle;
    const btVector3 normal = placed ? place.getBasis() * crossing.normal : crossing.normal;
    btCollisionWorld::LocalRayResult r(e.object, &info, normal, crossing.fraction);
    cb.addSingleResult(r, true);
}

// Where the segment from + t d (t from 0 to 1) enters a ball; false when it starts inside or
// misses. A ray that starts inside a shape does not report it, as Bullet's own test does not.
bool EnterBall(const btVector3& from, const btVector3& d, const btVector3& centre, btScalar r,
               btScalar& t, btVector3& normal) {
    const btVector3 m = from - centre;
    const btScalar c = m.length2() - r * r;
    const btScalar b = m.dot(d);
    if (c <= 0 || b >= 0) return false;
    const btScalar a = d.length2();
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t > 1) return false;
    normal = (m + d * t) / r;
    return true;
}

// The same for a capsule: the points within r of the segment p..q.
bool EnterCapsule(const btVector3& from, const btVector3& d, const btVector3& p, const btVector3& q,
                  btScalar r, btScalar& t, btVector3& normal) {
    const btVector3 axis = q - p, m = from - p;
    const btScalar aa = axis.length2();
    const btScalar along = std::clamp(m.dot(axis) / aa, btScalar(0), btScalar(1));
    if ((m - axis * along).length2() <= r * r) return false;  // starts inside
    bool found = false;
    t = 2;
    // The side: the part of the segment's path at distance r from the axis line.
    const btScalar ad = axis.dot(d), am = axis.dot(m);
    const btScalar a = aa * d.length2() - ad * ad;
    const btScalar b = aa * m.dot(d) - am * ad;
    const btScalar c = aa * m.length2() - am * am - r * r * aa;
    const btScalar disc = b * b - a * c;
    if (a > btScalar(1e-12) && disc >= 0) {
        const btScalar ts = (-b - std::sqrt(disc)) / a;
        const btScalar y = am + ts * ad;
        if (ts >= 0 && ts <= 1 && y >= 0 && y <= aa) {
            const btVector3 hit = m + d * ts;
            normal = (hit - axis * (y / aa)) / r;
            t = ts;
            found = true;
        }
    }
    // The rounded ends.
    btScalar te;
    btVector3 ne;
    for (const btVector3* end : {&p, &q})
        if (EnterBall(from, d, *end, r, te, ne) && te < t) {
            t = te;
            normal = ne;
            found = true;
        }
    return found;
}

// Bullet's own narrow phase for one shape.
void BulletRayTest(const btCollisionObject* object, const btCollisionShape* shape,
                   const btTransform& place, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& cb) {
    const btTransform fromT(btMatrix3x3::getIdentity(), from);
    const btTransform toT(btMatrix3x3::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), shape,
                                    place, cb);
}

// A ray against one part of a body (its compound's child `index`, or its lone shape), with
// balls and capsules (what racers are made of) met by the closed-form tests above instead of
// Bullet's iterative convex cast, which cost some six thousand instructions a part.
void RayAgainstPart(const btCollisionObject* object, const btCollisionShape* part,
                    const btTransform& place, int index, const btVector3& from, const btVector3& to,
                    RayCallback& cb) {
    const btVector3 d = to - from;
    btScalar t = 0;
    btVector3 normal;
    bool hit = false;
    if (part->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const auto* ball = static_cast<const btSphereShape*>(part);
        hit = EnterBall(from, d, place.getOrigin(), ball->getRadius(), t, normal);
    } else if (part->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(part);
        const btVector3 half =
            place.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
        hit = EnterCapsule(from, d, place.getOrigin() - half, place.getOrigin() + half,
                           capsule->getRadius(), t, normal);
    } else {
        // Any other part: Bullet's own test, told which part it is.
        struct PartHits final : btCollisionWorld::RayResultCallback {
            PartHits(RayCallback& c, int i) : owner(c), part(i) {
                m_closestHitFraction = c.m_closestHitFraction;
                m_flags = c.m_flags;
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = -1;
                info.m_triangleIndex = part;
                if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
                const btScalar f = owner.addSingleResult(r, world);
                m_closestHitFraction = owner.m_closestHitFraction;
                return f;
            }
            RayCallback& owner;
            int part;
        } partHits(cb, index);
        BulletRayTest(object, part, place, from, to, partHits);
        return;
    }
    if (!hit || !(t < cb.m_closestHitFraction)) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = index;
    btCollisionWorld::LocalRayResult r(object, &info, normal.normalized(), t);
    cb.addSingleResult(r, true);
}

// A ray against a body, part by part as Bullet's own test goes.
void RayAgainstBody(const btCollisionObject* object, const btVector3& from, const btVector3& to,
                    RayCallback& cb) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isCompound()) {
        RayAgainstPart(object, shape, object->getWorldTransform(), 0, from, to, cb);
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        RayAgainstPart(object, compound->getChildShape(i),
                       object->getWorldTransform() * compound->getChildTransform(i), i, from, to,
                       cb);
}

// A ray's segment in world space, its box, and the terms of its slab test, worked out for the
// first object whose box the segment's box meets.
struct Segment {
    void Set(const btVector3& f, const btVector3& t) {
        from = f;
        to = t;
        lo.setValue(std::min(f.x(), t.x()), std::min(f.y(), t.y()), std::min(f.z(), t.z()));
        hi.setValue(std::max(f.x(), t.x()), std::max(f.y(), t.y()), std::max(f.z(), t.z()));
        slabs = false;
    }
    btVector3 from, to, lo, hi;  // set by Set
    btVector3 inv;               // the slab test's terms, once slabs is set
    unsigned sign[3];
    bool slabs = false;
};

// One object of the world's query list against a ray, unless the filter leaves it out. Bullet's
// own ray test walks the broadphase with a stack it allocates for every ray and asks the
// callback about each object on the way; the query list has the layer and trigger tests on bits
// kept there, and objects beyond the closest hit found so far are skipped. Static meshes go
// through their ray grid and bodies' balls and capsules through the closed-form tests above; the
// rest through Bullet's own narrow phase. `live`: the object's box is read from the broadphase.
void TestEntry(const PhysicsWorld::Impl::QueryEntry& e, bool live, Segment& s,
               const QueryFilter& filter, const RigidBody* ignore, RayCallback& cb) {
    if ((e.layers & filter.mask) == 0 || (ignore && e.body == ignore)) return;
    const btBroadphaseProxy* proxy = live ? e.object->getBroadphaseHandle() : nullptr;
    const btVector3& lo = proxy ? proxy->m_aabbMin : e.lo;
    const btVector3& hi = proxy ? proxy->m_aabbMax : e.hi;
    // Most objects lie nowhere near a short ray: a box test rules them out first.
    if (!TestAabbAgainstAabb2(s.lo, s.hi, lo, hi)) return;
    // A mesh's grid clips the ray to its cells and stops at the closest hit so far; any
    // crossing it finds lies in the mesh's box, so the slab test could rule nothing more out.
    if (e.grid) {
        RayThroughGrid(e, s.from, s.to, cb);
        return;
    }
    if (!s.slabs) {
        const btVector3 d = s.to - s.from;
        s.inv.setValue(d.x() != 0 ? 1 / d.x() : BT_LARGE_FLOAT,
                       d.y() != 0 ? 1 / d.y() : BT_LARGE_FLOAT,
                       d.z() != 0 ? 1 / d.z() : BT_LARGE_FLOAT);
        s.sign[0] = s.inv.x() < 0;
        s.sign[1] = s.inv.y() < 0;
        s.sign[2] = s.inv.z() < 0;
        s.slabs = true;
    }
    const btVector3 bounds[2] = {lo, hi};
    btScalar enter = 0;
    if (!btRayAabb2(s.from, s.inv, s.sign, bounds, enter, 0, cb.m_closestHitFraction)) return;
    if (e.bounds) RayAgainstBody(e.object, s.from, s.to, cb);
    else
        BulletRayTest(e.object, e.object->getCollisionShape(), e.object->getWorldTransform(),
                      s.from, s.to, cb);
}

void CastRay(const PhysicsWorld::Impl::QueryIndex& index, Segment& s, const QueryFilter& filter,
             const RigidBody* ignore, RayCallback& cb) {
    for (const PhysicsWorld::Impl::QueryEntry& e : index.solids)
        TestEntry(e, false, s, filter, ignore, cb);
    if (filter.triggers)  // volumes riding on bodies move each step: boxes from the broadphase
        for (const PhysicsWorld::Impl::QueryEntry& e : index.triggers)
            TestEntry(e, true, s, filter, ignore, cb);
}

void CastRay(const PhysicsWorld::Impl::QueryIndex& index, const btVector3& from,
             const btVector3& to, const QueryFilter& filter, const RigidBody* ignore,
             RayCallback& cb) {
    Segment s;
    s.Set(from, to);
    CastRay(index, s, filter, ignore, cb);
}

// One ray of a batch on its way through the query list.
struct Lane {
    Vec3 direction{0.0f};  // unit length
    float length = 0.0f;
    Segment segment;
    RayCallback cb{QueryFilter{0, false}};
};

// The rays of a batch (bits of `live`) against the solids near them (`near`, by their place in
// the query list; per near solid, `only` holds the triangles of its mesh near the rays, if
// known) and the trigger volumes, solid by solid: each ray meets the solids in the order a ray
// cast alone would, so it finds what it would find alone. A mesh's grid is walked only for the
// rays that may cross one of its near triangles; the triangles are met once for all the rays.
void CastLanes(const PhysicsWorld::Impl::QueryIndex& index, const uint16_t* near, size_t count,
               MeshRayGrid::NearSet* const* only, const btVector3& boxLo, const btVector3& boxHi,
               Lane* lanes, uint32_t live, const QueryFilter& filter, const RigidBody* ignore) {
    auto each = [live](auto&& f) {
        for (uint32_t left = live; left != 0; left &= left - 1) f(std::countr_zero(left));
    };
    const float box[6] = {boxLo.x(), boxLo.y(), boxLo.z(), boxHi.x(), boxHi.y(), boxHi.z()};
    MeshRayGrid::Segment segments[MeshRayGrid::kMaxSegments];
    for (size_t k = 0; k < count; ++k) {
        const PhysicsWorld::Impl::QueryEntry& e = index.solids[near[k]];
        if (!e.grid || !only[k]) {
            each(
                [&](int i) { TestEntry(e, false, lanes[i].segment, filter, ignore, lanes[i].cb); });
            continue;
        }
        uint32_t which = 0;
        each([&](int i) {
            const Segment& s = lanes[i].segment;
            if (!TestAabbAgainstAabb2(s.lo, s.hi, e.lo, e.hi)) return;
            segments[i] =
                MeshRayGrid::Segment{s.from,
                                     s.to,
                                     {s.lo.x(), s.lo.y(), s.lo.z(), s.hi.x(), s.hi.y(), s.hi.z()},
                                     lanes[i].cb.m_closestHitFraction};
            which |= 1u << i;
        });
        if (which == 0) continue;
        for (uint32_t walk = e.grid->MayCross(*only[k], box, segments, which); walk != 0;
             walk &= walk - 1) {
            Lane& lane = lanes[std::countr_zero(walk)];
            RayThroughGrid(e, lane.segment.from, lane.segment.to, lane.cb);
        }
    }
    if (filter.triggers)
        each([&](int i) {
            for (const PhysicsWorld::Impl::QueryEntry& e : index.triggers)
                TestEntry(e, true, lanes[i].segment, filter, ignore, lanes[i].cb);
        });
}

// How far round a racer's sensors a cache of near triangles reaches, and how much further it
// reaches the way the rays moved since the last batch (that many batches of the same motion, up
// to the reach again): a racer moves a metre or two between looks, so the triangles found last
// for several looks; found for a larger region all round, there are more of them to sort out at
// each look.
constexpr float kCacheReach = 4.0f;
constexpr float kCacheAhead = 3.0f;

RaycastHit ToHit(const Found& f, Vec3 origin, Vec3 direction, float maxDistance,
                 bool pointFromRay) {
    RaycastHit hit;
    hit.distance = f.fraction * maxDistance;
    hit.point = pointFromRay ? origin + direction * hit.distance : ToVec(f.point);
    Vec3 n = ToVec(f.normal);
    const float len = glm::length(n);
    n = len > 1e-8f ? n / len : -direction;
    if (glm::dot(n, direction) > 0.0f) n = -n;  // a back face seen from the ray's side
    hit.normal = n;
    hit.collider = f.collider->collider;
    hit.triangleIndex = f.triangle;
    return hit;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers, const RigidBody* ignore) {
    if (!PrepareRay(origin, direction, maxDistance)) return false;
    Flush();
    const QueryFilter filter{layerMask, triggers == QueryTriggers::Collide};
    RayCallback cb(filter);
    CastRay(impl_->Queries(), ToBt(origin), ToBt(origin + direction * maxDistance), filter, ignore,
            cb);
    if (!cb.closest.collider) return false;
    hit = ToHit(cb.closest, origin, direction, maxDistance, true);
    return true;
}

bool PhysicsWorld::RaycastDownOnStrip(const Collider& strip, Vec3 origin, float maxDistance,
                                      int& quad, RaycastHit& hit) {
    // A vehicle crosses a quad in a few steps at most; further than this it has left the strip.
    constexpr int kMaxWalk = 6;
    Vec3 down = -math::Up;
    if (strip.world() != this || !PrepareRay(origin, down, maxDistance)) return false;
    const ColliderBinding* c = strip.binding();
    if (!c || c->kind != ColliderBinding::Kind::Static || !c->object || !c->built.mesh ||
        !c->built.mesh->strip)
        return false;
    const MeshStorage& m = *c->built.mesh;
    const btTransform& place = c->object->getWorldTransform();
    if (!(place.getBasis() == btMatrix3x3::getIdentity())) return false;  // "up" is the mesh's
    const btVector3 from = ToBt(origin) - place.getOrigin();
    const btVector3 to = from - btVector3(0, maxDistance, 0);
    auto vertex = [&](int i) {
        const size_t v = size_t(i) * 3;
        return btVector3(m.vertices[v], m.vertices[v + 1], m.vertices[v + 2]);
    };
    // Which side of the line through a and b (seen from above) the point lies: >= 0 on the
    // side of an up-facing triangle whose edge runs from a to b.
    auto side = [&](const btVector3& a, const btVector3& b) {
        const btVector3 e = b - a, p = from - a;
        return e.z() * p.x() - e.x() * p.z();
    };
    const int n = m.sections;
    int k = quad >= 0 && quad < n ? quad : 0;
    for (int walk = 0; walk < kMaxWalk; ++walk) {
        const int next = k + 1 < n ? k + 1 : 0;
        const btVector3 la = vertex(2 * k), ra = vertex(2 * k + 1);
        const btVector3 lb = vertex(2 * next), rb = vertex(2 * next + 1);
        if (side(ra, la) < 0) {  // behind the quad's first section
            k = k > 0 ? k - 1 : n - 1;
            continue;
        }
        if (side(lb, rb) < 0) {  // past its second
            k = next;
            continue;
        }
        if (side(la, lb) < 0 || side(rb, ra) < 0) return false;  // beside the road
        const bool first = side(rb, la) >= 0;
        const btVector3 corners[3] = {la, first ? lb : rb, first ? rb : ra};
        MeshRayGrid::Crossing crossing;
        if (!MeshRayGrid::CrossTriangle(corners, from, to, 1, crossing)) return false;
        const int triangle = 2 * k + (first ? 0 : 1);
        Found f{float(crossing.fraction), const_cast<ColliderBinding*>(c), crossing.normal,
                btVector3(0, 0, 0), m.sourceTriangle[size_t(triangle)]};
        hit = ToHit(f, origin, down, maxDistance, true);
        quad = k;
        return true;
    }
    return false;
}

struct RayGroupCache::Mesh {
    size_t entry = 0;           // place in the query list
    MeshRayGrid::NearSet near;  // the triangles whose box meets the region
};

RayGroupCache::RayGroupCache() = default;
RayGroupCache::~RayGroupCache() = default;

void PhysicsWorld::RaycastBatch(std::span<BatchRay> rays, uint32_t layerMask,
                                QueryTriggers triggers, const RigidBody* ignore,
                                RayGroupCache* cache) {
    // Rays are taken a few at a time; the near objects are gathered for each lot.
    constexpr size_t kLanes = MeshRayGrid::kMaxSegments;
    constexpr size_t kMaxNear = 16;
    Flush();
    const Impl::QueryIndex& index = impl_->Queries();
    const QueryFilter filter{layerMask, triggers == QueryTriggers::Collide};
    for (size_t first = 0; first < rays.size(); first += kLanes) {
        const std::span<BatchRay> lot = rays.subspan(first, std::min(kLanes, rays.size() - first));
        Lane lanes[kLanes];
        uint32_t live = 0;
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        for (size_t i = 0; i < lot.size(); ++i) {
            BatchRay& ray = lot[i];
            ray.hit = false;
            Lane& lane = lanes[i];
            lane.direction = ray.direction;
            lane.length = ray.maxDistance;
            if (!PrepareRay(ray.origin, lane.direction, lane.length)) continue;
            lane.cb.filter = filter;
            lane.segment.Set(ToBt(ray.origin), ToBt(ray.origin + lane.direction * lane.length));
            if (live == 0) {
                lo = lane.segment.lo;
                hi = lane.segment.hi;
            }
            lo.setMin(lane.segment.lo);
            hi.setMax(lane.segment.hi);
            live |= 1u << i;
        }
        if (live == 0) continue;

        // The solids the filter keeps whose boxes meet the box of all the rays: only those can
        // be met by any of them.
        uint16_t near[kMaxNear];
        size_t count = 0;
        bool all = false;
        for (size_t i = 0; i < index.solids.size(); ++i) {
            const Impl::QueryEntry& e = index.solids[i];
            if ((e.layers & layerMask) == 0 || (ignore && e.body == ignore)) continue;
            if (!TestAabbAgainstAabb2(lo, hi, e.lo, e.hi)) continue;
            if (count == kMaxNear || i > UINT16_MAX) {
                all = true;
                break;
            }
            near[count++] = uint16_t(i);
        }
        if (all) {  // too many to keep: every ray tests the whole list
            for (uint32_t left = live; left != 0; left &= left - 1) {
                Lane& lane = lanes[std::countr_zero(left)];
                CastRay(index, lane.segment, filter, ignore, lane.cb);
            }
        } else {
            MeshRayGrid::NearSet* only[kMaxNear] = {};
            if (cache) {
                RayGroupCache& c = *cache;
                const Vec3 boxMin = ToVec(lo), boxMax = ToVec(hi);
                const bool holds = c.valid_ && c.builds_ == index.builds &&
                                   c.layerChanges_ == index.layerChanges && c.mask_ == layerMask &&
                                   glm::all(glm::lessThanEqual(c.lo_, boxMin)) &&
                                   glm::all(glm::lessThanEqual(boxMax, c.hi_));
                if (!holds) {
                    c.builds_ = index.builds;
                    c.layerChanges_ = index.layerChanges;
                    c.mask_ = layerMask;
                    // Reaching further the way the rays move: they stay in it for longer.
                    const Vec3 ahead = c.valid_ ? glm::clamp((boxMin - c.last_) * kCacheAhead,
                                                             Vec3(-kCacheReach), Vec3(kCacheReach))
                                                : Vec3(0.0f);
                    c.lo_ = boxMin - Vec3(kCacheReach) + glm::min(ahead, Vec3(0.0f));
                    c.hi_ = boxMax + Vec3(kCacheReach) + glm::max(ahead, Vec3(0.0f));
                    c.valid_ = true;
                    const btVector3 regionLo = ToBt(c.lo_), regionHi = ToBt(c.hi_);
                    size_t used = 0;
                    for (size_t i = 0; i < index.solids.size(); ++i) {
                        const Impl::QueryEntry& e = index.solids[i];
                        if (!e.grid || !e.inPlace || e.bounds || (e.layers & layerMask) == 0)
                            continue;
                        if (!TestAabbAgainstAabb2(regionLo, regionHi, e.lo, e.hi)) continue;
                        if (used == c.meshes_.size()) c.meshes_.emplace_back();
                        RayGroupCache::Mesh& m = c.meshes_[used++];
                        m.entry = i;
                        e.grid->NearInBox(regionLo, regionHi, m.near);
                    }
                    c.meshes_.resize(used);
                }
                c.last_ = boxMin;
                for (size_t k = 0; k < count; ++k)
                    for (RayGroupCache::Mesh& m : c.meshes_)
                        if (m.entry == near[k]) only[k] = &m.near;
            }
            CastLanes(index, near, count, only, lo, hi, lanes, live, filter, ignore);
        }

        for (uint32_t left = live; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            const Lane& lane = lanes[i];
            if (!lane.cb.closest.collider) continue;
            lot[size_t(i)].hit = true;
            lot[size_t(i)].info =
                ToHit(lane.cb.closest, lot[size_t(i)].origin, lane.direction, lane.length, true);
        }
    }
}

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                              QueryTriggers triggers, std::vector<RaycastHit>& out) {
    if (!PrepareRay(origin, direction, maxDistance)) return;
    Flush();
    const QueryFilter filter{layerMask, triggers == QueryTriggers::Collide};
    std::vector<Found> hits;
    RayCallback cb(filter, &hits);
    CastRay(impl_->Queries(), ToBt(origin), ToBt(origin + direction * maxDistance), filter, nullptr,
            cb);
    std::sort(hits.begin(), hits.end(), [](const Found& a, const Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction
                                        : a.collider->serial < b.collider->serial;
    });
    std::vector<const ColliderBinding*> seen;
    for (const Found& f : hits) {
        if (std::find(seen.begin(), seen.end(), f.collider) != seen.end())
            continue;  // nearest face only
        seen.push_back(f.collider);
        out.push_back(ToHit(f, origin, direction, maxDistance, true));
    }
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    if (!(radius > 0.0f) || !std::isfinite(radius) || !PrepareRay(origin, direction, maxDistance))
        return false;
    Flush();
    impl_->BuildTrees();
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * maxDistance));
    SweepCallback cb(QueryFilter{layerMask, triggers == QueryTriggers::Collide});
    impl_->world->convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.closest.collider) return false;
    hit = ToHit(cb.closest, origin, direction, maxDistance, false);
    return true;
}

}  // namespace engine
