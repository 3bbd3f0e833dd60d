/*
 * Ties colliders to their scene's physics world and describes their shapes to it. Enabling a
 * collider registers it and disabling or destroying it unregisters it, with world_, set through
 * Bind, telling whether it is registered. Each concrete collider copies its current fields into a
 * ShapeDesc, and bounds() combines that with the object's transform to get a world-space box.
 * Meshes differ: their description carries flags and a version number, and bounds() reads the
 * vertices directly.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <typeinfo>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {

bool Bounds::Contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Boxes overlap when their centres are no further apart on each axis than the summed extents.
// Touching counts: 3 apart with extents 1 and 2 still intersects.
bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(center - o.center);
    const Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

namespace {

// Warns once per run: a scene without a world is a set-up mistake, not worth a line per object.
void WarnNoWorld(const SceneObject& obj) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning(
        "PHYSICS: '" + obj.Path() +
        "' has physics components but its scene has no physics world (InstallPhysics not called)");
}

Bounds FromPoints(const Vec3* pts, size_t n) {
    if (n == 0) return {};
    Vec3 lo = pts[0], hi = pts[0];
    for (size_t i = 1; i < n; ++i) {
        lo = glm::min(lo, pts[i]);
        hi = glm::max(hi, pts[i]);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

// Covers destruction without a prior OnDisable, which would leave the world holding a dead
// collider. The derived part is already gone here, so Unregister must not call shape().
Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

// The early return prevents a second registration. Without a world the collider stays unregistered
// until it is enabled again.
void Collider::OnEnable() {
    if (world_) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(gameObject())) w->Register(*this);
    else WarnNoWorld(gameObject());
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

static_assert(std::is_final_v<RigidBody>, "attachedRigidbody compares the exact type");

RigidBody* Collider::attachedRigidbody() const {
    // GetComponentInParent<RigidBody>, with the type compared instead of cast for: RigidBody is
    // final, and the callbacks of every contact ask this.
    for (const SceneObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (!c->life().pendingDestroy && typeid(*c) == typeid(RigidBody))
                return static_cast<RigidBody*>(c.get());
    return nullptr;
}

Bounds Collider::bounds() const {
    const ShapeDesc d = shape();
    const Transform& t = transform();
    // A mirrored object has negative scale, which would turn the extents negative.
    const Vec3 scale = glm::abs(t.lossyScale());
    const Quat rot = t.rotation();
    const Vec3 c = t.TransformPoint(d.center);
    switch (d.kind) {
        case ShapeKind::Box: {
            const Vec3 half = glm::abs(d.size) * scale * 0.5f;
            // A unit cube turned 45 degrees about y gets an x extent of 0.707 * 0.5 + 0.707 * 0.5
            // = 0.707.
            const glm::mat3 m = glm::mat3_cast(rot);
            // Extent of a rotated box along each world axis: sum of |axis components|.
            const Vec3 e =
                glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
            return Bounds{c, e};
        }
        case ShapeKind::Sphere: {
            const float r = d.radius * std::max({scale.x, scale.y, scale.z});
            return Bounds{c, Vec3(r)};
        }
        case ShapeKind::Capsule: {
            const int axis = (d.direction >= 0 && d.direction <= 2) ? d.direction : 1;
            const float radial = axis == 0   ? std::max(scale.y, scale.z)
                                 : axis == 1 ? std::max(scale.x, scale.z)
                                             : std::max(scale.x, scale.y);
            const float r = d.radius * radial;
            // Height includes the caps: height 2 and radius 0.5 at scale 1 leave 1 - 0.5 = 0.5
            // from the centre to each cap centre. A capsule shorter than its diameter becomes a
            // sphere.
            const float halfCylinder = std::max(0.0f, d.height * scale[axis] * 0.5f - r);
            Vec3 localAxis(0.0f);
            localAxis[axis] = 1.0f;
            const Vec3 tip = rot * localAxis * halfCylinder;
            const std::array<Vec3, 2> ends = {c - tip, c + tip};
            Bounds b = FromPoints(ends.data(), ends.size());
            b.extents += Vec3(r);
            return b;
        }
        case ShapeKind::Mesh: {
            // The cast holds because only MeshCollider, a final class, reports ShapeKind::Mesh.
            // Every call transforms all vertices, and an empty mesh gives a zero box at the world
            // origin.
            const auto& mesh = static_cast<const MeshCollider&>(*this);
            std::vector<Vec3> world;
            world.reserve(mesh.vertices().size());
            const Mat4 m = t.localToWorld();
            for (const Vec3& v : mesh.vertices()) world.push_back(Vec3(m * Vec4(v, 1.0f)));
            return FromPoints(world.data(), world.size());
        }
    }
    return Bounds{c, Vec3(0.0f)};
}

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.center = center;
    d.size = size;
    return d;
}

ShapeDesc SphereCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // The version reaches users through shape(), so a replaced mesh can be told from the old one
    // without comparing vertices.
    ++version_;
}

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.convex = convex;
    d.oneSided = oneSided;
    d.strip = strip;
    d.meshVersion = version_;
    return d;
}

}  // namespace engine
