#pragma once
// Private to the physics module. A grid over the ground plan (x, z) of a static triangle mesh
// that tells a ray which triangles it may cross.
//
// Race tracks are long, thin and flat: a road, and walls that run beside it all the way round.
// Bullet's triangle tree answers a short ray on such a mesh by visiting some eighty nodes, since
// the boxes of a curving loop overlap; the opponents cast seven short rays each per frame, and
// that walk was the largest single cost of a race. In the grid a ray steps through the few cells
// under it and hands their triangles to Bullet's own ray-triangle test, so the hits are those
// Bullet would report.
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class MeshRayGrid {
public:
    // Over the triangles of a mesh in the mesh's own space (x, y, z per vertex; three indices per
    // triangle). Null when a grid would not pay: few triangles, or none with a usable extent.
    static std::unique_ptr<MeshRayGrid> Build(const std::vector<btScalar>& vertices,
                                              const std::vector<int>& indices);

    // Where a segment crosses a triangle: the fraction along it, the triangle's unit normal
    // turned towards the segment's start, and the triangle's index.
    struct Crossing {
        btScalar fraction = 1;
        btVector3 normal{0, 0, 0};
        int triangle = -1;
    };
    // The nearest triangle the segment from -> to (mesh space) crosses before `limit` (a
    // fraction of the segment), walking the cells under it from `from` and stopping once the
    // nearest crossing so far lies before the next cell. False when there is none. Each
    // triangle is met with Bullet's own ray-triangle test (btTriangleRaycastCallback), done
    // here in its order of operations, so the answer is the one Bullet's tree would give.
    bool Nearest(const btVector3& from, const btVector3& to, btScalar limit, Crossing& out) const;
    // The same test against one triangle given by its corners; leaves out.triangle alone.
    static bool CrossTriangle(const btVector3 (&corners)[3], const btVector3& from,
                              const btVector3& to, btScalar limit, Crossing& out);
    // A triangle's corners and plane, worked out once for testing several segments against it.
    struct Facet {
        btVector3 corner[3];
        btVector3 normal;  // (corner 1 - corner 0) x (corner 2 - corner 0)
        btScalar plane;    // corner 0 . normal
    };
    static void MakeFacet(const btVector3 (&corners)[3], Facet& out);
    // CrossTriangle on a facet made from the same corners: the same answer, bit for bit.
    static bool CrossFacet(const Facet& facet, const btVector3& from, const btVector3& to,
                           btScalar limit, Crossing& out);

    // Appends to `out`, once each, the triangles whose box meets the box lo..hi (mesh space).
    // Uses the marks ForEachInBox uses.
    void TrianglesInBox(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out) const;
    // Triangles found once and tested against many sets of segments (MayCross): their boxes
    // four to a block, side by side (the four triangles' min x, then their min y, ... max z), so
    // that one box is tested against four triangles at a time, and their facets, each worked out
    // the first time a segment's box meets the triangle's.
    struct NearSet {
        std::vector<uint32_t> triangle;
        std::vector<float> boxes;
        std::vector<Facet> facet;
        std::vector<uint8_t> made;  // per triangle: whether its facet is worked out
        size_t size() const { return triangle.size(); }
    };
    // The triangles TrianglesInBox finds for lo..hi, as a near set (replacing what `out` held).
    void NearInBox(const btVector3& lo, const btVector3& hi, NearSet& out) const;
    // One of several segments tested together: its ends (mesh space), its box (min x, y, z,
    // max x, y, z) and the fraction a crossing must come before.
    struct Segment {
        btVector3 from, to;
        float box[6];
        btScalar limit;
    };
    // Of the segments whose bits are set in `which` (at most 8), those that may cross one of
    // the triangles of `near` before their limits, as bits: segment i's bit is set when Nearest,
    // were those all the mesh's triangles near it, would find a crossing for it. `box` holds
    // every segment's box; a triangle whose box misses it is passed over once for all of them.
    uint32_t MayCross(NearSet& near, const float (&box)[6], const Segment* segments,
                      uint32_t which) const;
    static constexpr int kMaxSegments = 8;

    // Hands callback.processTriangle, once each, every triangle whose box overlaps the given
    // box (mesh space): what Bullet's tree gives a body's contact test. Not for two threads at
    // once (each call marks the triangles it has handed over).
    void ForEachInBox(const btVector3& lo, const btVector3& hi, btTriangleCallback& callback) const;
    // The same triangles in the same order, without the shared marks: safe to call from inside
    // a ForEachInBox callback (a contact being added while a body's test walks the grid). Meant
    // for small boxes: a triangle met twice is found by looking through those met so far.
    // Whether any triangle's box overlaps the given box (mesh space): would ForEachInBox hand
    // over anything?
    bool AnyInBox(const btVector3& lo, const btVector3& hi) const;
    void ForEachInBoxNested(const btVector3& lo, const btVector3& hi,
                            btTriangleCallback& callback) const;

    int columns() const { return nx_; }
    int rows() const { return nz_; }
    float cellSize() const { return cell_; }

private:
    MeshRayGrid(const std::vector<btScalar>& vertices, const std::vector<int>& indices)
        : vertices_(vertices), indices_(indices) {}
    // Whether triangle t's box meets `box` (min x, y, z, max x, y, z).
    bool Near(uint32_t t, const float* box) const;
    // Hands `visit` each triangle (once, by the marks) whose box overlaps lo..hi.
    template <typename Visit>
    void VisitNear(const btVector3& lo, const btVector3& hi, Visit&& visit) const;
    void Corners(uint32_t t, btVector3 (&corners)[3]) const;
    // The segment's crossing of triangle t, if it lies before `limit`.
    bool Cross(uint32_t t, const btVector3& from, const btVector3& to, btScalar limit,
               Crossing& out) const;

    // Each cell's list of triangles is made on the first query that reads the cells: filling
    // them is most of building a track mesh's shape, and the first frame of a race asks the
    // cells of its walls only.
    void Ready() const {
        if (!spans_.empty()) FillCells();
    }
    void FillCells() const;

    // The mesh's own arrays, owned next to this grid (see MeshStorage).
    const std::vector<btScalar>& vertices_;
    const std::vector<int>& indices_;
    float minX_ = 0.0f, minZ_ = 0.0f, cell_ = 1.0f;
    float maxX_ = 0.0f, maxZ_ = 0.0f, perCell_ = 1.0f;  // the far edges; 1 / cell_
    int nx_ = 0, nz_ = 0;
    struct Span {
        int x0, z0, x1, z1;
    };
    mutable std::vector<Span> spans_;  // per triangle, the cells it covers; gone once filled
    size_t entries_ = 0;               // of all the cells' lists together
    mutable std::vector<uint32_t> cellStart_;  // nx * nz + 1 offsets (and a spare)
    mutable std::vector<uint32_t> cellTriangles_;
    std::vector<float> boxes_;            // per triangle: min x, y, z, max x, y, z
    mutable std::vector<uint32_t> seen_;  // per triangle: the box query that last handed it over
    mutable uint32_t query_ = 0;
};

}  // namespace engine
