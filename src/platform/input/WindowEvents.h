#pragma once
// The window's side of the desktop event loop, so the run loop never sees SDL: the window's
// input backend, the event pump, the high-resolution clock and the swap interval.
#include <cstdint>
#include <functional>

namespace engine {

class SdlInputBackend;

// What the run loop itself reacts to, told before the event goes on to the input backend.
enum class WindowEvent { Quit, FocusGained, FocusLost, ToggleFullscreen, Other };

class WindowInput {
public:
    // Creates the window's input backend and makes it the game's input (owned by Input).
    WindowInput();

    // Takes every waiting event off the window's queue: each one first to `react`, then to the
    // input backend.
    void PumpEvents(const std::function<void(WindowEvent)>& react);
    // The drawable size in pixels (see SdlInputBackend::SetDrawableSize).
    void SetDrawableSize(int width, int height);
    // The window lost focus: every held key, button and finger is let go.
    void FocusLost();

private:
    SdlInputBackend* backend_ = nullptr;
};

// The high-resolution counter and its ticks per second.
uint64_t PerformanceCounter();
uint64_t PerformanceFrequency();
// 0 presents frames as fast as they come (no vsync), 1 waits for the display.
void SetSwapInterval(int interval);
// Shuts every SDL subsystem down (after a window that could not be opened).
void ShutDownWindowSystem();

}  // namespace engine
