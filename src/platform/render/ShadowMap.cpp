/*
 * Renders depth as seen from the sun into a square texture and works out the matrix that takes
 * world positions into it. Resize comes first, since Fit snaps to the current map size; Fit then
 * stores the matrix that Begin uploads. Casters are drawn with the program Begin returns, and End
 * hands the framebuffer and viewport back.
 */
#include "platform/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Casters up to this far above the fitted slice (trees, stands, the gantry) still shade it.
constexpr float kCasterReach = 60.0f;

}  // namespace

bool ShadowMap::Resize(int size) {
    // Asking again for the current size costs nothing. A failed build leaves size_ at 0, so the
    // next request for the same size tries again.
    if (size == size_ && (fbo_ || size == 0)) return ready();
    Destroy();
    if (size <= 0) return false;
    // The program outlives Destroy, so changing the map size does not compile it again.
    if (!depthProgram_.valid() &&
        !depthProgram_.Build("shadow depth", kDepthVertex, kDepthFragment))
        return false;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // outside the map: lit
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup compares its depth with the stored one and gives 1 (lit) when it is not farther.
    // The border's depth of 1 therefore passes every reference up to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so colour drawing and reading are switched off; a draw buffer
    // naming a missing attachment would make the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        Log::Warning("RENDER: the shadow map framebuffer is incomplete; no cast shadows");
        Destroy();
        return false;
    }
    size_ = size;
    return true;
}

void ShadowMap::Destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

void ShadowMap::Shutdown() {
    Destroy();
    depthProgram_.Destroy();
}

void ShadowMap::Fit(const Mat4& view, float fovDegrees, float aspect, float nearPlane,
                    float distance, Vec3 toLight) {
    // The eight corners of the view slice, in world space; its bounding sphere keeps one size
    // however the camera turns, so the map's texels do not swim.
    const Mat4 eyeToWorld = glm::inverse(view);
    // Half the slice's height at distance 1; the clamp keeps the tangent finite. At 90 degrees and
    // aspect 1.5, ty is 1 and tx 1.5, so corners at z = 10 lie 15 sideways and 10 up or down from
    // the axis.
    const float ty = std::tan(glm::radians(std::clamp(fovDegrees, 1.0f, 179.0f)) * 0.5f);
    const float tx = ty * std::max(aspect, 0.01f);
    std::array<Vec3, 8> corners;
    int k = 0;
    for (float z : {nearPlane, distance})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[size_t(k++)] = Vec3(eyeToWorld * Vec4(sx * tx * z, sy * ty * z, -z, 1.0f));
    Vec3 centre(0.0f);
    for (const Vec3& c : corners) centre += c / 8.0f;
    float radius = 1.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, centre));
    // Rounding up, say 41.3 to 42, absorbs small float differences between frames that would
    // otherwise rescale the map.
    radius = std::ceil(radius);

    const Vec3 dir = glm::normalize(toLight);
    // lookAt needs an up vector that is not parallel to the view direction, so a sun almost
    // overhead switches to the z axis.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float back = radius + kCasterReach;
    const Mat4 lightView = glm::lookAt(centre + dir * back, centre, up);
    // The near plane sits at the light's eye. With radius 42, back is 102 and the far plane 144:
    // the sphere fills depths 60 to 144, and the first 60 are left for casters.
    Mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    // Snap the world origin to a whole texel of the map.
    const float texels = float(std::max(size_, 1));
    const Vec4 origin = projection * lightView * Vec4(0, 0, 0, 1);
    const Vec2 scaled = Vec2(origin) * (texels * 0.5f);
    // Clip space is 2 wide, so half the map size converts to texels. With 2048 texels, an origin
    // at 0.1 lands on 102.4 and is moved by -0.4 texel. Static geometry then keeps its place on
    // the texel grid while the camera moves.
    const Vec2 offset = (glm::round(scaled) - scaled) * (2.0f / texels);
    projection[3][0] += offset.x;
    projection[3][1] += offset.y;
    lightViewProjection_ = projection * lightView;
    texelWorld_ = 2.0f * radius / texels;
}

GlProgram& ShadowMap::Begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Depth writes must be on before the clear, because glClear obeys the depth mask. The caller
    // still sets uModel for each caster.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of thin shapes cast; the slope-scaled offset keeps surfaces off themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 3.0f);
    depthProgram_.Use();
    depthProgram_.Set("uLightViewProjection", lightViewProjection_);
    return depthProgram_;
}

// Face culling stays off and the depth settings stay as Begin left them, so the next pass has to
// set its own.
void ShadowMap::End(unsigned framebuffer, int width, int height) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

}  // namespace engine
