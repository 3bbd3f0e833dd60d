#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <vector>

namespace engine {
namespace {

// Below this a mesh is cheap enough to walk (the ground: two triangles).
constexpr size_t kMinTriangles = 32;
// Keeps the grid's memory bounded for a mesh spread far and thin.
constexpr int64_t kMaxCells = 1 << 18;
constexpr int64_t kMaxEntries = 1 << 22;

struct Extent {
    float x0, z0, x1, z1;
};

}  // namespace

std::unique_ptr<MeshRayGrid> MeshRayGrid::Build(const std::vector<btScalar>& vertices,
                                                const std::vector<int>& indices) {
    const size_t triangles = indices.size() / 3;
    if (triangles < kMinTriangles) return nullptr;
    std::unique_ptr<MeshRayGrid> grid(new MeshRayGrid(vertices, indices));
    // Each triangle's box (its ground plan is its extent), and what sizes the cells.
    grid->boxes_.resize(triangles * 6);
    Extent all{INFINITY, INFINITY, -INFINITY, -INFINITY};
    double sumSize = 0.0, sumUp = 0.0, sumArea = 0.0;
    for (size_t t = 0; t < triangles; ++t) {
        btVector3 c[3];
        float* box = &grid->boxes_[t * 6];
        box[0] = box[1] = box[2] = INFINITY;
        box[3] = box[4] = box[5] = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const size_t v = size_t(indices[3 * t + size_t(k)]) * 3;
            c[k].setValue(vertices[v], vertices[v + 1], vertices[v + 2]);
            for (int a = 0; a < 3; ++a) {
                box[a] = std::min(box[a], float(vertices[v + size_t(a)]));
                box[3 + a] = std::max(box[3 + a], float(vertices[v + size_t(a)]));
            }
        }
        const btVector3 n = (c[1] - c[0]).cross(c[2] - c[0]);  // length: twice the area
        sumUp += std::fabs(double(n.y()));
        sumArea += double(n.length());
        all = {std::min(all.x0, box[0]), std::min(all.z0, box[2]), std::max(all.x1, box[3]),
               std::max(all.z1, box[5])};
        sumSize += std::max(box[3] - box[0], box[5] - box[2]);
    }
    // Cells somewhat longer than a triangle: a short ray crosses few, a box query reads few,
    // and a cell holds only a handful of triangles (measured on the race tracks). A floor (most
    // of its area facing up or down: a road) is mostly asked about from straight above, by the
    // ground probes, which meet a single cell whatever its size; smaller cells hand them fewer
    // triangles.
    const bool floor = sumArea > 0.0 && sumUp > 0.7 * sumArea;
    float cell = std::max(0.5f, float((floor ? 0.3 : 1.5) * sumSize / double(triangles)));
    const float width = std::max(all.x1 - all.x0, 1e-3f), depth = std::max(all.z1 - all.z0, 1e-3f);
    while (int64_t(width / cell + 1) * int64_t(depth / cell + 1) > kMaxCells) cell *= 1.5f;

    grid->minX_ = all.x0;
    grid->minZ_ = all.z0;
    grid->cell_ = cell;
    grid->nx_ = int(width / cell) + 1;
    grid->nz_ = int(depth / cell) + 1;
    grid->maxX_ = all.x0 + float(grid->nx_) * cell;
    grid->maxZ_ = all.z0 + float(grid->nz_) * cell;
    grid->perCell_ = 1.0f / cell;
    const float pad = cell * 1e-3f;  // a point on a cell's edge finds the triangle either side
    // The cells each triangle's extent covers, worked out once for counting and for filling.
    grid->spans_.resize(triangles);
    int64_t entries = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const float* e = &grid->boxes_[t * 6];
        Span& s = grid->spans_[t];
        s.x0 = std::clamp(int(std::floor((e[0] - pad - all.x0) / cell)), 0, grid->nx_ - 1);
        s.x1 = std::clamp(int(std::floor((e[3] + pad - all.x0) / cell)), 0, grid->nx_ - 1);
        s.z0 = std::clamp(int(std::floor((e[2] - pad - all.z0) / cell)), 0, grid->nz_ - 1);
        s.z1 = std::clamp(int(std::floor((e[5] + pad - all.z0) / cell)), 0, grid->nz_ - 1);
        entries += int64_t(s.x1 - s.x0 + 1) * int64_t(s.z1 - s.z0 + 1);
        if (entries > kMaxEntries) return nullptr;  // huge triangles: the tree does better
    }
    grid->entries_ = size_t(entries);
    grid->seen_.assign(triangles, 0);
    return grid;
}

void MeshRayGrid::FillCells() const {
    // Counted two places up (cellStart_[c + 2]) and summed, which leaves where each cell's
    // list starts one place up; filling moves that on to the next cell's start, so the array
    // ends as the offsets with no copy or second array. The last place is spare.
    const size_t nx = size_t(nx_);
    std::vector<uint32_t>& start = cellStart_;
    start.assign(nx * size_t(nz_) + 2, 0);
    for (const Span& s : spans_)
        for (int z = s.z0; z <= s.z1; ++z) {
            uint32_t* row = &start[size_t(z) * nx + 2];
            for (int x = s.x0; x <= s.x1; ++x) ++row[x];
        }
    for (size_t i = 3; i < start.size(); ++i) start[i] += start[i - 1];
    cellTriangles_.resize(entries_);
    for (size_t t = 0; t < spans_.size(); ++t) {
        const Span& s = spans_[t];
        for (int z = s.z0; z <= s.z1; ++z) {
            uint32_t* row = &start[size_t(z) * nx + 1];
            for (int x = s.x0; x <= s.x1; ++x) cellTriangles_[row[x]++] = uint32_t(t);
        }
    }
    spans_ = {};
}

bool MeshRayGrid::Near(uint32_t t, const float* box) const {
    const float* b = &boxes_[size_t(t) * 6];
    return !(b[0] > box[3] || b[3] < box[0] || b[1] > box[4] || b[4] < box[1] || b[2] > box[5] ||
             b[5] < box[2]);
}

void MeshRayGrid::Corners(uint32_t t, btVector3 (&corners)[3]) const {
    for (int k = 0; k < 3; ++k) {
        const size_t v = size_t(indices_[3 * size_t(t) + size_t(k)]) * 3;
        corners[k].setValue(vertices_[v], vertices_[v + 1], vertices_[v + 2]);
    }
}

bool MeshRayGrid::Cross(uint32_t t, const btVector3& from, const btVector3& to, btScalar limit,
                        Crossing& out) const {
    btVector3 v[3];
    Corners(t, v);
    if (!CrossTriangle(v, from, to, limit, out)) return false;
    out.triangle = int(t);
    return true;
}

bool MeshRayGrid::CrossTriangle(const btVector3 (&v)[3], const btVector3& from, const btVector3& to,
                                btScalar limit, Crossing& out) {
    Facet facet;
    MakeFacet(v, facet);
    return CrossFacet(facet, from, to, limit, out);
}

void MeshRayGrid::MakeFacet(const btVector3 (&v)[3], Facet& out) {
    out.corner[0] = v[0];
    out.corner[1] = v[1];
    out.corner[2] = v[2];
    out.normal = (v[1] - v[0]).cross(v[2] - v[0]);
    out.plane = v[0].dot(out.normal);
}

bool MeshRayGrid::CrossFacet(const Facet& f, const btVector3& from, const btVector3& to,
                             btScalar limit, Crossing& out) {
    // The segment's ends on either side of the triangle's plane...
    const btVector3& normal = f.normal;
    const btScalar a = normal.dot(from) - f.plane;
    const btScalar b = normal.dot(to) - f.plane;
    if (a * b >= btScalar(0)) return false;
    const btScalar fraction = a / (a - b);
    if (!(fraction < limit)) return false;
    // ...and the crossing inside its three edges, with a margin for a ray along an edge that
    // scales with the triangle's size.
    const btScalar tolerance = normal.length2() * btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(from, to, fraction);
    const btVector3 p0 = f.corner[0] - point, p1 = f.corner[1] - point;
    if (!(p0.cross(p1).dot(normal) >= tolerance)) return false;
    const btVector3 p2 = f.corner[2] - point;
    if (!(p1.cross(p2).dot(normal) >= tolerance)) return false;
    if (!(p2.cross(p0).dot(normal) >= tolerance)) return false;
    out.fraction = fraction;
    out.normal = normal.normalized();
    if (a <= btScalar(0)) out.normal = -out.normal;
    return true;
}

template <typename Visit>
void MeshRayGrid::VisitNear(const btVector3& lo, const btVector3& hi, Visit&& visit) const {
    Ready();
    const int x0 = std::clamp(int(std::floor((float(lo.x()) - minX_) / cell_)), 0, nx_ - 1);
    const int x1 = std::clamp(int(std::floor((float(hi.x()) - minX_) / cell_)), 0, nx_ - 1);
    const int z0 = std::clamp(int(std::floor((float(lo.z()) - minZ_) / cell_)), 0, nz_ - 1);
    const int z1 = std::clamp(int(std::floor((float(hi.z()) - minZ_) / cell_)), 0, nz_ - 1);
    if (++query_ == 0) {  // wrapped: forget every mark
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    const float q[6] = {float(lo.x()), float(lo.y()), float(lo.z()),
                        float(hi.x()), float(hi.y()), float(hi.z())};
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(nx_) + size_t(x);
            for (uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
                const uint32_t t = cellTriangles_[i];
                if (seen_[t] == query_) continue;
                seen_[t] = query_;
                // The triangle's box first: most of a cell's triangles lie beside a body.
                if (Near(t, q)) visit(t);
            }
        }
}

void MeshRayGrid::ForEachInBox(const btVector3& lo, const btVector3& hi,
                               btTriangleCallback& callback) const {
    VisitNear(lo, hi, [&](uint32_t t) {
        btVector3 corners[3];
        Corners(t, corners);
        callback.processTriangle(corners, 0, int(t));
    });
}

bool MeshRayGrid::AnyInBox(const btVector3& lo, const btVector3& hi) const {
    Ready();
    const int x0 = std::clamp(int(std::floor((float(lo.x()) - minX_) / cell_)), 0, nx_ - 1);
    const int x1 = std::clamp(int(std::floor((float(hi.x()) - minX_) / cell_)), 0, nx_ - 1);
    const int z0 = std::clamp(int(std::floor((float(lo.z()) - minZ_) / cell_)), 0, nz_ - 1);
    const int z1 = std::clamp(int(std::floor((float(hi.z()) - minZ_) / cell_)), 0, nz_ - 1);
    const float q[6] = {float(lo.x()), float(lo.y()), float(lo.z()),
                        float(hi.x()), float(hi.y()), float(hi.z())};
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(nx_) + size_t(x);
            for (uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i)
                if (Near(cellTriangles_[i], q)) return true;
        }
    return false;
}

void MeshRayGrid::ForEachInBoxNested(const btVector3& lo, const btVector3& hi,
                                     btTriangleCallback& callback) const {
    Ready();
    const int x0 = std::clamp(int(std::floor((float(lo.x()) - minX_) / cell_)), 0, nx_ - 1);
    const int x1 = std::clamp(int(std::floor((float(hi.x()) - minX_) / cell_)), 0, nx_ - 1);
    const int z0 = std::clamp(int(std::floor((float(lo.z()) - minZ_) / cell_)), 0, nz_ - 1);
    const int z1 = std::clamp(int(std::floor((float(hi.z()) - minZ_) / cell_)), 0, nz_ - 1);
    const float q[6] = {float(lo.x()), float(lo.y()), float(lo.z()),
                        float(hi.x()), float(hi.y()), float(hi.z())};
    std::vector<uint32_t> met;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(nx_) + size_t(x);
            for (uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
                const uint32_t t = cellTriangles_[i];
                if (std::find(met.begin(), met.end(), t) != met.end()) continue;
                met.push_back(t);
                if (!Near(t, q)) continue;
                btVector3 corners[3];
                Corners(t, corners);
                callback.processTriangle(corners, 0, int(t));
            }
        }
}

void MeshRayGrid::TrianglesInBox(const btVector3& lo, const btVector3& hi,
                                 std::vector<uint32_t>& out) const {
    VisitNear(lo, hi, [&](uint32_t t) { out.push_back(t); });
}

void MeshRayGrid::NearInBox(const btVector3& lo, const btVector3& hi, NearSet& out) const {
    std::vector<uint32_t>& triangles = out.triangle;
    triangles.clear();
    TrianglesInBox(lo, hi, triangles);
    const size_t n = triangles.size();
    out.facet.resize(n);
    out.made.assign(n, 0);
    out.boxes.resize((n + 3) / 4 * 24);
    for (size_t k = 0; k < out.boxes.size() / 24 * 4; ++k) {
        float* block = &out.boxes[k / 4 * 24 + k % 4];
        const float* b = k < n ? &boxes_[size_t(triangles[k]) * 6] : nullptr;
        for (size_t side = 0; side < 6; ++side)  // the last block's empty places meet nothing
            block[side * 4] = b ? b[side] : side < 3 ? INFINITY : -INFINITY;
    }
}

namespace {

// Four floats, and four lanes of a comparison's answer (all bits set where it holds).
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));

Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t Bits(Mask4 m) {
#if defined(__SSE__)
    return uint32_t(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    return uint32_t((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
#endif
}

// Of four boxes given side by side (min x, y, z, max x, y, z, four of each), those that meet
// the box `b` (one of each), as bits: Near's test, four at a time.
uint32_t Meet4(const Float4 (&four)[6], const Float4 (&b)[6]) {
    const Mask4 miss = (four[0] > b[3]) | (four[3] < b[0]) | (four[1] > b[4]) | (four[4] < b[1]) |
                       (four[2] > b[5]) | (four[5] < b[2]);
    return ~Bits(miss) & 15u;
}

}  // namespace

uint32_t MeshRayGrid::MayCross(NearSet& near, const float (&box)[6], const Segment* segments,
                               uint32_t which) const {
    // Nearest reports a triangle only if its box meets the segment's and Cross finds the
    // crossing before the limit it was given (it only ever lowers that limit).
    Float4 all[6];
    for (int side = 0; side < 6; ++side) all[side] = Float4{} + box[side];
    // The segments' boxes side by side, in two blocks of four; a place without a segment holds
    // a box that meets nothing.
    float sides[6][kMaxSegments];
    for (int side = 0; side < 6; ++side)
        std::fill_n(sides[side], kMaxSegments, side < 3 ? INFINITY : -INFINITY);
    for (uint32_t left = which; left != 0; left &= left - 1) {
        const int i = std::countr_zero(left);
        for (int side = 0; side < 6; ++side) sides[side][i] = segments[i].box[side];
    }
    Float4 lanes[2][6];
    for (int side = 0; side < 6; ++side) {
        lanes[0][side] = Load4(sides[side]);
        lanes[1][side] = Load4(sides[side] + 4);
    }
    const bool upper = (which >> 4) != 0;
    uint32_t found = 0;
    Crossing unused;
    const size_t n = near.size();
    for (size_t first = 0; first < n; first += 4) {
        if ((which & ~found) == 0) break;
        const float* block = &near.boxes[first / 4 * 24];
        Float4 four[6];
        for (int side = 0; side < 6; ++side) four[side] = Load4(block + size_t(side) * 4);
        for (uint32_t meet = Meet4(four, all); meet != 0; meet &= meet - 1) {
            const int lane = std::countr_zero(meet);
            Float4 one[6];  // this triangle's box against each segment's
            for (int side = 0; side < 6; ++side) one[side] = Float4{} + block[side * 4 + lane];
            uint32_t near4 = Meet4(lanes[0], one);
            if (upper) near4 |= Meet4(lanes[1], one) << 4;
            near4 &= which & ~found;
            if (near4 == 0) continue;
            const size_t k = first + size_t(lane);
            Facet& facet = near.facet[k];
            if (!near.made[k]) {
                btVector3 v[3];
                Corners(near.triangle[k], v);
                MakeFacet(v, facet);
                near.made[k] = 1;
            }
            for (; near4 != 0; near4 &= near4 - 1) {
                const int i = std::countr_zero(near4);
                const Segment& s = segments[i];
                if (CrossFacet(facet, s.from, s.to, s.limit, unused)) found |= 1u << i;
            }
        }
    }
    return found;
}

bool MeshRayGrid::Nearest(const btVector3& from, const btVector3& to, btScalar limit,
                          Crossing& out) const {
    Ready();
    const float fx = float(from.x()), fz = float(from.z());
    const float dx = float(to.x() - from.x()), dz = float(to.z() - from.z());
    // The part of the segment over the grid, as parameters 0..1 along it.
    float t0 = 0.0f, t1 = 1.0f;
    const bool movesX = std::fabs(dx) >= 1e-12f, movesZ = std::fabs(dz) >= 1e-12f;
    const float invX = movesX ? 1.0f / dx : 0.0f, invZ = movesZ ? 1.0f / dz : 0.0f;
    auto over = [&](float x, float z) {
        return x >= minX_ && x <= maxX_ && z >= minZ_ && z <= maxZ_;
    };
    // A segment with both ends over the grid (any ray along the track) is over it all along.
    if (!over(fx, fz) || !over(float(to.x()), float(to.z()))) {
        auto clip = [&](float f, bool moves, float inv, float lo, float hi) {
            if (!moves) return f >= lo && f <= hi;
            float a = (lo - f) * inv, b = (hi - f) * inv;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            return t0 <= t1;
        };
        if (!clip(fx, movesX, invX, minX_, maxX_) || !clip(fz, movesZ, invZ, minZ_, maxZ_))
            return false;
    }

    const float ray[6] = {float(std::min(from.x(), to.x())), float(std::min(from.y(), to.y())),
                          float(std::min(from.z(), to.z())), float(std::max(from.x(), to.x())),
                          float(std::max(from.y(), to.y())), float(std::max(from.z(), to.z()))};
    const float sx = fx + dx * t0, sz = fz + dz * t0;
    int ix = std::clamp(int(std::floor((sx - minX_) * perCell_)), 0, nx_ - 1);
    int iz = std::clamp(int(std::floor((sz - minZ_) * perCell_)), 0, nz_ - 1);
    const int stepX = dx > 0.0f ? 1 : -1, stepZ = dz > 0.0f ? 1 : -1;
    // Parameter at which the segment crosses into the next column and the next row.
    auto next = [&](float f, bool moves, float inv, float lo, int i, int step) {
        if (!moves) return INFINITY;
        const float edge = lo + float(step > 0 ? i + 1 : i) * cell_;
        return (edge - f) * inv;
    };
    float nextX = next(fx, movesX, invX, minX_, ix, stepX);
    float nextZ = next(fz, movesZ, invZ, minZ_, iz, stepZ);
    const float deltaX = movesX ? cell_ * std::fabs(invX) : INFINITY;
    const float deltaZ = movesZ ? cell_ * std::fabs(invZ) : INFINITY;
    bool found = false;
    for (;;) {
        const size_t c = size_t(iz) * size_t(nx_) + size_t(ix);
        for (uint32_t i = cellStart_[c], end = cellStart_[c + 1]; i < end; ++i) {
            // The triangle's box first: a cell's triangles mostly lie beside a short ray.
            const uint32_t t = cellTriangles_[i];
            if (Near(t, ray) && Cross(t, from, to, limit, out)) {
                found = true;
                limit = out.fraction;
            }
        }
        const float leave = std::min({nextX, nextZ, t1});
        // A hit before this cell's far edge lies in a cell already tested.
        if (float(limit) <= leave || leave >= t1) return found;
        if (nextX < nextZ) {
            ix += stepX;
            nextX += deltaX;
        } else {
            iz += stepZ;
            nextZ += deltaZ;
        }
        if (ix < 0 || ix >= nx_ || iz < 0 || iz >= nz_) return found;
    }
}

}  // namespace engine
