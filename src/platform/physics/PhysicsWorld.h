#pragma once
// One scene's physics world on Bullet. Each Step advances exactly one fixed step, writes the
// dynamic bodies' placements back to their objects, then delivers the callbacks of that step in
// this order: trigger exits, trigger enters, trigger stays, collision enters.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/runtime/Scene.h"

namespace engine {

class Collider;
class RigidBody;

// What every query's answer depends on, as a value: while two stamps of one world are equal,
// the same query gets the same answer (nothing it could meet came, went, moved or changed
// layer). Bodies move only in a step, so frames without a step keep the stamp.
struct QueryStamp {
    uint64_t builds = 0;        // rebuilds of the query list (objects came, went or moved)
    uint64_t bodyMoves = 0;     // refreshes of the bodies' boxes
    uint64_t layerChanges = 0;  // objects moved to another layer, process-wide
    bool operator==(const QueryStamp&) const = default;
};

class RayGroupCache;

// One ray of a batch (PhysicsWorld::RaycastBatch) and, once cast, what it met.
struct BatchRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f};  // need not be unit length
    float maxDistance = 0.0f;
    bool hit = false;  // set by the cast
    RaycastHit info;   // the hit, when there was one (else left as it was)
};

class PhysicsWorld final : public ScenePhysics {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the scene an object belongs to, or null.
    static PhysicsWorld* Of(const SceneObject& obj);

    void Step(float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // ignore: a body left out of the query with everything riding on it (a racer looking out
    // from inside its own body).
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggers triggers, const RigidBody* ignore = nullptr);
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                    QueryTriggers triggers, std::vector<RaycastHit>& out);
    // A ray straight down from `origin` onto a road strip (MeshCollider::strip) of this world,
    // looked up from quad `quad` (a vehicle's last one, kept between calls and updated) by
    // walking a few quads along the strip. Reports the hit Raycast would report on the strip.
    // False when the point is not over the strip near there, the ray misses it, or the collider
    // is no strip here: then a full Raycast decides.
    bool RaycastDownOnStrip(const Collider& strip, Vec3 origin, float maxDistance, int& quad,
                            RaycastHit& hit);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                    uint32_t layerMask, QueryTriggers triggers);
    // Rays cast together with one filter (a racer's sensors): each finds exactly what Raycast
    // would find for it alone. What the filter leaves out, and what lies outside the box of all
    // the rays, is ruled out once for all of them, and each near triangle is met once for all.
    // With a cache kept from one batch to the next round a moving place, a static mesh's grid
    // is walked only for a ray that may cross one of the triangles near the rays (the cache
    // finds them again only once the rays leave the region it holds them for).
    void RaycastBatch(std::span<BatchRay> rays, uint32_t layerMask, QueryTriggers triggers,
                      const RigidBody* ignore = nullptr, RayGroupCache* cache = nullptr);

    // The stamp of what queries would meet now; pending changes are built first, as a query
    // would build them.
    QueryStamp Stamp();

    Scene& scene() const { return scene_; }
    // Bullet objects in the world (bodies, static colliders, trigger volumes); for tests.
    int collisionObjectCount() const;
    // Worlds alive in the process; for tests of scene unloading.
    static int liveWorlds();

    // Component registration (colliders and bodies call these from OnEnable and OnDisable).
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    // Builds what registration changes left pending (bodies, shapes, static objects).
    void Flush();
    void RefreshBodyFilter(RigidBody& b);
    void MarkBodyDirty(RigidBody& b);
    void Teleport(RigidBody& b, Vec3 position, Quat rotation);

    struct Impl;

private:
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

// What the ray batches cast again and again round one moving place (a racer's sensors, a batch
// every frame) keep from one to the next: the triangles of the static meshes whose boxes meet a
// region round the place, found once for many batches. Filled in and read by RaycastBatch only.
class RayGroupCache {
public:
    RayGroupCache();
    ~RayGroupCache();
    RayGroupCache(const RayGroupCache&) = delete;
    RayGroupCache& operator=(const RayGroupCache&) = delete;

private:
    friend class PhysicsWorld;
    struct Mesh;  // a static mesh's triangles near the region (kept with the ray queries)
    bool valid_ = false;
    uint64_t builds_ = 0, layerChanges_ = 0;  // the query list it was found on
    uint32_t mask_ = 0;
    Vec3 lo_{0.0f}, hi_{0.0f};  // the region
    Vec3 last_{0.0f};           // the low corner of the last batch's box: how the place moves
    std::vector<Mesh> meshes_;
};

}  // namespace engine
