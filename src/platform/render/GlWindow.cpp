/*
 * Opens an SDL window with an OpenGL 3.3 core context and wraps presenting, fullscreen switching
 * and size queries for it. Open builds up in a fixed order: video subsystem, attributes, window,
 * context, vsync; once the subsystem is up, a failing step logs and tears down through Close. The
 * remaining methods test window_ or context_ first, so on a closed window they do nothing or
 * return zero, false or an empty string.
 */
#include "platform/render/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/runtime/Log.h"

namespace engine {

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(int width, int height, const std::string& title, bool hidden) {
    Close();
    // SDL counts these calls, so opening a second time in one process merely raises the count.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("RENDER: no display for the window (") + SDL_GetError() + ")");
        return false;
    }
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        Log::Error(std::string("RENDER: the window could not be opened (") + SDL_GetError() + ")");
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("RENDER: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // SDL returns 0 when the interval was accepted. The call acts on the current context, hence
    // after SDL_GL_MakeCurrent.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    Log::Info("RENDER: " + rendererName() + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              (vsync_ ? ", vsync on" : ", no vsync"));
    return true;
}

void GlWindow::Close() {
    // The context goes before the window it was made for. Clearing both pointers lets Close run
    // again, as Open and the destructor do.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    fullscreen_ = false;
    // SDL's video (and with it the GL driver) stays up until the process ends: unloading the
    // driver mid-run gains nothing, and its leftovers could no longer be told from ours by the
    // leak checker.
}

int GlWindow::drawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::drawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::Finish() {
    if (window_) glFinish();
}

void GlWindow::Flush() {
    if (window_) glFlush();
}

bool GlWindow::SetFullscreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("RENDER: fullscreen switch refused (") + SDL_GetError() + ")");
        return false;
    }
    // Updated only after SDL agreed, so a refused switch leaves the flag at the mode still
    // showing.
    fullscreen_ = on;
    return true;
}

std::string GlWindow::rendererName() const {
    if (!context_) return "";
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace engine
