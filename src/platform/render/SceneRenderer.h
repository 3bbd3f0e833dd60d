#pragma once
// Draws the 3D view: every visible Renderer with a MeshFilter in the engine's scenes, seen
// through the main camera, lit by the scene's sun, then the world-space texts (name labels,
// 3D speed texts) as billboards. The UI is drawn over it by UiRenderer.
//
// Order in a frame: the sun's shadow map (casters near the view); clear to the camera's
// background; opaque geometry (front to back by mesh, culled to the view); the sky dome
// ("Sky/..." shaders) where nothing else was drawn; transparent geometry ("Transparent/..."
// shaders, the race's ghost) back to front without depth writes; world texts back to front.
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/render/RenderSettings.h"

namespace engine {

class Engine;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int visibleObjects = 0;
    int culledObjects = 0;
    int farObjects = 0;  // of the visible ones, drawn with their far stand-in (MeshFilter::farMesh)
    int texts = 0;
    bool hadCamera = false;
    int shadowDrawCalls = 0;
    int shadowTriangles = 0;
    int msaaSamples = 0;                // of the frame's target; 0 without multisampling
    int viewWidth = 0, viewHeight = 0;  // pixels the 3D view was drawn with
    // Time spent in this thread (the software renderer shades vertices here; pixels are filled
    // by its worker threads until the swap): collecting, shadow map, opaque (with the sky),
    // blended and text passes. With pass timing on, each pass is waited for, so these are
    // the passes' whole cost.
    bool passTimed = false;
    double gatherMs = 0, shadowMs = 0, opaqueMs = 0, transparentMs = 0, textMs = 0;
    // GPU memory held: textures (with mip chains), meshes, the shadow map.
    size_t textureBytes = 0, meshBytes = 0, shadowBytes = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders and buffers; needs a current OpenGL 3.3 context. False (logged) when
    // the driver refuses; Draw then only clears.
    bool Init();
    // Frees the GL objects (context still current).
    void Shutdown();
    // Draws into the current framebuffer over width x height pixels. `whileShadowsFill`, when
    // given, runs once the shadow map's commands are sent and before the view's first draw
    // (which must wait for the map): work that needs no GL, such as building the UI's frame.
    void Draw(Engine& engine, int width, int height,
              const std::function<void()>& whileShadowsFill = {});
    // Quality of the view (shadows, anti-aliasing, filtering); takes effect from the next frame.
    void SetSettings(const RenderSettings& settings);
    const RenderSettings& settings() const;
    const RenderStats& stats() const;
    // Waits for the driver after every pass of the next frames, so the stats give each pass's
    // whole cost (slower: the passes no longer overlap). For benchmark probe frames.
    void SetPassTiming(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
