#pragma once
// The game's window with its OpenGL 3.3 core context (SDL2 + libepoxy). One window per run;
// window tests open a hidden one. Closing the window leaves SDL's video subsystem running for
// the rest of the process.
#include <string>

struct SDL_Window;

namespace engine {

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Opens a resizable window and makes its context current, vsync on where the driver allows.
    // False (with a "RENDER: ..." log line) when there is no display or no OpenGL 3.3.
    bool Open(int width, int height, const std::string& title, bool hidden = false);
    void Close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdl() const { return window_; }

    // The drawable size in pixels (differs from the window size on high-density displays).
    int drawableWidth() const;
    int drawableHeight() const;
    void Swap();
    // Waits until the driver has drawn everything asked of it (for timing single passes).
    void Finish();
    // Hands what was asked so far to the driver without waiting for it.
    void Flush();

    bool fullscreen() const { return fullscreen_; }
    // Desktop fullscreen (no mode change); false when the system refused.
    bool SetFullscreen(bool on);
    bool vsync() const { return vsync_; }
    // The renderer string of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string rendererName() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
};

}  // namespace engine
