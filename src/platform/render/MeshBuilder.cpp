/*
 * Generates triangle meshes from simple shapes and splits finished ones into ground cells. The Add
 * methods append vertices and indices to one growing mesh, BeginSubMesh marks where a new draw
 * range starts, and Build turns the marks into ranges, hands the mesh out and empties the builder.
 * The shapes are wound counter-clockwise seen from outside, as long as the matrix does not mirror.
 * SplitIntoCells sorts a mesh's triangles by their x/z position into separate meshes, and
 * PrimitiveMesh builds the basic shapes once and shares them.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;

Vec3 PointAt(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }

Vec3 NormalAt(const Mat4& m, Vec3 n) {
    // The inverse transpose keeps normals perpendicular under uneven scaling. With a scale of (2,
    // 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const Vec3 out = nm * n;
    const float len = glm::length(out);
    return len > 0.0f ? out / len : Vec3(0, 1, 0);
}

}  // namespace

// A point is scaled first, then rotated, then moved. With position (3, 0, 0), scale 2 and no
// rotation, (1, 0, 0) lands on (5, 0, 0).
Mat4 Place(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    m = m * glm::mat4_cast(math::Euler(eulerDegrees));
    return glm::scale(m, scale);
}

MeshBuilder::MeshBuilder(std::string name) { mesh_.name = std::move(name); }

void MeshBuilder::BeginSubMesh() {
    // The first call on an empty builder opens slot 0 itself, so callers may start every part
    // with it; later calls always open a new slot, even after an empty one.
    if (starts_.size() == 1 && mesh_.indices.empty() && !opened_) {
        opened_ = true;
        return;
    }
    opened_ = true;
    // Triangles added before any call belong to slot 0, so the first call after them comes here
    // and opens slot 1.
    starts_.push_back(uint32_t(mesh_.indices.size()));
}

uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec4 color, Vec2 uv) {
    mesh_.vertices.push_back(MeshVertex{position, normal, color, uv});
    return uint32_t(mesh_.vertices.size() - 1);
}

// The indices count from the start of the whole mesh, as AddVertex returns them, and are not
// checked here.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 color, Vec2 uvMin, Vec2 uvMax) {
    // The normal comes from a, b and c alone, so d should lie in their plane. If those three are
    // collinear, the quad gets an upward normal.
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
    const uint32_t ia = AddVertex(a, n, color, uvMin);
    const uint32_t ib = AddVertex(b, n, color, Vec2(uvMax.x, uvMin.y));
    const uint32_t ic = AddVertex(c, n, color, uvMax);
    const uint32_t id = AddVertex(d, n, color, Vec2(uvMin.x, uvMax.y));
    AddTriangle(ia, ib, ic);
    AddTriangle(ia, ic, id);
}

void MeshBuilder::AddBox(const Mat4& m, Vec3 size, Vec4 color) {
    // The corners below are given as signs and multiplied by the half size, which centres the box
    // on the matrix's origin.
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return PointAt(m, Vec3(x * h.x, y * h.y, z * h.z)); };
    // Each face listed so that cross(b - a, c - a) points out of the box.
    AddQuad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color);      // +z
    AddQuad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color);  // -z
    AddQuad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color);      // +x
    AddQuad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color);  // -x
    AddQuad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), color);      // +y
    AddQuad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color);  // -y
}

void MeshBuilder::AddCylinder(const Mat4& m, float radius, float height, int segments, Vec4 color) {
    segments = std::max(3, segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const uint32_t top = AddVertex(PointAt(m, Vec3(0, y1, 0)), NormalAt(m, Vec3(0, 1, 0)), color);
    const uint32_t bottom =
        AddVertex(PointAt(m, Vec3(0, y0, 0)), NormalAt(m, Vec3(0, -1, 0)), color);
    const uint32_t ring = uint32_t(mesh_.vertices.size());
    // Runs to `segments` inclusive: the last pair repeats the first position but carries u = 1, so
    // a texture does not run backwards across the seam.
    for (int k = 0; k <= segments; ++k) {
        const float a = kTau * float(k) / float(segments);
        const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
        const Vec3 n = NormalAt(m, dir);
        const float u = float(k) / float(segments);
        AddVertex(PointAt(m, dir * radius + Vec3(0, y0, 0)), n, color, Vec2(u, 0));
        AddVertex(PointAt(m, dir * radius + Vec3(0, y1, 0)), n, color, Vec2(u, 1));
    }
    // The caps need their own rim vertices because their normals point along the axis, while those
    // of the side point outwards.
    const uint32_t caps = uint32_t(mesh_.vertices.size());
    for (int k = 0; k <= segments; ++k) {
        const float a = kTau * float(k) / float(segments);
        const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
        AddVertex(PointAt(m, dir * radius + Vec3(0, y1, 0)), NormalAt(m, Vec3(0, 1, 0)), color);
        AddVertex(PointAt(m, dir * radius + Vec3(0, y0, 0)), NormalAt(m, Vec3(0, -1, 0)), color);
    }
    for (int k = 0; k < segments; ++k) {
        // Vertices alternate bottom and top, two per step, so k = 3 uses ring + 6 to ring + 9. The
        // cap rim alternates top and bottom instead.
        const uint32_t b0 = ring + 2 * uint32_t(k), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        AddTriangle(b0, b1, t0);
        AddTriangle(b1, t1, t0);
        const uint32_t c0 = caps + 2 * uint32_t(k);
        AddTriangle(top, c0, c0 + 2);
        AddTriangle(bottom, c0 + 3, c0 + 1);
    }
}

void MeshBuilder::AddCone(const Mat4& m, float radius, float height, int segments, Vec4 color) {
    segments = std::max(3, segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // The upward part of the side's normal for an outward part of 1. Radius 1 and height 2 give
    // 0.5: (1, 0.5) is perpendicular to the edge (-1, 2). The lower bound avoids dividing by a
    // zero height.
    const float slope = radius / std::max(height, 1e-4f);
    const uint32_t bottom =
        AddVertex(PointAt(m, Vec3(0, y0, 0)), NormalAt(m, Vec3(0, -1, 0)), color);
    for (int k = 0; k < segments; ++k) {
        const float a0 = kTau * float(k) / float(segments),
                    a1 = kTau * float(k + 1) / float(segments);
        const float am = 0.5f * (a0 + a1);
        const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        const Vec3 dm(std::sin(am), 0, std::cos(am));
        // Each side triangle has its own tip vertex, with the normal of its middle direction,
        // since no single normal at the tip would suit all sides.
        const uint32_t tip =
            AddVertex(PointAt(m, Vec3(0, y1, 0)), NormalAt(m, dm + Vec3(0, slope, 0)), color);
        const uint32_t e0 = AddVertex(PointAt(m, d0 * radius + Vec3(0, y0, 0)),
                                      NormalAt(m, d0 + Vec3(0, slope, 0)), color);
        const uint32_t e1 = AddVertex(PointAt(m, d1 * radius + Vec3(0, y0, 0)),
                                      NormalAt(m, d1 + Vec3(0, slope, 0)), color);
        AddTriangle(e0, e1, tip);
        const uint32_t f0 =
            AddVertex(PointAt(m, d0 * radius + Vec3(0, y0, 0)), NormalAt(m, Vec3(0, -1, 0)), color);
        const uint32_t f1 =
            AddVertex(PointAt(m, d1 * radius + Vec3(0, y0, 0)), NormalAt(m, Vec3(0, -1, 0)), color);
        AddTriangle(bottom, f1, f0);
    }
}

void MeshBuilder::AddSphere(const Mat4& m, float radius, int rings, int segments, Vec4 color) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    const uint32_t first = uint32_t(mesh_.vertices.size());
    // Goes from the top pole (r = 0) to the bottom one, with segments + 1 vertices in each ring so
    // that the seam has both u = 0 and u = 1. Ten rings of 16 segments give 11 * 17 = 187
    // vertices.
    for (int r = 0; r <= rings; ++r) {
        const float polar = 3.14159265f * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * float(s) / float(segments);
            const Vec3 dir(std::sin(polar) * std::sin(a), std::cos(polar),
                           std::sin(polar) * std::cos(a));
            AddVertex(PointAt(m, dir * radius), NormalAt(m, dir), color,
                      Vec2(float(s) / float(segments), 1.0f - float(r) / float(rings)));
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + uint32_t(r) * row + uint32_t(s);
            const uint32_t b = a + row;  // one ring further down
            // The rings at the poles collapse to a point; their zero-area halves are left out.
            if (r > 0) AddTriangle(a, b, a + 1);
            if (r + 1 < rings) AddTriangle(a + 1, b, b + 1);
        }
}

void MeshBuilder::AddDisc(const Mat4& m, float radius, int segments, Vec4 color) {
    segments = std::max(3, segments);
    const Vec3 n = NormalAt(m, Vec3(0, 1, 0));
    const uint32_t centre = AddVertex(PointAt(m, Vec3(0)), n, color, Vec2(0.5f));
    for (int k = 0; k <= segments; ++k) {
        const float a = kTau * float(k) / float(segments);
        const Vec3 dir(std::sin(a), 0, std::cos(a));
        AddVertex(PointAt(m, dir * radius), n, color, Vec2(0.5f) + 0.5f * Vec2(dir.x, dir.z));
    }
    // The rim was added with its first point repeated at the end, so the last triangle closes the
    // disc without wrapping its index.
    for (int k = 0; k < segments; ++k)
        AddTriangle(centre, centre + 1 + uint32_t(k), centre + 2 + uint32_t(k));
}

std::shared_ptr<MeshData> MeshBuilder::Build() {
    // With a single slot, subMeshes stays empty. Otherwise each range ends where the next begins:
    // starts 0 and 36 with 60 indices give the ranges (0, 36) and (36, 24).
    if (starts_.size() > 1) {
        const auto end = uint32_t(mesh_.indices.size());
        for (size_t k = 0; k < starts_.size(); ++k) {
            const uint32_t next = k + 1 < starts_.size() ? starts_[k + 1] : end;
            mesh_.subMeshes.push_back(SubMesh{starts_[k], next - starts_[k]});
        }
    }
    mesh_.RecalculateBounds();
    auto out = std::make_shared<MeshData>(std::move(mesh_));
    // A moved-from mesh has unspecified contents, so a fresh one takes its place. The name is
    // carried over and the builder can be filled again.
    mesh_ = MeshData{};
    mesh_.name = out->name;
    starts_ = {0};
    opened_ = false;
    return out;
}

std::vector<std::shared_ptr<MeshData>> SplitIntoCells(const MeshData& mesh, float cellSize) {
    // The indices are used below without further checks, so an invalid mesh is turned away here.
    // Writing the size test this way round also rejects NaN.
    if (!mesh.valid() || !(cellSize > 0.0f)) return {};
    // Each triangle's cell, in the order of the source's draw ranges.
    struct Triangle {
        uint32_t first;  // its first index in the source
        uint32_t slot;   // its draw range
        uint32_t piece;  // its cell's number, in order of first appearance
    };
    std::vector<Triangle> triangles;
    std::map<std::pair<int, int>, uint32_t> cells;  // ordered, so the result repeats
    const std::vector<SubMesh> ranges = mesh.DrawRanges();
    std::pair<int, int> last{0, 0};
    uint32_t lastPiece = UINT32_MAX;
    for (size_t slot = 0; slot < ranges.size(); ++slot) {
        const SubMesh& r = ranges[slot];
        // Works in whole triangles; one or two indices left over at the end of a range are
        // skipped.
        for (uint32_t k = r.firstIndex; k + 3 <= r.firstIndex + r.indexCount; k += 3) {
            const uint32_t* tri = &mesh.indices[k];
            // The centroid alone picks the cell. Triangles are not cut, so a piece may reach
            // beyond its cell's borders.
            const Vec3 mid = (mesh.vertices[tri[0]].position + mesh.vertices[tri[1]].position +
                              mesh.vertices[tri[2]].position) /
                             3.0f;
            // floor keeps the cells equally wide across zero: with cells of 10, x = -0.5 falls in
            // cell -1 and x = 0.5 in cell 0, where truncation would put both in 0.
            const std::pair<int, int> cell{int(std::floor(mid.x / cellSize)),
                                           int(std::floor(mid.z / cellSize))};
            // Consecutive triangles in the same cell skip the map lookup. The UINT32_MAX test is
            // needed because the initial `last`, (0, 0), is also a real cell.
            if (lastPiece == UINT32_MAX || cell != last) {
                // try_emplace keeps the number of a known cell; a new one gets the count so far,
                // so pieces are numbered 0, 1, 2 and so on.
                lastPiece = cells.try_emplace(cell, uint32_t(cells.size())).first->second;
                last = cell;
            }
            triangles.push_back({k, uint32_t(slot), lastPiece});
        }
    }
    // The triangles by piece, each piece's in their order in the source.
    std::vector<uint32_t> start(cells.size() + 1, 0);
    // Counting one place further along lets the running sum turn counts into offsets: pieces of 2,
    // 3 and 1 triangles give 0, 2, 5, 6. Piece p then occupies start[p] up to, but not including,
    // start[p + 1].
    for (const Triangle& t : triangles) ++start[t.piece + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<uint32_t> byPiece(triangles.size());
    {
        // Each piece's next free position, advanced as triangles are placed. It is a copy because
        // `start` is still needed below.
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < triangles.size(); ++i)
            byPiece[fill[triangles[i].piece]++] = uint32_t(i);
    }
    // A source vertex's index in the piece being built, valid where its mark is that piece's.
    std::vector<uint32_t> local(mesh.vertices.size()), mark(mesh.vertices.size(), UINT32_MAX);
    std::vector<std::shared_ptr<MeshData>> out;
    out.reserve(cells.size());
    // The map yields cells ordered by x, then z, while `piece` is the number by first appearance,
    // so the pieces are not necessarily visited in numerical order.
    for (const auto& [cell, piece] : cells) {
        auto data = std::make_shared<MeshData>();
        MeshData& d = *data;
        d.indices.reserve(3 * size_t(start[piece + 1] - start[piece]));
        for (uint32_t i = start[piece]; i < start[piece + 1]; ++i) {
            // Within a piece the triangles keep the source's range order, so t.slot never
            // decreases and each sub-mesh's indices end up in one unbroken run.
            const Triangle& t = triangles[byPiece[i]];
            // Open the piece's sub-meshes up to this slot (earlier ones may stay empty).
            while (d.subMeshes.size() <= t.slot)
                d.subMeshes.push_back(SubMesh{uint32_t(d.indices.size()), 0});
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = mesh.indices[t.first + uint32_t(c)];
                // Piece numbers are unique, so marks left by an earlier piece never match and the
                // array needs no clearing. A vertex used in two pieces is copied into both, but
                // once into each.
                if (mark[v] != piece) {
                    mark[v] = piece;
                    local[v] = uint32_t(d.vertices.size());
                    d.vertices.push_back(mesh.vertices[v]);
                }
                d.indices.push_back(local[v]);
            }
            d.subMeshes[t.slot].indexCount += 3;
        }
        // Pads the slots after the last one used, so every piece has as many sub-meshes as the
        // source has ranges and slot numbers keep their meaning.
        while (d.subMeshes.size() < ranges.size())
            d.subMeshes.push_back(SubMesh{uint32_t(d.indices.size()), 0});
        // A single range is expressed by an empty list, the same form Build leaves.
        if (ranges.size() == 1) d.subMeshes.clear();
        d.name =
            mesh.name + "[" + std::to_string(cell.first) + "," + std::to_string(cell.second) + "]";
        d.RecalculateBounds();
        out.push_back(std::move(data));
    }
    return out;
}

MeshDataRef PrimitiveMesh(MeshKind kind) {
    // Indexed by the MeshKind value, 0 to 7. The cache holds its meshes until the process ends, so
    // repeated calls return the same object and the GPU cache can recognise it by address.
    static std::shared_ptr<MeshData> cache[8];
    const auto slot = size_t(kind);
    if (kind == MeshKind::None || kind == MeshKind::Custom || slot >= 8) return nullptr;
    if (cache[slot]) return cache[slot];
    MeshBuilder b("Primitive");
    const Vec4 white(1.0f);
    switch (kind) {
        case MeshKind::Cube: b.AddBox(Mat4(1.0f), Vec3(1.0f), white); break;
        case MeshKind::Sphere: b.AddSphere(Mat4(1.0f), 0.5f, 10, 16, white); break;
        case MeshKind::Cylinder: b.AddCylinder(Mat4(1.0f), 0.5f, 2.0f, 16, white); break;
        case MeshKind::Capsule:
            // The cylinder spans y from -0.5 to 0.5 and the spheres are centred on its ends, so
            // the capsule is 2 high. The inner halves of the spheres lie inside the cylinder.
            b.AddCylinder(Mat4(1.0f), 0.5f, 1.0f, 16, white);
            b.AddSphere(Place(Vec3(0, 0.5f, 0)), 0.5f, 8, 16, white);
            b.AddSphere(Place(Vec3(0, -0.5f, 0)), 0.5f, 8, 16, white);
            break;
        case MeshKind::Plane:
            b.AddVertex(Vec3(-5, 0, -5), Vec3(0, 1, 0), white, Vec2(0, 0));
            b.AddVertex(Vec3(5, 0, -5), Vec3(0, 1, 0), white, Vec2(1, 0));
            b.AddVertex(Vec3(5, 0, 5), Vec3(0, 1, 0), white, Vec2(1, 1));
            b.AddVertex(Vec3(-5, 0, 5), Vec3(0, 1, 0), white, Vec2(0, 1));
            // Wound so that the face points up: the edges 0 to 3 (+z) and 0 to 2 (+x and +z) have
            // a cross product along +y, matching the normals.
            b.AddTriangle(0, 3, 2);
            b.AddTriangle(0, 2, 1);
            break;
        case MeshKind::Quad:
            // Faces a camera looking along +z, u to its right and v up.
            b.AddVertex(Vec3(-0.5f, -0.5f, 0), Vec3(0, 0, -1), white, Vec2(0, 0));
            b.AddVertex(Vec3(0.5f, -0.5f, 0), Vec3(0, 0, -1), white, Vec2(1, 0));
            b.AddVertex(Vec3(0.5f, 0.5f, 0), Vec3(0, 0, -1), white, Vec2(1, 1));
            b.AddVertex(Vec3(-0.5f, 0.5f, 0), Vec3(0, 0, -1), white, Vec2(0, 1));
            // The same index order as the plane, but in the x/y plane it makes the front face -z,
            // in line with the normals.
            b.AddTriangle(0, 3, 2);
            b.AddTriangle(0, 2, 1);
            break;
        default: break;
    }
    cache[slot] = b.Build();
    return cache[slot];
}

}  // namespace engine
