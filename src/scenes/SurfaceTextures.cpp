// The procedural textures of the world's surfaces. Each is tileable (noise on a lattice that
// wraps) and generated from fixed seeds, so every run shows the same pixels.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "scenes/SurfaceMaterials.h"

namespace scenes {
namespace {

constexpr int kSize = 256;

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t h) { return float(h & 0xffffu) / 65535.0f; }

// Value noise on a lattice of `period` cells across the texture, wrapping at its edges.
float Noise(float u, float v, int period, uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) {
        i = ((i % period) + period) % period;
        j = ((j % period) + period) % period;
        return Unit(Hash(uint32_t(j * 7919 + i * 104729) ^ seed));
    };
    const float a = at(xi, yi), b = at(xi + 1, yi), c = at(xi, yi + 1), d = at(xi + 1, yi + 1);
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Fractal sum of `octaves` noises from `period` up, 0..1.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o, period *= 2, amp *= 0.5f) {
        sum += amp * Noise(u, v, period, seed + uint32_t(o) * 977u);
        total += amp;
    }
    return sum / total;
}

using Shader = std::function<engine::Vec3(float u, float v, int x, int y)>;

engine::TextureRef Make(const char* name, const Shader& shade) {
    auto t = engine::Texture::Make(name, kSize, kSize);
    t->pixels.resize(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const engine::Vec3 c = glm::clamp(
                shade((float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize, x, y), 0.0f, 1.0f);
            uint8_t* p = &t->pixels[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(c.r * 255.0f));
            p[1] = uint8_t(std::lround(c.g * 255.0f));
            p[2] = uint8_t(std::lround(c.b * 255.0f));
            p[3] = 255;
        }
    return t;
}

float Grain(int x, int y, uint32_t seed) {
    return Unit(Hash(uint32_t(y * kSize + x) ^ seed)) - 0.5f;
}

// Road: u runs across the whole road, v along 8 m. Fine grain with light stones, darker
// and lighter patches of resurfacing, and two dark rubbered lines where the wheels run.
engine::Vec3 Asphalt(float u, float v, int x, int y) {
    float g = 0.80f + 0.16f * Grain(x, y, 11u);
    if (Hash(uint32_t(y * kSize + x) ^ 0x51u) % 37u == 0) g += 0.14f;  // stones
    const float patches = Fbm(u, v, 3, 3, 23u);
    g *= 0.9f + 0.2f * std::clamp((patches - 0.5f) * 3.0f, -0.5f, 0.5f);
    const float wander = 0.03f * (Noise(0.0f, v, 4, 41u) - 0.5f);
    for (float line : {0.36f, 0.64f}) {
        const float d = std::abs(u - line - wander) / 0.07f;
        g *= 1.0f - 0.3f * std::exp(-d * d) * (0.7f + 0.3f * Fbm(u, v, 16, 2, 59u));
    }
    // Sealed cracks: thin dark lines along a noise contour.
    if (std::abs(Fbm(u, v, 5, 3, 71u) - 0.5f) < 0.0035f && Fbm(u, v, 2, 1, 73u) > 0.6f) g *= 0.82f;
    return engine::Vec3(g, g, g * 1.02f);
}

// Kerb: bright (the vertices paint the stripes) with grain and a darker outer lip.
engine::Vec3 Kerb(float u, float v, int x, int y) {
    (void)v;
    float g = 0.92f + 0.08f * Grain(x, y, 13u);
    g *= 1.0f - 0.25f * std::clamp((u - 0.8f) * 5.0f, 0.0f, 1.0f);
    g *= 0.94f + 0.06f * Fbm(u, v, 8, 2, 17u);
    return engine::Vec3(g);
}

// Grass: blades of varied green-yellow, mown patches; the vertex colour gives the hue.
engine::Vec3 Grass(float u, float v, int x, int y) {
    const float blade = Grain(x, y, 19u);
    const float clumps = Fbm(u, v, 6, 3, 29u);
    const float dry = std::clamp((Fbm(u, v, 3, 2, 31u) - 0.55f) * 3.0f, 0.0f, 1.0f);
    const float g = 0.78f + 0.28f * clumps + 0.18f * blade;
    return engine::Vec3(g * (1.0f + 0.25f * dry), g, g * (0.9f - 0.2f * dry));
}

engine::Vec3 Dirt(float u, float v, int x, int y) {
    const float g = 0.62f + 0.3f * Fbm(u, v, 5, 4, 37u) + 0.12f * Grain(x, y, 43u);
    return engine::Vec3(0.72f, 0.56f, 0.40f) * g;
}

engine::Vec3 Concrete(float u, float v, int x, int y) {
    float g = 0.82f + 0.1f * Fbm(u, v, 8, 4, 47u) + 0.06f * Grain(x, y, 53u);
    // Formwork joints every quarter.
    if (std::fmod(v * 4.0f, 1.0f) < 0.012f) g *= 0.75f;
    return engine::Vec3(g);
}

// Barrier blocks: concrete with streaks of dirt from the ground up and scuffs at wheel height.
engine::Vec3 Barrier(float u, float v, int x, int y) {
    float g = 0.86f + 0.08f * Fbm(u, v, 6, 3, 61u) + 0.05f * Grain(x, y, 67u);
    g *= 1.0f - 0.18f * std::clamp((u - 0.6f) * 2.5f, 0.0f, 1.0f) * Fbm(u, v, 12, 2, 73u);
    if (std::abs(u - 0.3f) < 0.08f && Fbm(u, v, 10, 2, 79u) > 0.62f) g *= 0.7f;  // scuffs
    return engine::Vec3(g);
}

// Tyre wall: rows of stacked black tyres, lighter treads and dark holes.
engine::Vec3 TyreWall(float u, float v, int x, int y) {
    const float cu = std::fmod(u * 4.0f, 1.0f) - 0.5f, cv = std::fmod(v * 4.0f, 1.0f) - 0.5f;
    const float r = std::sqrt(cu * cu + cv * cv);
    float g = r < 0.2f ? 0.05f : r < 0.47f ? 0.16f + 0.05f * std::sin(r * 90.0f) : 0.09f;
    g += 0.03f * Grain(x, y, 83u);
    return engine::Vec3(g);
}

engine::Vec3 Paint(float u, float v, int x, int y) {
    const float g = 0.9f + 0.06f * Grain(x, y, 89u) - 0.1f * Fbm(u, v, 8, 2, 97u);
    return engine::Vec3(g);
}

}  // namespace

namespace {
std::atomic<bool> g_pixelsWanted{true};
}  // namespace

void SetSurfacePixelsWanted(bool wanted) {
    g_pixelsWanted.store(wanted, std::memory_order_relaxed);
}

engine::TextureRef SurfaceTexture(std::string_view name) {
    static const std::map<std::string_view, Shader, std::less<>> kShaders{
        {"Asphalt", Asphalt},   {"Kerb", Kerb},       {"Grass", Grass},       {"Dirt", Dirt},
        {"Concrete", Concrete}, {"Barrier", Barrier}, {"TyreWall", TyreWall}, {"Paint", Paint}};
    static std::map<std::string, engine::TextureRef, std::less<>> built;
    static std::map<std::string, engine::TextureRef, std::less<>> sizeOnly;
    static std::mutex lock;
    const auto shader = kShaders.find(name);
    if (shader == kShaders.end()) return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!g_pixelsWanted.load(std::memory_order_relaxed)) {
        // Nothing draws it: the same name and size, no pixels.
        auto it = sizeOnly.find(name);
        if (it == sizeOnly.end())
            it = sizeOnly
                     .emplace(std::string(name),
                              engine::Texture::Make(shader->first.data(), kSize, kSize))
                     .first;
        return it->second;
    }
    auto it = built.find(name);
    if (it == built.end())
        it = built.emplace(std::string(name), Make(shader->first.data(), shader->second)).first;
    return it->second;
}

engine::TextureRef PuffTexture() {
    static const engine::TextureRef texture = [] {
        constexpr int kPuff = 64;
        auto t = engine::Texture::Make("Puff", kPuff, kPuff);
        t->pixels.resize(size_t(kPuff) * kPuff * 4);
        for (int y = 0; y < kPuff; ++y)
            for (int x = 0; x < kPuff; ++x) {
                const float dx = (float(x) + 0.5f) / kPuff * 2.0f - 1.0f;
                const float dy = (float(y) + 0.5f) / kPuff * 2.0f - 1.0f;
                const float r2 = dx * dx + dy * dy;
                // A soft round blob, a little lumpy so puffs do not look like discs.
                const float lump = 0.8f + 0.2f * Noise((float(x) + 0.5f) / kPuff,
                                                       (float(y) + 0.5f) / kPuff, 6, 5u);
                const float a =
                    std::clamp(std::exp(-3.5f * r2) * lump * (r2 < 1.0f ? 1.0f : 0.0f), 0.0f, 1.0f);
                uint8_t* p = &t->pixels[(size_t(y) * kPuff + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(a * 255.0f);
            }
        return engine::TextureRef(t);
    }();
    return texture;
}

engine::TextureRef CloudTexture() {
    static const engine::TextureRef texture = [] {
        auto t =
            std::const_pointer_cast<engine::Texture>(Make("Clouds", [](float u, float v, int, int) {
                return engine::Vec3(Fbm(u, v, 4, 4, 101u));
            }));
        t->srgb = false;
        return engine::TextureRef(t);
    }();
    return texture;
}

}  // namespace scenes
