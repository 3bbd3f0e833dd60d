#pragma once
// Collision volumes. A collider on an object that has (or sits under) a RigidBody is part of
// that body's compound shape; one without a body is static: the world moves it only when its
// object's transform moves. A trigger collider reports overlaps and never blocks anything.
//
// Shape values are read at the next physics step after they change; the object's scale is
// applied to them (box size per axis, sphere and capsule radius by the largest axis).
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsMaterial.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class RigidBody;
class PhysicsWorld;
struct ColliderBinding;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(Vec3 p) const;
    bool Intersects(const Bounds& other) const;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// What a collider asks the world to build, in the collider's own (unscaled) units.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0.0f};      // offset from the object's origin, in its local space
    Vec3 size{1.0f};        // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule, end to end
    int direction = 1;      // capsule axis: 0 = x, 1 = y, 2 = z
    bool convex = false;    // mesh: use the convex hull (needed under a dynamic body)
    bool oneSided = false;  // mesh: each triangle pushes only towards its front
    bool strip = false;     // mesh: a road strip (MeshCollider::strip)
    uint64_t meshVersion = 0;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    PhysicsMaterial material;

    // The nearest RigidBody on this object or an ancestor; null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space box around the collider as physics sees it.
    Bounds bounds() const;

    virtual ShapeDesc shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // World internals.
    ColliderBinding* binding() const { return binding_; }
    void Bind(PhysicsWorld* world, ColliderBinding* binding) {
        world_ = world;
        binding_ = binding;
    }
    PhysicsWorld* world() const { return world_; }

protected:
    Collider() = default;

private:
    PhysicsWorld* world_ = nullptr;
    ColliderBinding* binding_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    ShapeDesc shape() const override;
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    ShapeDesc shape() const override;
};

class CapsuleCollider final : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 = x, 1 = y, 2 = z
    ShapeDesc shape() const override;
};

// A triangle mesh: the track surface and walls. Static meshes collide as exact triangles (both
// faces); under a rigid body only the convex hull of the vertices can be simulated.
class MeshCollider final : public Collider {
public:
    bool convex = false;
    // Each triangle pushes only towards its front (the side from which its corners turn
    // anticlockwise): a shape pressed so far into it that it is mostly behind is pushed back,
    // not on through. For walls whose triangles all face the way bodies come from.
    bool oneSided = false;
    // The mesh is a road: a closed loop of quads between cross-sections of two vertices each
    // (left, right), quad k joining sections k and k + 1 as the triangles (2k, 2k', 2k' + 1) and
    // (2k, 2k' + 1, 2k + 1) with k' = k + 1 (0 after the last), every one facing up, and nothing a
    // ground probe looks for lies over it within the probe's reach. A probe straight down then
    // finds the quad under it by walking from the one it stood on
    // (PhysicsWorld::RaycastDownOnStrip) instead of searching everything below. A mesh that is
    // not laid out so is used as a plain mesh, with a warning.
    bool strip = false;

    // Replaces the mesh: three indices per triangle into vertices (object-local positions).
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }

    ShapeDesc shape() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t version_ = 0;
};

}  // namespace engine
