#include "scenes/Terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kBase = -0.06f;  // just under the road
constexpr int kCells = 72;

// Distance to the line from its every fourth sample: hills need no more precision.
float CoarseDistance(const CentreLine& line, Vec3 p) {
    float best = 1e30f;
    for (size_t i = 0; i < line.size(); i += 4) {
        const float dx = line.position[i].x - p.x, dz = line.position[i].z - p.z;
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

float BaseLevel(const CentreLine& line) {
    float sum = 0.0f;
    for (const Vec3& p : line.position) sum += p.y;
    return line.size() ? sum / float(line.size()) : 0.0f;
}

}  // namespace

float TerrainHeight(const CentreLine& line, Vec3 p, float flatBand) {
    if (line.size() < 3) return 0.0f;
    const float d = CoarseDistance(line, p);
    const float rise = std::clamp((d - flatBand) / 160.0f, 0.0f, 1.0f);
    if (rise <= 0.0f) return 0.0f;
    const float s = rise * rise * (3.0f - 2.0f * rise);
    // Broad hills with smaller knolls on them; never below the base, so no hollows fill
    // with the sky.
    const float broad = engine::math::PerlinNoise(p.x / 260.0f + 3.1f, p.z / 260.0f + 7.7f);
    const float knolls = engine::math::PerlinNoise(p.x / 70.0f + 1.3f, p.z / 70.0f + 2.9f);
    return s * (6.0f + 38.0f * broad + 7.0f * knolls);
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
    const float base = BaseLevel(line) + kBase;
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
