#pragma once
// The sun's shadow map: one depth texture seen from the sun, fitted each frame round the near
// part of the camera's view (the slice up to the settings' shadow distance), snapped to whole
// texels so shadow edges hold still while the camera moves. Casters are drawn into it with a
// depth-only program; lit shaders compare against it with filtered (2x2) lookups.
#include "platform/render/GlProgram.h"
#include "platform/runtime/Math.h"

namespace engine {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)creates the depth texture at `size` texels a side; 0 frees it. False when the driver
    // refuses the framebuffer (shadows then stay off).
    bool Resize(int size);
    void Destroy();
    // Frees the map and its program (context current).
    void Shutdown();
    bool ready() const { return fbo_ != 0; }
    int size() const { return size_; }
    unsigned depthTexture() const { return texture_; }

    // World to the map's clip space for a camera (GL eye-space `view`, vertical field of view
    // in degrees, aspect, near plane) and the unit direction towards the sun.
    void Fit(const Mat4& view, float fovDegrees, float aspect, float nearPlane, float distance,
             Vec3 toLight);
    const Mat4& lightViewProjection() const { return lightViewProjection_; }
    // World size of one texel, for the receivers' normal offset.
    float texelWorldSize() const { return texelWorld_; }
    // Half the side of the fitted box, in metres.
    float radius() const { return texelWorld_ * float(size_) * 0.5f; }

    // Binds the map as the target and clears it; the caller draws the casters with `program`.
    GlProgram& Begin();
    // Restores `framebuffer` and the viewport.
    void End(unsigned framebuffer, int width, int height);

private:
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
    GlProgram depthProgram_;
    Mat4 lightViewProjection_{1.0f};
    float texelWorld_ = 0.1f;
};

}  // namespace engine
