#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/ViewTarget.h"
#include "platform/render/WorldTextRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace engine {
namespace {

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    SubMesh range;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    float distance = 0.0f;
    int order = 0;  // Renderer::drawOrder
    bool mirrored = false;
    bool shadowed = false;  // reaches into the shadow map's box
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
    // Whether a sphere swept from `centre` by `sweep` (its shadow's way) reaches inside.
    bool SeesSwept(Vec3 centre, float radius, Vec3 sweep) const {
        return std::all_of(planes.begin(), planes.end(), [&](const Vec4& p) {
            const float d = glm::dot(Vec3(p), centre) + p.w;
            return std::max(d, d + glm::dot(Vec3(p), sweep)) >= -radius;
        });
    }
};

// How far a caster's shadow is followed away from the sun: the tallest scenery (stands, the
// gantry, trees) standing on ground at most this far below it.
constexpr float kShadowReach = 30.0f;

float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

using Clock = std::chrono::steady_clock;
double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool IsUnlit(const Material& m) { return m.shader.find("Unlit") != std::string::npos; }

bool IsSky(const Material& m) { return m.shader.rfind("Sky", 0) == 0; }

// sRGB-encoded colour (as picked by eye) to linear light.
Vec3 Linear(Vec3 c) {
    auto one = [](float v) {
        v = std::max(v, 0.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return Vec3(one(c.r), one(c.g), one(c.b));
}
Vec4 Linear(Vec4 c) { return Vec4(Linear(Vec3(c)), c.a); }

// A caster: the whole mesh, drawn depth only.
struct CasterItem {
    const GpuMesh* mesh = nullptr;
    uint32_t indexCount = 0;
    Mat4 model{1.0f};
};

// The 3D view's size for a window: the window's, or scaled down keeping its shape to at most
// `maxPixels`.
std::pair<int, int> ViewSize(int width, int height, int maxPixels) {
    const double pixels = double(width) * double(height);
    if (maxPixels <= 0 || pixels <= double(maxPixels)) return {width, height};
    const double scale = std::sqrt(double(maxPixels) / pixels);
    return {std::max(1, int(std::lround(width * scale))),
            std::max(1, int(std::lround(height * scale)))};
}

// The software renderer fills pixels only once the commands are flushed (at the swap, unless
// asked earlier), and its threads then wait for the caller to issue the next batch. Handing
// the opaque pass over in slices of about this many triangles lets its threads fill one slice
// while this thread shades the vertices of the next: at 1280x720 the swap waited 5-6 ms for
// the whole view without it. On a real GPU a few flushes a frame cost nothing.
constexpr int kFlushTriangles = 8000;

uint32_t IndexCount(const GpuMesh& mesh) {
    uint32_t end = 0;
    for (const SubMesh& r : mesh.ranges) end = std::max(end, r.firstIndex + r.indexCount);
    return end;
}

}  // namespace

struct SceneRenderer::Impl {
    // The level's mesh shader, and the same without shadow lookups for what lies wholly
    // outside the shadow map's box (most of the view: the far track, trees and hills).
    GlProgram meshProgram, plainProgram, skyProgram;
    GpuCache cache;
    WorldTextRenderer texts;
    ShadowMap shadow;
    ViewTarget offscreen;
    // The mesh shader's variant: shadow lookups and output curve it was built with.
    int builtTaps = -1;
    bool builtExact = false;
    RenderSettings settings = RenderSettings::For(RenderQuality::High, 0);
    RenderStats stats;
    bool ready = false;
    bool passTiming = false;
    int frames = 0;
    Material defaultMaterial{"Default"};
    std::vector<DrawItem> opaque, transparent, sky;
    std::vector<CasterItem> casters;
    float fogDensity = 0.0f;
    int unflushedTriangles = 0;

    // Casters: in `shadowVolume` (the map's box) and with their shadow reaching the part of the
    // view that shows shadows (`shadowedView`), swept away from the sun by `shadowSweep`.
    struct ShadowCull {
        Frustum volume, shadowedView;
        Vec3 sweep;
    };
    void Gather(Engine& engine, const Mat4& view, Vec3 cameraPos, const Frustum& frustum,
                const ShadowCull* shadowCull);
    void DrawShadowMap(unsigned target, int width, int height);
    void DrawItems(std::vector<DrawItem>& items);
    GlProgram& ProgramFor(const DrawItem& item) {
        return item.shadowed || builtTaps == 0 ? meshProgram : plainProgram;
    }
    void DrawSky(const Camera& camera, const Mat4& view, const Mat4& projection, Vec3 toLight,
                 const Light& light, float time);
    // (Re)builds the mesh shader for the settings when its variant changed.
    bool BuildMeshProgram();
    unsigned noShadow = 0;
    // A 1x1 depth texture that compares as lit, bound when there is no shadow map.
    unsigned NoShadowTexture();
    bool shadowsOn() const { return settings.shadowMapSize > 0 && shadow.ready(); }
};

bool SceneRenderer::Impl::BuildMeshProgram() {
    const int taps = settings.shadowMapSize > 0 ? std::max(settings.shadowTaps, 1) : 0;
    if (meshProgram.valid() && taps == builtTaps && settings.exactColour == builtExact) return true;
    const std::string vertex = shaders::MeshVertexSource(taps);
    const std::string fragment = shaders::MeshFragmentSource(taps, settings.exactColour);
    if (!meshProgram.Build("mesh", vertex.c_str(), fragment.c_str())) return false;
    if (taps > 0) {
        const std::string plainVertex = shaders::MeshVertexSource(0);
        const std::string plainFragment = shaders::MeshFragmentSource(0, settings.exactColour);
        if (!plainProgram.Build("mesh without shadows", plainVertex.c_str(), plainFragment.c_str()))
            return false;
    }
    builtTaps = taps;
    builtExact = settings.exactColour;
    return true;
}

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init() {
    Impl& d = *impl_;
    d.ready = d.BuildMeshProgram() &&
              d.skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    if (d.ready) {
        d.texts.Init();
        SetSettings(d.settings);
    }
    return d.ready;
}

void SceneRenderer::Shutdown() {
    impl_->texts.Shutdown();
    impl_->cache.Clear();
    impl_->shadow.Shutdown();
    impl_->offscreen.Destroy();
    impl_->meshProgram.Destroy();
    impl_->plainProgram.Destroy();
    impl_->skyProgram.Destroy();
    if (impl_->noShadow) glDeleteTextures(1, &impl_->noShadow);
    impl_->noShadow = 0;
    impl_->ready = false;
}

void SceneRenderer::SetSettings(const RenderSettings& settings) {
    Impl& d = *impl_;
    d.settings = settings;
    if (!d.ready) return;
    if (!d.shadow.Resize(settings.shadowMapSize)) d.settings.shadowMapSize = 0;
    d.cache.SetAnisotropy(settings.anisotropy);
    d.cache.SetTrilinear(settings.trilinear);
    if (!d.BuildMeshProgram()) {
        Log::Error("RENDER: the mesh shader for these settings did not build");
        d.ready = false;
    }
}

const RenderSettings& SceneRenderer::settings() const { return impl_->settings; }

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }

void SceneRenderer::SetPassTiming(bool on) { impl_->passTiming = on; }

void SceneRenderer::Impl::Gather(Engine& engine, const Mat4& view, Vec3 cameraPos,
                                 const Frustum& frustum, const ShadowCull* shadowCull) {
    opaque.clear();
    transparent.clear();
    sky.clear();
    casters.clear();
    for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
        if (!r->isVisible()) continue;
        const MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
        if (!filter) continue;
        MeshDataRef data = filter->mesh.data ? filter->mesh.data : PrimitiveMesh(filter->mesh.kind);
        const GpuMesh* mesh = cache.Mesh(data);
        if (!mesh) continue;
        const Mat4 model = r->transform().localToWorld();
        const Vec3 centre = Vec3(model * Vec4(mesh->center, 1.0f));
        const float radius = mesh->radius * MaxScale(model);
        if (r->drawDistance > 0.0f && glm::distance(centre, cameraPos) - radius > r->drawDistance) {
            ++stats.culledObjects;
            continue;
        }
        const auto& materials = r->sharedMaterials();
        const bool shadowed = shadowCull && shadowCull->volume.Sees(centre, radius);
        if (shadowed && r->castShadows &&
            shadowCull->shadowedView.SeesSwept(centre, radius, shadowCull->sweep)) {
            const Material* first = materials.empty() ? nullptr : materials[0].get();
            if (!first || (!first->isTransparent() && !IsUnlit(*first) && !IsSky(*first)))
                casters.push_back(CasterItem{mesh, IndexCount(*mesh), model});
        }
        if (!frustum.Sees(centre, radius)) {
            ++stats.culledObjects;
            continue;
        }
        ++stats.visibleObjects;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const float distance = -(view * Vec4(centre, 1.0f)).z;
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
            auto& list = IsSky(*m) ? sky : m->isTransparent() ? transparent : opaque;
            list.push_back(DrawItem{mesh, range, m, model, normalMatrix, distance, r->drawOrder,
                                    mirrored, shadowed});
            last = &list.back();
        }
    }
    // Opaque: by draw order (the ground after what stands on it), then near first, so the
    // depth test turns away hidden pixels before they are shaded (the sky, furthest of all,
    // fills only what is left).
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.distance < b.distance;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

unsigned SceneRenderer::Impl::NoShadowTexture() {
    if (noShadow) return noShadow;
    const float far = 1.0f;
    glGenTextures(1, &noShadow);
    glBindTexture(GL_TEXTURE_2D, noShadow);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return noShadow;
}

void SceneRenderer::Impl::DrawShadowMap(unsigned target, int width, int height) {
    GlProgram& program = shadow.Begin();
    for (const CasterItem& c : casters) {
        program.Set("uModel", c.model);
        glBindVertexArray(c.mesh->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT, nullptr);
        ++stats.shadowDrawCalls;
        stats.shadowTriangles += int(c.indexCount / 3);
    }
    glBindVertexArray(0);
    shadow.End(target, width, height);
}

void SceneRenderer::Impl::DrawSky(const Camera& camera, const Mat4& view, const Mat4& projection,
                                  Vec3 toLight, const Light& light, float time) {
    skyProgram.Use();
    skyProgram.Set("uView", view);
    skyProgram.Set("uProjection", projection);
    skyProgram.Set("uCameraPos", Vec3(glm::inverse(view)[3]));
    skyProgram.Set("uToLight", toLight);
    skyProgram.Set("uHorizon", Linear(Vec3(camera.backgroundColor)));
    skyProgram.Set("uSunColor", Linear(light.color) * light.intensity);
    skyProgram.Set("uSunGlowColor", Linear(light.color) * (0.3f * light.intensity));
    skyProgram.Set("uClouds", settings.clouds ? 1 : 0);
    skyProgram.Set("uCloudDrift", Vec2(0.0021f, 0.0008f) * time);
    skyProgram.Set("uMainTex", 0);
    // Drawn after the opaque geometry where nothing else is, so only the open sky is shaded.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glFrontFace(GL_CW);
    for (const DrawItem& item : sky) {
        skyProgram.Set("uZenith", Linear(Vec3(item.material->color)));
        glBindTexture(GL_TEXTURE_2D, cache.Texture(item.material->mainTexture));
        skyProgram.Set("uModel", item.model);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(item.range.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(item.range.indexCount / 3);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::Impl::DrawItems(std::vector<DrawItem>& items) {
    const Material* bound = nullptr;
    GlProgram* program = nullptr;
    bool mirrored = false;
    glFrontFace(GL_CW);
    for (const DrawItem& item : items) {
        if (&ProgramFor(item) != program) {
            program = &ProgramFor(item);
            program->Use();
            bound = nullptr;
        }
        if (item.material != bound) {
            const Material& m = *item.material;
            program->Set("uColor", Linear(m.color));
            program->Set("uLit", IsUnlit(m) ? 0 : 1);
            // Unlit surfaces (the sky) are the horizon the fog fades to, so they take none.
            program->Set("uFogDensity", IsUnlit(m) ? 0.0f : fogDensity);
            program->Set("uUvScaleOffset", Vec4(m.mainTextureScale, m.mainTextureOffset));
            glBindTexture(GL_TEXTURE_2D, cache.Texture(m.mainTexture));
            program->Set("uTexSrgb", m.mainTexture && m.mainTexture->srgb ? 1.0f : 0.0f);
            bound = item.material;
        }
        if (item.mirrored != mirrored) {
            mirrored = item.mirrored;
            // The view flips z, so outward faces wind clockwise on screen; a mirrored model
            // flips them back.
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        program->Set("uModel", item.model);
        program->Set("uNormalMatrix", item.normalMatrix);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(item.range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(item.range.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(item.range.indexCount / 3);
        unflushedTriangles += int(item.range.indexCount / 3);
        if (unflushedTriangles >= kFlushTriangles) {
            glFlush();
            unflushedTriangles = 0;
        }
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

void SceneRenderer::Draw(Engine& engine, int width, int height,
                         const std::function<void()>& whileShadowsFill) {
    Impl& d = *impl_;
    d.stats = RenderStats{};
    // Run exactly once whichever way the frame goes.
    bool filled = false;
    const auto fill = [&] {
        if (!filled && whileShadowsFill) whileShadowsFill();
        filled = true;
    };
    if (width <= 0 || height <= 0) return fill();
    GLint callerTarget = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &callerTarget);
    const auto target = unsigned(callerTarget);
    Camera* camera = Camera::MainOf(engine);
    // Drawn offscreen when multisampled or smaller than the window, then copied in.
    auto [viewWidth, viewHeight] = ViewSize(width, height, d.settings.maxViewPixels);
    const bool scaled = viewWidth != width || viewHeight != height;
    const int samples = scaled ? 0 : d.settings.msaaSamples;  // a scaled copy cannot resolve
    const bool offscreen = camera && d.ready && (scaled || samples > 1) &&
                           d.offscreen.Prepare(viewWidth, viewHeight, samples);
    if (!offscreen) {
        viewWidth = width;
        viewHeight = height;
    }
    d.stats.viewWidth = viewWidth;
    d.stats.viewHeight = viewHeight;
    const unsigned drawTarget = offscreen ? d.offscreen.framebuffer() : target;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget);
    glViewport(0, 0, viewWidth, viewHeight);
    const Vec4 background = camera ? camera->backgroundColor : Vec4(0.08f, 0.09f, 0.11f, 1.0f);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!camera || !d.ready) {
        LeaveStateForUi();
        return fill();
    }
    d.stats.hadCamera = true;

    Light* sun = nullptr;
    for (Light* l : engine.FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) {
            sun = l;
            break;
        }
    static const Light kDefaultSun;
    const Light& light = sun ? *sun : kDefaultSun;
    const Vec3 toLight = glm::normalize(sun ? -sun->transform().forward()
                                            : glm::normalize(Vec3(0.35f, 0.85f, -0.4f)));

    const Mat4 view = camera->worldToCameraMatrix();
    const float aspect = float(width) / float(height);
    const Mat4 projection = camera->projectionMatrix(aspect);
    const Frustum frustum(projection * view);
    const bool shadows = d.shadowsOn() && toLight.y > 0.02f;
    std::optional<Impl::ShadowCull> shadowCull;
    if (shadows) {
        const float shadowDistance = std::min(d.settings.shadowDistance, camera->farClipPlane);
        d.shadow.Fit(view, camera->fieldOfView, aspect, camera->nearClipPlane, shadowDistance,
                     toLight);
        // The map's box holds the whole sphere round the view's first metres, and everything
        // in the box takes shadows; only what casts into the part of the view inside the box is
        // drawn into it (not what stands behind the camera). The sphere's centre is on the
        // view's axis, halfway into the slice.
        const float nearPlane = std::max(camera->nearClipPlane, 0.001f);
        const float boxEnd = 0.5f * (nearPlane + shadowDistance) + 1.5f * d.shadow.radius();
        const Mat4 shadowedView =
            glm::perspective(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect,
                             nearPlane, std::max(boxEnd, nearPlane * 2.0f)) *
            view;
        const Vec3 sweep = -toLight * (kShadowReach / std::max(toLight.y, 0.2f));
        shadowCull.emplace(Impl::ShadowCull{Frustum(d.shadow.lightViewProjection()),
                                            Frustum(shadowedView), sweep});
    }
    // Timed passes start from an idle driver and wait for each pass to be drawn.
    const auto pass = [&d] {
        if (d.passTiming) glFinish();
        return Clock::now();
    };
    const auto t0 = pass();
    const Vec3 cameraPos = Vec3(glm::inverse(view)[3]);
    d.Gather(engine, view, cameraPos, frustum, shadowCull ? &*shadowCull : nullptr);
    const auto t1 = Clock::now();
    if (shadows) d.DrawShadowMap(drawTarget, viewWidth, viewHeight);
    // The software renderer fills the map on its threads meanwhile.
    d.texts.Collect(engine, *camera, view);
    fill();
    const auto t2 = pass();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (GlProgram* program : {&d.meshProgram, &d.plainProgram}) {
        if (!program->valid()) continue;
        GlProgram& p = *program;
        p.Use();
        p.Set("uView", view);
        p.Set("uProjection", projection);
        p.Set("uMainTex", 0);
        p.Set("uShadowMap", 1);
        p.Set("uToLight", toLight);
        p.Set("uLightColor", Linear(light.color) * light.intensity);
        p.Set("uAmbientSky", Linear(light.ambientSky));
        p.Set("uAmbientGround", Linear(light.ambientGround));
        p.Set("uFogColor", Linear(Vec3(background)));
        p.Set("uSunGlowColor",
              d.sky.empty() ? Vec3(0.0f) : Linear(light.color) * (0.3f * light.intensity));
        p.Set("uCameraPos", cameraPos);
        p.Set("uLightViewProjection", shadows ? d.shadow.lightViewProjection() : Mat4(1.0f));
        p.Set("uShadowTexel", shadows ? 1.0f / float(d.shadow.size()) : 1.0f);
        p.Set("uShadowNormalOffset", shadows ? 1.5f * d.shadow.texelWorldSize() : 0.0f);
    }
    // Without a shadow map it is never sampled, but the shadow sampler must not see a colour
    // texture left on its unit (the software renderer then takes a slow path for every draw).
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? d.shadow.depthTexture() : d.NoShadowTexture());
    d.fogDensity = std::max(camera->fogDensity, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    d.DrawItems(d.opaque);
    if (!d.sky.empty()) {
        d.DrawSky(*camera, view, projection, toLight, light, float(engine.time().time));
    }
    const auto t3 = pass();

    if (!d.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        d.DrawItems(d.transparent);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    const auto t4 = pass();

    d.stats.texts =
        d.texts.Draw(engine, *camera, view, projection, Vec2(float(viewWidth), float(viewHeight)));
    if (offscreen) d.offscreen.CopyInto(target, width, height);

    const auto t5 = pass();
    d.stats.passTimed = d.passTiming;
    d.stats.gatherMs = Millis(t0, t1);
    d.stats.shadowMs = Millis(t1, t2);
    d.stats.opaqueMs = Millis(t2, t3);
    d.stats.transparentMs = Millis(t3, t4);
    d.stats.textMs = Millis(t4, t5);
    d.stats.msaaSamples = offscreen ? d.offscreen.samples() : 0;
    d.stats.textureBytes = d.cache.textureBytes();
    d.stats.meshBytes = d.cache.meshBytes();
    if (shadows) d.stats.shadowBytes = size_t(d.shadow.size()) * size_t(d.shadow.size()) * 4;
    // The view's last slice is filled while the UI is issued.
    glFlush();
    d.unflushedTriangles = 0;
    LeaveStateForUi();
    if (++d.frames % 120 == 0) d.cache.Collect();
}

}  // namespace engine
