/*
 * Keeps one hidden window and its GL 3.3 core context for the whole process, and draws UI frames
 * into a throwaway framebuffer that is read back for tests to count and compare. SetUpTestSuite
 * makes the context or records why it could not; SetUp then skips the test with that reason, or
 * starts the renderer that TearDown shuts down. Rows stay bottom-up, as GL reads them, so y counts
 * from the lower edge, and WritePng turns them over for the file.
 */
#include "UiGlFixture.h"

#include <algorithm>
#include <cstdlib>

#include <stb_image_write.h>  // implemented in libstb

namespace uigl {

SDL_Window* UiGlFixture::window_ = nullptr;
SDL_GLContext UiGlFixture::context_ = nullptr;
std::string UiGlFixture::skipReason_;

// The box is half-open and clipped to the picture, so x1 and y1 lie outside it and a box off the
// picture counts 0. One channel off by more than tol is enough; alpha is ignored.
int Pixels::CountDiffering(int x0, int y0, int x1, int y1, const uint8_t bg[3], int tol) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const uint8_t* p = At(x, y);
            if (std::abs(p[0] - bg[0]) > tol || std::abs(p[1] - bg[1]) > tol ||
                std::abs(p[2] - bg[2]) > tol)
                ++n;
        }
    return n;
}

// All three channels have to be within tol, so for the same box, colour and tolerance this is the
// exact complement of CountDiffering.
int Pixels::CountNear(int x0, int y0, int x1, int y1, const uint8_t col[3], int tol) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const uint8_t* p = At(x, y);
            if (std::abs(p[0] - col[0]) <= tol && std::abs(p[1] - col[1]) <= tol &&
                std::abs(p[2] - col[2]) <= tol)
                ++n;
        }
    return n;
}

// Clipping uses this picture's size alone, so the other picture has to cover the clipped box too.
long Pixels::Difference(const Pixels& o, int x0, int y0, int x1, int y1) const {
    long d = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            for (int c = 0; c < 3; ++c) d += std::abs(At(x, y)[c] - o.At(x, y)[c]);
    return d;
}

bool Pixels::WritePng(const std::string& path) const {
    // PNG rows go top-down.
    std::vector<uint8_t> flipped(rgba.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + ptrdiff_t(size_t(height - 1 - y) * row), row,
                    flipped.begin() + ptrdiff_t(size_t(y) * row));
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(row)) != 0;
}

void UiGlFixture::SetUpTestSuite() {
    // A recorded failure also ends the call here: later suites skip with the same reason instead
    // of trying again.
    if (context_ || !skipReason_.empty()) return;  // made once per process
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        skipReason_ = std::string("no display for a GL context: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("ui test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        skipReason_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        skipReason_ = std::string("cannot make a GL 3.3 core context: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
}

void UiGlFixture::TearDownTestSuite() {
    // The window, its context and SDL's video stay until the process ends: closing the last GL
    // window unloads the GL driver, and the leak checker could then no longer tell the
    // driver's own allocations (named in lsan_mesa_support.cpp) from ours. The next suite
    // reuses them.
}

void UiGlFixture::SetUp() {
    // GTEST_SKIP returns from this function only; a derived SetUp has to ask IsSkipped() before it
    // goes on.
    if (!context_) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(renderer.Init());
    // A blinking caret would make the pixels depend on when the frame was drawn.
    renderer.caretBlinks = false;
}

void UiGlFixture::TearDown() {
    if (context_) renderer.Shutdown();
}

Pixels UiGlFixture::Render(int w, int h, engine::ui::Color bg) {
    // GL leaves the pixels of a hidden window undefined, hence a framebuffer of our own.
    GLuint fbo = 0, color = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, w, h);
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(w, h);
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba.resize(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &fbo);
    // Also catches errors left by the renderer's own GL calls.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return p;
}

void UiGlFixture::Keep(const Pixels& p, const std::string& name) {
    const char* dir = std::getenv("REDLINE_UI_PNG_DIR");
    if (!dir || !*dir) return;
    p.WritePng(std::string(dir) + "/" + name + ".png");
}

}  // namespace uigl
