/*
 * Owns one framebuffer with colour and depth-stencil renderbuffers and rebuilds it only when the
 * wanted size or sample count changes. Prepare must succeed before framebuffer() is drawn into;
 * CopyInto then blits the colour to the caller's framebuffer. After a failed Prepare there is no
 * target, and CopyInto does nothing.
 */
#include "platform/render/ViewTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/runtime/Log.h"

namespace engine {

bool ViewTarget::Prepare(int width, int height, int samples) {
    if (width <= 0 || height <= 0) {
        Destroy();
        return false;
    }
    // Clamped before the comparison below, so that asking for 16 where the driver allows 8 stores
    // 8 and matches again on the next call instead of rebuilding every frame.
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, int(most));
    }
    // 0 and 1 both become 0, which makes the storage calls below allocate ordinary single-sampled
    // buffers.
    if (samples <= 1) samples = 0;
    if (fbo_ && width == width_ && height == height_ && samples == samples_) return true;
    Destroy();
    // The caller's draw framebuffer is put back before the result is looked at, so success and
    // failure both leave it bound.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        if (!warned_)
            Log::Warning(samples ? "RENDER: multisampling refused by the driver; drawing without it"
                                 : "RENDER: the driver refused an offscreen view; drawing at the "
                                   "window's size");
        warned_ = true;
        Destroy();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void ViewTarget::Destroy() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
}

void ViewTarget::CopyInto(unsigned framebuffer, int width, int height) const {
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const bool same = width == width_ && height == height_;
    // Only colour is copied. At equal sizes each pixel maps onto itself, so nearest filtering
    // keeps it exact.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    // The blit left fbo_ bound for reading; this makes the destination current for both reading
    // and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace engine
