#pragma once
// Input from a script instead of a device: tests and headless runs queue what the player does,
// and the model sees it at the start of the next frame. Presses and releases queued together
// still show as separate frames (the model carries the later change), so TapKey gives one frame
// of "Down" and, the frame after, one of "Up".
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/input/InputBackend.h"

namespace engine {

class ScriptedInput : public InputBackend {
public:
    // Installs a fresh scripted backend as the input source, attaches the input model to the
    // current engine, and returns the backend (valid until another backend is installed).
    static ScriptedInput& Install();

    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void TapKey(KeyCode key);  // press, then release a frame later

    // Pointer in screen pixels, bottom-left origin; button 0 is the primary one ("Fire1").
    void MovePointer(Vec2 position);
    void PressPointer(int button = 0);
    void ReleasePointer(int button = 0);
    void ClickAt(Vec2 position, int button = 0);  // move, press, release a frame later

    void BeginTouch(int fingerId, Vec2 position);
    void MoveTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);

    void SetAxis(std::string name, float value);  // held until changed; 0 releases it
    void SetAcceleration(Vec3 tilt);

    // Runs `step` at the start of frame `frame` (the engine's frame count), before the model
    // reads this frame's events: a timeline for headless runs.
    void AtFrame(int64_t frame, std::function<void(ScriptedInput&)> step);
    void Push(InputEvent event);

    void Poll(std::vector<InputEvent>& out) override;

private:
    std::vector<InputEvent> queue_;
    std::multimap<int64_t, std::function<void(ScriptedInput&)>> timeline_;
};

}  // namespace engine
