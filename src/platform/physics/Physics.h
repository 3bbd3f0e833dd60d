#pragma once
// Scene queries and set-up. Queries search the active scene's physics world and the world of
// the objects kept across scene loads. They see bodies where the last step left them, and every
// collider added or removed since.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/runtime/Ref.h"

namespace engine {

class Engine;
class RigidBody;
class Transform;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // faces the ray's origin
    float distance = 0.0f;
    Ref<Collider> collider;
    int triangleIndex = -1;  // mesh colliders: index of the triangle in the mesh, else -1

    RigidBody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = LayerMask::kEverything;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit along the ray within maxDistance; direction need not be unit length.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // Sweeps a sphere along the ray; colliders the sphere already overlaps at the origin are
    // not reported.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);

    // Gravity of the active scene's world (m/s^2).
    static Vec3 gravity();
    static void setGravity(Vec3 g);
};

// Gives every scene of the engine a physics world: scenes made from now on, the scene kept
// across loads and the active scene if it has none yet. Calling it again changes nothing.
void InstallPhysics(Engine& engine);

}  // namespace engine
