/*
 * Drains SDL's queue into the few event kinds the run loop acts on, while the input backend still
 * gets each event whole, F11 and focus changes included.
 */
#include "platform/input/WindowEvents.h"

#include <SDL.h>

#include <memory>

#include "platform/input/Input.h"
#include "platform/input/SdlInputBackend.h"

namespace engine {

WindowInput::WindowInput() {
    auto input = std::make_unique<SdlInputBackend>();
    // Taken before the move below empties `input`; this pointer owns nothing and is good only
    // while Input keeps that backend.
    backend_ = input.get();
    Input::SetBackend(std::move(input));
}

void WindowInput::PumpEvents(const std::function<void(WindowEvent)>& react) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Auto-repeats of F11 stay Other, so holding the key down toggles fullscreen once.
        WindowEvent kind = WindowEvent::Other;
        if (e.type == SDL_QUIT) kind = WindowEvent::Quit;
        else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            kind = WindowEvent::FocusGained;
        else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            kind = WindowEvent::FocusLost;
        else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
            kind = WindowEvent::ToggleFullscreen;
        react(kind);
        backend_->HandleEvent(e);
    }
}

void WindowInput::SetDrawableSize(int width, int height) {
    backend_->SetDrawableSize(width, height);
}

void WindowInput::FocusLost() { backend_->FocusLost(); }

// Ticks, not seconds: divide the difference of two readings by PerformanceFrequency().
uint64_t PerformanceCounter() { return SDL_GetPerformanceCounter(); }
uint64_t PerformanceFrequency() { return SDL_GetPerformanceFrequency(); }
// Acts on the current OpenGL context, so one must exist first.
void SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }
void ShutDownWindowSystem() { SDL_Quit(); }

}  // namespace engine
