// Bullet shapes from collider descriptions, with the object's scale baked in.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/physics/PhysicsInternal.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

constexpr float kMinExtent = 1e-3f;  // smaller sizes would break the contact margins
constexpr float kDefaultMargin = 0.04f;

std::string Where(const Collider& c) { return "'" + c.gameObject().Path() + "'"; }

// A size that Bullet can use: finite and at least kMinExtent; logs what it replaced.
float Sane(float v, const Collider& c, const char* what) {
    if (std::isfinite(v) && v >= kMinExtent) return v;
    Log::Warning("PHYSICS: collider on " + Where(c) + " has " + what + " " + std::to_string(v) +
                 "; using " + std::to_string(kMinExtent));
    return kMinExtent;
}

// A static triangle mesh whose contact tests find their triangles through the mesh's grid:
// Bullet's tree walk for a body's box was, like its ray walk, most of the cost on a track.
class GridTriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    GridTriangleMeshShape(btStridingMeshInterface* mesh, const MeshRayGrid* grid,
                          MeshStorage& storage)
        : btBvhTriangleMeshShape(mesh, true, grid == nullptr), grid_(grid), storage_(storage) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3& lo,
                             const btVector3& hi) const override {
        if (grid_) grid_->ForEachInBox(lo, hi, *callback);
        else btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi);
    }
    // processAllTriangles, safe to call while one is under way (see ForEachInBoxNested).
    void ProcessNested(btTriangleCallback* callback, const btVector3& lo,
                       const btVector3& hi) const {
        if (grid_) grid_->ForEachInBoxNested(lo, hi, *callback);
        else btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi);
    }
    MeshStorage& storage() const { return storage_; }

private:
    const MeshRayGrid* grid_;
    MeshStorage& storage_;
};

// Hands on the triangles another shape finds, their part numbers moved past 0: the one-triangle
// shape below is part 0, triangle 0, and Bullet's edge search leaves out a neighbour numbered
// like the triangle it is searching for (itself, in a whole mesh). A triangle met against itself
// shares all three corners, which the search also leaves out.
struct RenumberedTriangles final : btTriangleCallback {
    explicit RenumberedTriangles(btTriangleCallback& to) : to(to) {}
    void processTriangle(btVector3* triangle, int partId, int index) override {
        to.processTriangle(triangle, partId + 1, index);
    }
    btTriangleCallback& to;
};

// One triangle of a mesh as a mesh of its own, whose neighbours are searched in the whole mesh.
class OneTriangleOf final : public btBvhTriangleMeshShape {
public:
    OneTriangleOf(btStridingMeshInterface* one, const GridTriangleMeshShape& whole)
        : btBvhTriangleMeshShape(one, true, false), whole_(whole) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3& lo,
                             const btVector3& hi) const override {
        RenumberedTriangles renumbered(*callback);
        whole_.ProcessNested(&renumbered, lo, hi);
    }

private:
    const GridTriangleMeshShape& whole_;
};

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The mesh's local box as Bullet's triangle mesh shape would work it out for itself, which
// takes it six walks over all the triangles (on a track a fifth of building the scene): per
// axis the first corner of any triangle reaching furthest that way (beyond Bullet's starting
// bound of BT_LARGE_FLOAT, else 0), less or plus the margin a concave shape is built with (0).
// The vertices are finite (BuildMesh drops the rest), so each of Bullet's dot products with an
// axis is that coordinate.
void MeshBox(const std::vector<btScalar>& vertices, const std::vector<int>& indices, btVector3& lo,
             btVector3& hi) {
    constexpr btScalar margin = 0;
    btScalar low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    btScalar lowest[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    btScalar highest[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    for (int i : indices) {
        const btScalar* v = &vertices[size_t(i) * 3];
        for (int a = 0; a < 3; ++a) {
            if (v[a] > highest[a]) highest[a] = high[a] = v[a];
            if (-v[a] > -lowest[a]) lowest[a] = low[a] = v[a];
        }
    }
    lo.setValue(low[0] - margin, low[1] - margin, low[2] - margin);
    hi.setValue(high[0] + margin, high[1] + margin, high[2] + margin);
}

// The layout MeshCollider::strip promises: two vertices a cross-section, two triangles a quad in
// order round the loop, each facing up.
bool IsStrip(const MeshStorage& m, size_t vertexCount) {
    const size_t n = vertexCount / 2;
    if (vertexCount % 2 != 0 || n < 3 || m.indices.size() != 6 * n) return false;
    for (size_t k = 0; k < n; ++k) {
        const int a = int(2 * k), b = int(2 * ((k + 1) % n));
        const int want[6] = {a, b, b + 1, a, b + 1, a + 1};
        for (size_t i = 0; i < 6; ++i)
            if (m.indices[6 * k + i] != want[i]) return false;
    }
    auto at = [&](int i) {
        const size_t v = size_t(i) * 3;
        return btVector3(m.vertices[v], m.vertices[v + 1], m.vertices[v + 2]);
    };
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const btVector3 p = at(m.indices[t]);
        if (!((at(m.indices[t + 1]) - p).cross(at(m.indices[t + 2]) - p).y() > 0)) return false;
    }
    return true;
}

BuiltShape BuildMesh(const MeshCollider& m, Vec3 scale, bool forBody) {
    BuiltShape out;
    const auto& verts = m.vertices();
    const auto& idx = m.indices();
    if (idx.size() % 3 != 0)
        Log::Warning("PHYSICS: mesh collider on " + Where(m) + " has " +
                     std::to_string(idx.size()) + " indices, not a multiple of 3; the last " +
                     std::to_string(idx.size() % 3) + " are ignored");
    auto storage = std::make_unique<MeshStorage>();
    storage->oneSided = m.oneSided;
    storage->strip = m.strip;
    storage->vertices.resize(verts.size() * 3);
    std::vector<uint8_t> finite(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vec3 v = verts[i] * scale;
        finite[i] = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        btScalar* out = &storage->vertices[i * 3];
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    size_t dropped = 0;
    storage->indices.reserve(idx.size() - idx.size() % 3);
    storage->sourceTriangle.reserve(idx.size() / 3);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        if (a >= verts.size() || b >= verts.size() || c >= verts.size() || !finite[a] ||
            !finite[b] || !finite[c]) {
            ++dropped;
            continue;
        }
        storage->indices.push_back(int(a));
        storage->indices.push_back(int(b));
        storage->indices.push_back(int(c));
        storage->sourceTriangle.push_back(int(t / 3));
    }
    if (dropped)
        Log::Warning("PHYSICS: mesh collider on " + Where(m) + " skips " + std::to_string(dropped) +
                     " triangle(s) with a vertex index out of range or a non-finite vertex");
    const int triangles = int(storage->sourceTriangle.size());
    if (triangles == 0) {
        Log::Warning("PHYSICS: mesh collider on " + Where(m) +
                     " has no usable triangle; it collides with nothing");
        return out;
    }

    if (forBody || m.convex) {
        if (forBody && !m.convex)
            Log::Warning("PHYSICS: mesh collider on " + Where(m) +
                         " is under a rigid body but not convex; the body uses its convex hull");
        auto hull = std::make_unique<btConvexHullShape>();
        std::vector<bool> used(verts.size(), false);
        for (int i : storage->indices) used[size_t(i)] = true;
        for (size_t i = 0; i < verts.size(); ++i)
            if (used[i])
                hull->addPoint(btVector3(storage->vertices[i * 3], storage->vertices[i * 3 + 1],
                                         storage->vertices[i * 3 + 2]),
                               false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        btVector3 lo, hi;
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 d = hi - lo;
        out.volume = float(d.x() * d.y() * d.z());
        out.shape = std::move(hull);
        return out;
    }

    if (storage->strip) {
        storage->strip = !dropped && IsStrip(*storage, verts.size());
        if (!storage->strip)
            Log::Warning("PHYSICS: mesh collider on " + Where(m) +
                         " is marked as a strip but is not laid out as one; probes search it");
        else storage->sections = int(verts.size() / 2);
    }
    storage->array = std::make_unique<btTriangleIndexVertexArray>(
        triangles, storage->indices.data(), int(3 * sizeof(int)), int(verts.size()),
        storage->vertices.data(), int(3 * sizeof(btScalar)));
    btVector3 lo, hi;
    MeshBox(storage->vertices, storage->indices, lo, hi);
    storage->array->setPremadeAabb(lo, hi);
    storage->rayGrid = MeshRayGrid::Build(storage->vertices, storage->indices);
    auto bvh = std::make_unique<GridTriangleMeshShape>(storage->array.get(), storage->rayGrid.get(),
                                                       *storage);
    if (storage->rayGrid) storage->treeless = bvh.get();
    storage->edges = std::make_unique<btTriangleInfoMap>();
    storage->edgesDone.assign(size_t(triangles), false);
    bvh->setTriangleInfoMap(storage->edges.get());
    out.shape = std::move(bvh);
    out.mesh = std::move(storage);
    return out;
}

}  // namespace

void EnsureEdges(const btCollisionShape* meshShape, int triangle) {
    const auto* grid = dynamic_cast<const GridTriangleMeshShape*>(meshShape);
    if (!grid) return;
    MeshStorage& m = grid->storage();
    if (triangle < 0 || size_t(triangle) >= m.edgesDone.size() || m.edgesDone[size_t(triangle)])
        return;
    m.edgesDone[size_t(triangle)] = true;
    // The triangle's corners read from the mesh's own arrays, as the whole-mesh pass read them.
    btTriangleIndexVertexArray one(1, m.indices.data() + 3 * size_t(triangle), int(3 * sizeof(int)),
                                   int(m.vertices.size() / 3), m.vertices.data(),
                                   int(3 * sizeof(btScalar)));
    one.setScaling(m.array->getScaling());
    OneTriangleOf search(&one, *grid);
    btTriangleInfoMap found;
    found.m_convexEpsilon = m.edges->m_convexEpsilon;
    found.m_planarEpsilon = m.edges->m_planarEpsilon;
    found.m_equalVertexThreshold = m.edges->m_equalVertexThreshold;
    found.m_edgeDistanceThreshold = m.edges->m_edgeDistanceThreshold;
    found.m_maxEdgeAngleThreshold = m.edges->m_maxEdgeAngleThreshold;
    found.m_zeroAreaThreshold = m.edges->m_zeroAreaThreshold;
    btGenerateInternalEdgeInfo(&search, &found);
    // The search's triangle is part 0, triangle 0; in the mesh (one part) its key is its number.
    if (const btTriangleInfo* info = found.find(btHashInt(0)))
        m.edges->insert(btHashInt(triangle), *info);
}

BuiltShape BuildShape(const Collider& c, const ShapeDesc& d, Vec3 scale, bool forBody) {
    BuiltShape out;
    const Vec3 s = glm::abs(scale);
    switch (d.kind) {
        case ShapeKind::Box: {
            const Vec3 half(Sane(d.size.x * s.x, c, "box size x") * 0.5f,
                            Sane(d.size.y * s.y, c, "box size y") * 0.5f,
                            Sane(d.size.z * s.z, c, "box size z") * 0.5f);
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(kDefaultMargin, 0.25f * std::min({half.x, half.y, half.z})));
            out.volume = 8.0f * half.x * half.y * half.z;
            out.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: {
            const float r = Sane(d.radius * std::max({s.x, s.y, s.z}), c, "sphere radius");
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
            break;
        }
        case ShapeKind::Capsule: {
            const int axis = (d.direction >= 0 && d.direction <= 2) ? d.direction : 1;
            if (axis != d.direction)
                Log::Warning("PHYSICS: capsule collider on " + Where(c) + " has direction " +
                             std::to_string(d.direction) + "; using 1 (y)");
            const float radialScale = axis == 0   ? MaxAbs(s.y, s.z)
                                      : axis == 1 ? MaxAbs(s.x, s.z)
                                                  : MaxAbs(s.x, s.y);
            const float r = Sane(d.radius * radialScale, c, "capsule radius");
            const float h = std::isfinite(d.height) ? d.height * s[axis] : 0.0f;
            const float cylinder = std::max(0.0f, h - 2.0f * r);
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            out.volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
            break;
        }
        case ShapeKind::Mesh:
            out = BuildMesh(static_cast<const MeshCollider&>(c), scale,
                            forBody);  // signed: mirrors stay mirrored
            break;
    }
    return out;
}

}  // namespace engine
