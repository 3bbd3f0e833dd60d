#pragma once
// Private to the physics module: the Bullet side of colliders and bodies. Nothing outside
// src/platform/physics includes this file, so game code never sees Bullet.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshRayGrid.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Collision filter groups. The low bits carry the layers of a body's colliders, so that two
// bodies meet only when their layers allow it; the kind bits let every kind of object meet
// only the kinds it must (static and trigger volumes never test against each other).
namespace filter {
inline constexpr int kLayerBits = int(LayerMask::kEverything);
inline constexpr int kStatic = 1 << 16;
inline constexpr int kTrigger = 1 << 17;  // trigger volume without a body
inline constexpr int kDynamic = 1 << 18;
inline constexpr int kKinematic = 1 << 19;
inline constexpr int kBodyTrigger = 1 << 20;  // trigger volume riding on a body
}  // namespace filter

struct ColliderBinding;
struct BodyBinding;

// What a Bullet object's user pointer names.
struct ProxyTag {
    ColliderBinding* collider = nullptr;  // static collider or trigger volume: its collider
    BodyBinding* body = nullptr;          // a body, or the body a trigger volume rides on
};

// A triangle mesh in the form Bullet reads it, owned next to the shape that points into it.
struct MeshStorage {
    std::vector<btScalar> vertices;  // x, y, z, scaled
    std::vector<int> indices;
    std::vector<int> sourceTriangle;  // triangle number in the collider's own mesh
    std::unique_ptr<btTriangleIndexVertexArray> array;
    // Which edges are shared and at what angle: lets contacts slide over the joints between
    // triangles of a flat road instead of catching on them. Filled triangle by triangle, the
    // first time a contact touches one (EnsureEdges): most of a track's triangles are never
    // touched, and working out all of them was most of the cost of building a track.
    std::unique_ptr<btTriangleInfoMap> edges;
    std::vector<bool> edgesDone;  // by triangle
    // Static meshes: which triangles a ray may cross (see MeshRayGrid.h). Declared last: it
    // reads the arrays above.
    std::unique_ptr<MeshRayGrid> rayGrid;
    bool oneSided = false;  // MeshCollider::oneSided when built
    // MeshCollider::strip when built and the mesh has the strip's layout: quad k is the
    // triangles 2k and 2k + 1, and `sections` cross-sections close the loop.
    bool strip = false;
    int sections = 0;
    // A mesh with a grid answers rays and contact tests from it; only Bullet's sweeps (sphere
    // casts, swept fast bodies) walk its triangle tree, which is built before the first.
    btBvhTriangleMeshShape* treeless = nullptr;
};

// Before a contact on `triangle` of a mesh shape is adjusted: that triangle's edge angles, as
// Bullet's btGenerateInternalEdgeInfo works them out for the whole mesh at once.
void EnsureEdges(const btCollisionShape* meshShape, int triangle);

inline void BuildTreeIfMissing(MeshStorage& m) {
    if (!m.treeless) return;
    m.treeless->buildOptimizedBvh();
    m.treeless = nullptr;
}

struct BuiltShape {
    std::unique_ptr<MeshStorage> mesh;  // declared first: the shape points into it
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0.0f;
};

// Builds the Bullet shape of a collider at the given scale; logs and returns no shape for a
// mesh with no usable triangle. forBody: the shape goes into a rigid body's compound.
BuiltShape BuildShape(const Collider& c, const ShapeDesc& desc, Vec3 scale, bool forBody);

struct ColliderBinding {
    enum class Kind { None, Static, Trigger, Child };

    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint64_t serial = 0;  // registration number: orders callbacks and keys contact pairs
    Kind kind = Kind::None;
    BodyBinding* body = nullptr;  // Child: owner; Trigger: the body it rides on, if any

    BuiltShape built;
    ShapeDesc builtDesc;
    Vec3 builtScale{1.0f};
    bool builtForBody = false;
    bool builtTrigger = false;
    bool shapeDirty = true;

    // Static and Trigger: an object of its own.
    std::unique_ptr<btCollisionObject> object;
    ProxyTag tag;
    Vec3 lastPosition{0.0f};
    Quat lastRotation{1, 0, 0, 0};
    uint64_t lastStamp = 0;  // the transform's world stamp when lastPosition was taken
    Vec3 lastCenter{0.0f};

    // Child: place in the body's compound, as body-local position (unscaled) and rotation.
    int childIndex = -1;
    Vec3 relPosition{0.0f};
    Quat relRotation{1, 0, 0, 0};
    // For a collider whose object hangs right under its body's: the shape centre and the
    // object's own placement that relPosition and relRotation were last checked against. While
    // they hold, RelativePlacement would give the same answer (PrepareBodies).
    struct Placed {
        bool valid = false;
        Vec3 center{0.0f}, position{0.0f}, scale{1.0f};
        Quat rotation{1, 0, 0, 0};
    } placedFrom;

    int layer = 0;  // object layer as last applied
    bool warnedLayer = false;
    // The transform's world stamp when its scale last matched builtScale: while it holds, the
    // scale cannot have changed (DetectChanges).
    uint64_t scaleStamp = 0;
    // What DetectChanges read at the start of this step: the transform's world stamp and the
    // shape's centre. No game code runs before the step itself, so the rest of the step's
    // preparation (SyncStatics, PrepareBodies) reads them here instead of asking again.
    uint64_t seenStamp = 0;
    Vec3 seenCenter{0.0f};
};

struct BodyBinding {
    RigidBody* component = nullptr;
    Ref<RigidBody> ref;
    std::unique_ptr<btRigidBody> body;
    // A body of one collider at its centre of mass uses that collider's shape itself (see
    // Rebuild); any other body with colliders has a compound of them.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderBinding*> children;  // index = compound child index
    bool needsCompound = false;  // its one collider moved inside it: a compound from now on
    ProxyTag tag;
    bool inWorld = false;
    bool dirty = true;
    int group = 0;
    int mask = 0;

    Vec3 com{0.0f};           // centre of mass in the object's local space
    Vec3 scale{1.0f};         // object scale when built
    Vec3 lastPosition{0.0f};  // object placement as the world last wrote or read it
    Quat lastRotation{1, 0, 0, 0};
    Vec3 preVelocity{0.0f};  // before the current step (impact speeds)
    Vec3 preAngularVelocity{0.0f};
    Pose previous, current;
    Pose kinematicTarget;
    float ccdRadius = 0.0f;  // half the smallest extent of the shape
    // Box around the shape where Bullet holds it now, for ray casts: the broadphase's box is
    // from the start of the last step (and fattened), which a ray could miss the body by.
    btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    // Its broadphase box was brought to where it stands (PrepareBodies, after game code placed
    // it) since the last step: the step's own box update would only repeat it.
    bool boxCurrent = false;

    float builtMass = 1.0f;
    bool builtKinematic = false;
    uint32_t carriedOn = 0;  // RigidBody::carriedOnLayers as the pair filter reads it
    // What ApplySettings last gave Bullet; it gives it again only when one of them changed.
    struct Applied {
        bool valid = false;
        bool useGravity = false, kinematic = false, sleepingAllowed = false, sweeps = false;
        uint32_t constraints = 0;
        btVector3 gravity{0, 0, 0};
        bool operator==(const Applied&) const = default;
    } applied;
    bool warnedMass = false;
};

// Turns a step's contact manifolds into trigger and collision callbacks.
class ContactTracker {
public:
    // During a step: a trigger volume and a convex shape found overlapping without Bullet's
    // contact points (see NearCallback in PhysicsWorld.cpp).
    void TriggerOverlap(const btCollisionObject* a, const btCollisionObject* b);
    void Collect(btCollisionWorld& world);
    void Deliver();
    void Clear();

private:
    struct Key {
        uint64_t a = 0, b = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct TriggerPair {
        Key key;
        Ref<Collider> a, b;
    };
    struct Touch {
        Key key;
        Ref<Collider> a, b;
        Vec3 velocityA{0.0f}, velocityB{0.0f};
        std::vector<ContactPoint> points;  // normals towards a
    };

    std::vector<TriggerPair> triggers_, previousTriggers_;
    std::vector<TriggerPair> overlaps_;  // TriggerOverlap's, until Collect takes them
    std::vector<Touch> touches_;
    std::vector<TriggerPair>
        previousTouches_;    // solid pairs in contact after the last step, by key
    std::vector<Key> near_;  // solid pairs still close, though not touching
    // Scratch, kept to avoid allocating every step.
    std::vector<TriggerPair> exits_, enters_, stays_;
    std::vector<const Touch*> newTouches_;
    std::vector<Ref<Component>> receivers_;  // of the callbacks being delivered (Send)
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    void Flush();
    void Detach(ColliderBinding& c);
    void ReleaseBodyShape(BodyBinding& b);
    void EnsureShape(ColliderBinding& c, bool forBody);
    void CreateObject(ColliderBinding& c);
    void Rebuild(BodyBinding& b);
    void ApplySettings(BodyBinding& b);
    void ComputeFilter(BodyBinding& b, int& group, int& mask);
    // force: re-add the body even with the same groups (the pairs' other rules changed).
    void RefreshFilter(BodyBinding& b, bool force = false);
    float EffectiveMass(BodyBinding& b);
    // What ray casts test, one entry per Bullet object, rebuilt after the world's objects or
    // any object's layer changed. A ray reads this flat list instead of walking the broadphase:
    // a race world holds a few dozen objects, most of which the layer and trigger bits kept
    // here rule out at once.
    struct QueryEntry {
        // Box of a solid entry, kept here so that a ray's pass over the list reads one run of
        // memory (bodies: refreshed after each step; trigger volumes: read from the broadphase).
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        btCollisionObject* object = nullptr;
        uint32_t layers = 0;  // layer bits of the object's colliders
        bool trigger = false;
        const RigidBody* body = nullptr;      // the body it is or rides on, if any
        const BodyBinding* bounds = nullptr;  // a body: where its current box is kept
        const MeshRayGrid* grid = nullptr;    // a static mesh: its triangles by place
        bool inPlace = false;  // a static mesh unmoved at the origin: its grid is in world space
    };
    struct QueryIndex {
        std::vector<QueryEntry> solids;    // bodies and static colliders
        std::vector<QueryEntry> triggers;  // trigger volumes: most queries leave them out
        bool valid = false;
        uint64_t builds = 0;        // counts rebuilds
        uint64_t layerChanges = 0;  // SceneObject::layerChanges() when built
        uint64_t bodyMoves = 0;     // Impl::bodyMoves when the bodies' boxes were copied
    };
    const QueryIndex& Queries();
    void QueryEntriesChanged() { queries.valid = false; }
    // Before anything sweeps a shape through the world: every mesh gets its triangle tree, and
    // meshes made from now on get theirs at once.
    void BuildTrees();
    bool treesBuilt = false;
    // After Bullet's transform of a body changed: its box for ray casts follows.
    void RefreshBounds(BodyBinding& b) {
        if (b.body)
            b.body->getCollisionShape()->getAabb(b.body->getWorldTransform(), b.boundsMin,
                                                 b.boundsMax);
        ++bodyMoves;
    }

    // Per step, in this order.
    void DetectChanges();
    void SyncStatics();
    void PrepareBodies(float dt);
    void WriteBack();

    // Declared in the order Bullet needs them built; destroyed in reverse.
    btEmptyShape emptyShape;  // shape of a body with no collider
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    // Bullet's dispatcher, knowing where trigger overlaps found during a step go.
    struct Dispatcher final : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* config, ContactTracker& t)
            : btCollisionDispatcher(config), tracker(t) {}
        ContactTracker& tracker;
    };
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderBinding>> colliders;  // registration order
    std::vector<std::unique_ptr<BodyBinding>> bodies;
    bool dirty = false;
    uint64_t nextSerial = 1;
    QueryIndex queries;
    uint64_t bodyMoves = 0;  // counts refreshes of bodies' boxes (RefreshBounds)
    ContactTracker contacts;
};

// Collider of a Bullet object at a compound child or mesh part index; null when none.
ColliderBinding* ColliderAt(const btCollisionObject* obj, int index);

// Bullet transform of a body whose object is at (position, rotation).
btTransform BodyTransform(const BodyBinding& b, Vec3 position, Quat rotation);

// Place of a collider in its body's object space: position before the object's own scale,
// and rotation. center: the collider's shape centre, when the caller has it at hand.
void RelativePlacement(const Collider& c, Vec3 center, const SceneObject& bodyObject,
                       Vec3& position, Quat& rotation);
inline void RelativePlacement(const Collider& c, const SceneObject& bodyObject, Vec3& position,
                              Quat& rotation) {
    RelativePlacement(c, c.shape().center, bodyObject, position, rotation);
}

// Physics layer of a collider's object (out-of-range layers count as Default, with a warning
// once per collider).
int LayerOf(ColliderBinding& c);

// Float comparison for change detection, where NaN equals NaN (a bad value that stays bad is
// not a change to rebuild for every step).
inline bool Same(float a, float b) { return a == b || (a != a && b != b); }
inline bool Same(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }

}  // namespace engine
