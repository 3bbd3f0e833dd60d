#pragma once
// A hidden game window with an offscreen target for tests that draw the 3D view and read the
// pixels back. Skips (not fails) when no display can be opened, so a plain ctest run without
// Xvfb says why.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/GlWindow.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/runtime/Math.h"

namespace rendertest {

// Colour/depth renderbuffers of a fixed size, bound while drawing.
class Offscreen {
public:
    Offscreen(int w, int h) : width(w), height(h) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  rb_[1]);
    }
    ~Offscreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, rb_);
        glDeleteFramebuffers(1, &fbo_);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }
    engine::PixelImage Read() const {
        Bind();
        return engine::ReadFramebuffer(width, height);
    }
    const int width, height;

private:
    unsigned fbo_ = 0, rb_[2] = {0, 0};
};

class SceneGlFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (window_ || !skipReason_.empty()) return;
        auto window = std::make_unique<engine::GlWindow>();
        if (window->Open(320, 240, "render test", true)) window_ = window.release();
        else skipReason_ = "no display with OpenGL 3.3 (run under xvfb-run)";
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(renderer.Init());
    }
    void TearDown() override {
        if (window_) renderer.Shutdown();
    }
    // Writes the image when REDLINE_RENDER_PNG_DIR is set, to look at by eye.
    static void Keep(const engine::PixelImage& img, const std::string& name) {
        const char* dir = std::getenv("REDLINE_RENDER_PNG_DIR");
        if (!dir) return;
        std::string error;
        engine::WritePng(std::string(dir) + "/" + name + ".png", img, error);
    }

    // Open for the rest of the process, never closed: closing the last GL window unloads the
    // driver, and the leak checker can then no longer tell the driver's leftovers from ours.
    static inline engine::GlWindow* window_ = nullptr;
    static inline std::string skipReason_;
    engine::SceneRenderer renderer;
};

// Channels of a pixel (top-left origin).
struct Rgb {
    int r, g, b;
};
inline Rgb At(const engine::PixelImage& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}
inline bool Near(Rgb a, Rgb b, int tol = 12) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
inline Rgb FromColour(engine::Vec4 c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

}  // namespace rendertest
