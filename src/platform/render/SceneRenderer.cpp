#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/WorldTextRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace engine {
namespace {

// Light and fog are worked out per vertex: the software renderer fills every pixel on the CPU,
// and the game's low-poly meshes look the same lit either way.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvScaleOffset;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uFogDensity;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vec4 eye = uView * (uModel * vec4(aPosition, 1.0));
    vec4 base = uColor * aColor;
    if (uLit != 0) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        base.rgb *= ambient + uLightColor * diffuse;
    }
    vColor = base;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    float f = uFogDensity * max(-eye.z, 0.0);
    vFog = exp(-f * f);
    gl_Position = uProjection * eye;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uMainTex;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uMainTex, vUv);
    fragColor = vec4(mix(uFogColor, c.rgb, vFog), c.a);
}
)";

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    SubMesh range;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    float distance = 0.0f;
    bool mirrored = false;
};

// The six planes of the view volume, for sphere tests (Gribb and Hartmann).
struct Frustum {
    std::array<Vec4, 6> planes;

    explicit Frustum(const Mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Sees(Vec3 centre, float radius) const {
        return std::all_of(planes.begin(), planes.end(), [&](const Vec4& p) {
            return glm::dot(Vec3(p), centre) + p.w >= -radius;
        });
    }
};

float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

using Clock = std::chrono::steady_clock;
double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool IsUnlit(const Material& m) {
    return m.shader.find("Unlit") != std::string::npos;
}

}  // namespace

struct SceneRenderer::Impl {
    GlProgram meshProgram;
    GpuCache cache;
    WorldTextRenderer texts;
    RenderStats stats;
    bool ready = false;
    int frames = 0;
    Material defaultMaterial{"Default"};
    std::vector<DrawItem> opaque, transparent;
    float fogDensity = 0.0f;

    void Gather(Engine& engine, const Mat4& view, const Frustum& frustum);
    void DrawItems(std::vector<DrawItem>& items, const Mat4& view, const Mat4& projection);
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init() {
    impl_->ready = impl_->meshProgram.Build("mesh", kMeshVertex, kMeshFragment);
    if (impl_->ready) impl_->texts.Init();
    return impl_->ready;
}

void SceneRenderer::Shutdown() {
    impl_->texts.Shutdown();
    impl_->cache.Clear();
    impl_->meshProgram.Destroy();
    impl_->ready = false;
}

const RenderStats& SceneRenderer::stats() const {
    return impl_->stats;
}

void SceneRenderer::Impl::Gather(Engine& engine, const Mat4& view, const Frustum& frustum) {
    opaque.clear();
    transparent.clear();
    for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
        if (!r->isVisible()) continue;
        const MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
        if (!filter) continue;
        MeshDataRef data = filter->mesh.data ? filter->mesh.data : PrimitiveMesh(filter->mesh.kind);
        const GpuMesh* mesh = cache.Mesh(data);
        if (!mesh) continue;
        const Mat4 model = r->transform().localToWorld();
        const Vec3 centre = Vec3(model * Vec4(mesh->center, 1.0f));
        if (!frustum.Sees(centre, mesh->radius * MaxScale(model))) {
            ++stats.culledObjects;
            continue;
        }
        ++stats.visibleObjects;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const float distance = -(view * Vec4(centre, 1.0f)).z;
        const auto& materials = r->sharedMaterials();
        DrawItem* last = nullptr;
        for (size_t k = 0; k < mesh->ranges.size(); ++k) {
            const Material* m = materials.empty()
                                    ? &defaultMaterial
                                    : materials[std::min(k, materials.size() - 1)].get();
            if (!m) m = &defaultMaterial;
            if (m->isTransparent() && m->color.a <= 0.0f) continue;  // fully faded ghost
            const SubMesh& range = mesh->ranges[k];
            if (range.indexCount == 0) continue;
            // Neighbouring slots with one material are one draw.
            if (last && last->material == m &&
                last->range.firstIndex + last->range.indexCount == range.firstIndex) {
                last->range.indexCount += range.indexCount;
                continue;
            }
            auto& list = m->isTransparent() ? transparent : opaque;
            list.push_back(DrawItem{mesh, range, m, model, normalMatrix, distance, mirrored});
            last = &list.back();
        }
    }
    // Opaque: near first, so the depth test turns away hidden pixels before they are shaded
    // (the sky, furthest of all, fills only what is left).
    std::sort(opaque.begin(), opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

void SceneRenderer::Impl::DrawItems(std::vector<DrawItem>& items, const Mat4& view,
                                    const Mat4& projection) {
    (void)view;
    (void)projection;
    const Material* bound = nullptr;
    bool mirrored = false;
    glFrontFace(GL_CW);
    for (const DrawItem& item : items) {
        if (item.material != bound) {
            const Material& m = *item.material;
            meshProgram.Set("uColor", m.color);
            meshProgram.Set("uLit", IsUnlit(m) ? 0 : 1);
            // Unlit surfaces (the sky) are the horizon the fog fades to, so they take none.
            meshProgram.Set("uFogDensity", IsUnlit(m) ? 0.0f : fogDensity);
            meshProgram.Set("uUvScaleOffset", Vec4(m.mainTextureScale, m.mainTextureOffset));
            glBindTexture(GL_TEXTURE_2D, cache.Texture(m.mainTexture));
            bound = item.material;
        }
        if (item.mirrored != mirrored) {
            mirrored = item.mirrored;
            // The view flips z, so outward faces wind clockwise on screen; a mirrored model
            // flips them back.
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        meshProgram.Set("uModel", item.model);
        meshProgram.Set("uNormalMatrix", item.normalMatrix);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(item.range.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(item.range.indexCount / 3);
    }
    glFrontFace(GL_CW);
}

namespace {

// What UiRenderer expects to find when it draws over the 3D view.
void LeaveStateForUi() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    Impl& d = *impl_;
    d.stats = RenderStats{};
    if (width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    Camera* camera = Camera::MainOf(engine);
    const Vec4 background = camera ? camera->backgroundColor : Vec4(0.08f, 0.09f, 0.11f, 1.0f);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!camera || !d.ready) {
        LeaveStateForUi();
        return;
    }
    d.stats.hadCamera = true;

    const Mat4 view = camera->worldToCameraMatrix();
    const Mat4 projection = camera->projectionMatrix(float(width) / float(height));
    const Frustum frustum(projection * view);
    const auto t0 = Clock::now();
    d.Gather(engine, view, frustum);
    const auto t1 = Clock::now();

    Light* sun = nullptr;
    for (Light* l : engine.FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) {
            sun = l;
            break;
        }
    static const Light kDefaultSun;
    const Light& light = sun ? *sun : kDefaultSun;
    const Vec3 toLight =
        sun ? -sun->transform().forward() : glm::normalize(Vec3(0.35f, 0.85f, -0.4f));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    d.meshProgram.Use();
    d.meshProgram.Set("uView", view);
    d.meshProgram.Set("uProjection", projection);
    d.meshProgram.Set("uMainTex", 0);
    d.meshProgram.Set("uToLight", glm::normalize(toLight));
    d.meshProgram.Set("uLightColor", light.color * light.intensity);
    d.meshProgram.Set("uAmbientSky", light.ambientSky);
    d.meshProgram.Set("uAmbientGround", light.ambientGround);
    d.meshProgram.Set("uFogColor", Vec3(background));
    d.fogDensity = std::max(camera->fogDensity, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    d.DrawItems(d.opaque, view, projection);
    const auto t2 = Clock::now();

    if (!d.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        d.DrawItems(d.transparent, view, projection);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    const auto t3 = Clock::now();

    d.stats.texts =
        d.texts.Draw(engine, *camera, view, projection, Vec2(float(width), float(height)));

    const auto t4 = Clock::now();
    d.stats.gatherMs = Millis(t0, t1);
    d.stats.opaqueMs = Millis(t1, t2);
    d.stats.transparentMs = Millis(t2, t3);
    d.stats.textMs = Millis(t3, t4);
    LeaveStateForUi();
    if (++d.frames % 120 == 0) d.cache.Collect();
}

}  // namespace engine
