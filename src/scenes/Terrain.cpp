#include "scenes/Terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "scenes/TrackGeometry.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kBase = -0.06f;  // the plain lies this far under the road's lowest point
constexpr int kCells = 72;
// Embankments: where they start under the road's plane, how wide they grow per metre of drop,
// their narrowest and widest, and how many rings of vertices cross each.
constexpr float kBankTop = 0.06f;
constexpr float kWidthPerDrop = 2.5f;
constexpr float kMinBankWidth = 4.0f;
constexpr float kMaxBankWidth = 45.0f;
constexpr int kBankRings = 4;
constexpr float kSkirt = 1.5f;        // metres beyond the foot
constexpr float kSkirtDepth = 0.3f;   // under the plain
constexpr float kDrawnPlain = -0.1f;  // the drawn plain lies under the banks' feet
const Vec4 kBankGrass{0.31f, 0.52f, 0.22f, 1.0f};

// Distance to the line from its every fourth sample: hills need no more precision.
float CoarseDistance(const CentreLine& line, Vec3 p) {
    float best = 1e30f;
    for (size_t i = 0; i < line.size(); i += 4) {
        const float dx = line.position[i].x - p.x, dz = line.position[i].z - p.z;
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

// The sample nearest a ground point, seen from above.
size_t Nearest(const CentreLine& line, Vec3 p) {
    size_t best = 0;
    float bestSq = 1e30f;
    for (size_t i = 0; i < line.size(); ++i) {
        const float dx = line.position[i].x - p.x, dz = line.position[i].z - p.z;
        const float sq = dx * dx + dz * dz;
        if (sq < bestSq) {
            bestSq = sq;
            best = i;
        }
    }
    return best;
}

// Share of the drop from the shoulder to the plain at t (0 at the shoulder, 1 at the foot):
// level at both ends, like a bank that has settled.
float Fall(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float ShoulderHeight(const CentreLine& line, size_t k, float lateral) {
    return line.Surface(k, lateral).y - kBankTop;
}

}  // namespace

CentreLineCells::CentreLineCells(const CentreLine& line) : line_(line) {
    if (line.size() == 0) return;
    lo_ = hi_ = line.position.front();
    for (const Vec3& q : line.position) {
        lo_ = glm::min(lo_, q);
        hi_ = glm::max(hi_, q);
    }
    nx_ = int((hi_.x - lo_.x) / kCell) + 1;
    nz_ = int((hi_.z - lo_.z) / kCell) + 1;
    start_.assign(size_t(nx_) * size_t(nz_) + 1, 0);
    for (const Vec3& q : line.position) ++start_[Cell(q) + 1];
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    samples_.resize(line.size());
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < line.size(); ++i) samples_[fill[Cell(line.position[i])]++] = uint32_t(i);
}

bool CentreLineCells::AnyNearer(Vec3 p, float radius) const {
    // DistanceToLine lies between 0 and the root of its starting 1e30, which is all it gives
    // for no samples or a point off every map (whose squares are infinite or NaN).
    if (!(radius > 0.0f)) return false;
    if (radius > std::sqrt(1e30f)) return true;
    if (samples_.empty() || !std::isfinite(p.x) || !std::isfinite(p.z)) return false;
    // A metre's margin: a distance measured just under the radius belongs to a sample that lies
    // just over it at most.
    const float reach = radius + 1.0f;
    const int x0 = Column(p.x - reach), x1 = Column(p.x + reach);
    const int z0 = Row(p.z - reach), z1 = Row(p.z + reach);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(nx_) + size_t(x);
            for (uint32_t i = start_[c]; i < start_[c + 1]; ++i) {
                // DistanceToLine's arithmetic, sample by sample.
                const Vec3& q = line_.position[samples_[i]];
                const float dx = q.x - p.x, dz = q.z - p.z;
                if (std::sqrt(dx * dx + dz * dz) < radius) return true;
            }
        }
    return false;
}

namespace {
// A square's number along one axis, clamped to the grid before it is made an integer.
int Square(float at, float from, int count) {
    const float c = std::floor((at - from) / CentreLineCells::kCell);
    return c <= 0.0f ? 0 : c >= float(count - 1) ? count - 1 : int(c);
}
}  // namespace

int CentreLineCells::Column(float x) const { return Square(x, lo_.x, nx_); }

int CentreLineCells::Row(float z) const { return Square(z, lo_.z, nz_); }

size_t CentreLineCells::Cell(Vec3 q) const {
    return size_t(Row(q.z)) * size_t(nx_) + size_t(Column(q.x));
}

float GroundPlain(const CentreLine& line) {
    if (line.size() == 0) return kBase;
    float low = line.position.front().y;
    for (size_t i = 0; i < line.size(); ++i) {
        // The road's lower edge on a bank lies under its centre.
        low = std::min(low, line.position[i].y);
        low = std::min(low, line.Surface(i, -10.0f).y);
        low = std::min(low, line.Surface(i, 10.0f).y);
    }
    return low + kBase;
}

float TerrainHeight(const CentreLine& line, Vec3 p, float flatBand) {
    if (line.size() < 3) return 0.0f;
    const float d = CoarseDistance(line, p);
    const float rise = std::clamp((d - flatBand) / 160.0f, 0.0f, 1.0f);
    if (rise <= 0.0f) return 0.0f;
    const float s = rise * rise * (3.0f - 2.0f * rise);
    // Broad hills with smaller knolls on them; never below the plain, so no hollows fill
    // with the sky.
    const float broad = engine::math::PerlinNoise(p.x / 260.0f + 3.1f, p.z / 260.0f + 7.7f);
    const float knolls = engine::math::PerlinNoise(p.x / 70.0f + 1.3f, p.z / 70.0f + 2.9f);
    return s * (6.0f + 38.0f * broad + 7.0f * knolls);
}

Embankments ShapeEmbankments(const CentreLine& line, float shoulder) {
    Embankments e;
    e.plain = GroundPlain(line);
    e.shoulder = shoulder;
    const size_t n = line.size();
    if (n < 3) return e;
    const CentreLineCells cells(line);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<float> width(n);
        for (size_t k = 0; k < n; ++k) {
            const float drop = std::abs(ShoulderHeight(line, k, side * shoulder) - e.plain);
            float w = std::clamp(kWidthPerDrop * drop, kMinBankWidth, kMaxBankWidth);
            // The foot must stay nearer this stretch of road than any other: otherwise the bank
            // folds over inside a bend or reaches across the track further on.
            while (w > 1.0f) {
                const float reach = side * (shoulder + w + kSkirt);
                const Vec3 foot = line.Surface(k, reach);
                // DistanceToLine >= the foot's distance from this sample, drawn in or not.
                if (!cells.AnyNearer(foot, std::abs(line.Fit(k, reach)) - 1.0f)) break;
                w *= 0.8f;
            }
            width[k] = std::max(w, 1.0f);
        }
        // The narrowest in the neighbourhood, so a bank narrowed for a bend does not zigzag.
        std::vector<float>& out = side < 0.0f ? e.left : e.right;
        out.resize(n);
        for (size_t k = 0; k < n; ++k) {
            float w = width[k];
            for (size_t j = 1; j <= 3; ++j)
                w = std::min({w, width[(k + j) % n], width[(k + n - j) % n]});
            out[k] = w;
        }
    }
    return e;
}

EmbankmentSolid BuildEmbankmentSolid(const CentreLine& line, const Embankments& banks) {
    EmbankmentSolid out;
    const size_t n = line.size();
    if (n < 3 || banks.left.size() != n || banks.right.size() != n) return out;
    // Rings of vertices from the left skirt to the left shoulder, then the right shoulder to
    // the right skirt; each row of the grid runs across the track at one sample. The skirt
    // tucks the bank's foot under the drawn plain, so no seam shows where they meet.
    constexpr int kSide = kBankRings + 2;  // shoulder, kBankRings - 1 between, foot, skirt
    const uint32_t row = 2 * kSide;
    out.vertices.reserve(n * row);
    for (size_t k = 0; k < n; ++k) {
        const float tops[2] = {ShoulderHeight(line, k, -banks.shoulder),
                               ShoulderHeight(line, k, banks.shoulder)};
        for (int r = 0; r < int(row); ++r) {
            const bool left = r < kSide;
            const int j = left ? kSide - 1 - r : r - kSide;  // 0 at the shoulder
            const float side = left ? -1.0f : 1.0f;
            const float w = left ? banks.left[k] : banks.right[k];
            const float top = tops[left ? 0 : 1];
            const bool skirt = j == kSide - 1;
            const float t = float(std::min(j, kBankRings)) / kBankRings;
            const float reach = w * t + (skirt ? kSkirt : 0.0f);
            Vec3 p = line.Surface(k, side * (banks.shoulder + reach));
            p.y = skirt ? banks.plain - kSkirtDepth : top + (banks.plain - top) * Fall(t);
            out.vertices.push_back(p);
        }
    }
    out.indices.reserve(n * (row - 2) * 6);
    for (size_t k = 0; k < n; ++k) {
        const uint32_t a = uint32_t(k) * row, c = uint32_t((k + 1) % n) * row;
        for (uint32_t r = 0; r + 1 < row; ++r) {
            if (r == uint32_t(kSide - 1)) continue;  // the road lies between the shoulders
            // Across the row is to the right, along it is forward: (a, c, c + 1) faces up.
            out.indices.insert(out.indices.end(), {a + r, c + r, c + r + 1});
            out.indices.insert(out.indices.end(), {a + r, c + r + 1, a + r + 1});
        }
    }
    return out;
}

std::shared_ptr<engine::MeshData> BuildEmbankmentMesh(const CentreLine& line,
                                                      const Embankments& banks) {
    engine::MeshBuilder b("Embankments");
    const EmbankmentSolid solid = BuildEmbankmentSolid(line, banks);
    for (const Vec3& p : solid.vertices)
        b.AddVertex(p, engine::math::Up, kBankGrass, engine::Vec2(p.x, p.z) / 8.0f);
    for (size_t i = 0; i + 2 < solid.indices.size(); i += 3)
        b.AddTriangle(solid.indices[i], solid.indices[i + 1], solid.indices[i + 2]);
    auto mesh = b.Build();
    // Smooth normals from the faces round each vertex, so the banks shade as slopes.
    std::vector<Vec3> normals(mesh->vertices.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const uint32_t ia = mesh->indices[i], ib = mesh->indices[i + 1], ic = mesh->indices[i + 2];
        const Vec3 a = mesh->vertices[ia].position, bb = mesh->vertices[ib].position,
                   c = mesh->vertices[ic].position;
        const Vec3 face = glm::cross(bb - a, c - a);
        for (uint32_t v : {ia, ib, ic}) normals[v] += face;
    }
    for (size_t v = 0; v < normals.size(); ++v)
        if (glm::length(normals[v]) > 1e-6f) mesh->vertices[v].normal = glm::normalize(normals[v]);
    return mesh;
}

float GroundHeight(const CentreLine& line, const Embankments& banks, Vec3 p) {
    if (line.size() < 3) return banks.plain;
    const float hills = banks.plain + TerrainHeight(line, p);
    const size_t k = Nearest(line, p);
    // Where the point would lie had nothing been drawn in inside a tight bend (Fit).
    const float lateral = line.Unfit(k, glm::dot(p - line.position[k], line.right[k]));
    const float side = lateral < 0.0f ? -1.0f : 1.0f;
    const float out = std::abs(lateral) - banks.shoulder;
    if (out <= 0.0f) return line.Surface(k, lateral).y;
    if (std::isinf(lateral)) return hills;
    const std::vector<float>& widths = side < 0.0f ? banks.left : banks.right;
    if (k >= widths.size()) return hills;
    const float top = ShoulderHeight(line, k, side * banks.shoulder);
    const float bank = top + (banks.plain - top) * Fall(out / widths[k]);
    return std::max(bank, hills);
}

std::shared_ptr<engine::MeshData> BuildTerrainMesh(const CentreLine& line, float margin) {
    engine::MeshBuilder b("Ground");
    Vec3 lo(-100.0f), hi(100.0f);
    if (line.size() > 0) {
        lo = hi = line.position.front();
        for (const Vec3& p : line.position) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    lo -= Vec3(margin);
    hi += Vec3(margin);
    const float base = GroundPlain(line) + kDrawnPlain;
    const float dx = (hi.x - lo.x) / kCells, dz = (hi.z - lo.z) / kCells;
    const int n = kCells + 1;
    std::vector<float> h(size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            h[size_t(i) * n + j] =
                TerrainHeight(line, Vec3(lo.x + dx * float(i), 0.0f, lo.z + dz * float(j)));
    auto at = [&](int i, int j) {
        return h[size_t(std::clamp(i, 0, n - 1)) * n + size_t(std::clamp(j, 0, n - 1))];
    };
    const Vec4 grass{0.33f, 0.55f, 0.24f, 1.0f}, dry{0.52f, 0.58f, 0.30f, 1.0f};
    const Vec4 earth{0.45f, 0.38f, 0.28f, 1.0f};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = lo.x + dx * float(i), z = lo.z + dz * float(j);
            const Vec3 normal =
                glm::normalize(Vec3((at(i - 1, j) - at(i + 1, j)) / (2.0f * dx), 1.0f,
                                    (at(i, j - 1) - at(i, j + 1)) / (2.0f * dz)));
            const float height = at(i, j);
            const float shade =
                0.85f + 0.25f * engine::math::PerlinNoise(x / 90.0f + 0.37f, z / 90.0f + 0.11f);
            Vec4 c = glm::mix(grass, dry, std::clamp(height / 45.0f, 0.0f, 1.0f));
            c = glm::mix(c, earth, std::clamp((0.93f - normal.y) * 6.0f, 0.0f, 0.8f));
            c = Vec4(Vec3(c) * shade, 1.0f);
            b.AddVertex(Vec3(x, base + height, z), normal, c, {x / 8.0f, z / 8.0f});
        }
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const auto a = uint32_t(i * n + j), up = a + 1, right = a + uint32_t(n);
            // Faces up: (a, a + z, a + x + z) winds with cross(b - a, c - a) pointing up.
            b.AddTriangle(a, up, right + 1);
            b.AddTriangle(a, right + 1, right);
        }
    return b.Build();
}

}  // namespace scenes
