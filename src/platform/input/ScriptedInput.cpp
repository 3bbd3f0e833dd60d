/*
 * Queues made-up input events and hands them to the input model when it polls. The action methods
 * build an InputEvent and pass it to Push, which appends it to queue_, so events come out in the
 * order the script made them. Steps given to AtFrame wait in timeline_, and Poll runs the due ones
 * before it empties the queue.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"

namespace engine {
namespace {

InputEvent Key(KeyCode key, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    return e;
}

InputEvent Finger(InputEvent::Kind kind, int fingerId, Vec2 position = Vec2(0.0f)) {
    InputEvent e;
    e.kind = kind;
    e.fingerId = fingerId;
    e.position = position;
    return e;
}

// Button 1 gives Mouse1; a number outside 0..2 gives None.
KeyCode PointerKey(int button) {
    return (button >= 0 && button <= 2) ? KeyCode(int(KeyCode::Mouse0) + button) : KeyCode::None;
}

}  // namespace

ScriptedInput& ScriptedInput::Install() {
    // The cast relies on SetBackend handing back the very backend it was given.
    auto* backend =
        static_cast<ScriptedInput*>(Input::SetBackend(std::make_unique<ScriptedInput>()));
    Input::AttachToCurrent();
    return *backend;
}

void ScriptedInput::Push(InputEvent event) {
    // Scripts are written between frames of whichever engine is running; make sure it reads them.
    Input::AttachToCurrent();
    queue_.push_back(std::move(event));
}

void ScriptedInput::PressKey(KeyCode key) { Push(Key(key, true)); }
void ScriptedInput::ReleaseKey(KeyCode key) { Push(Key(key, false)); }

void ScriptedInput::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}

void ScriptedInput::MovePointer(Vec2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerMove;
    e.position = position;
    Push(std::move(e));
}

void ScriptedInput::PressPointer(int button) { Push(Key(PointerKey(button), true)); }
void ScriptedInput::ReleasePointer(int button) { Push(Key(PointerKey(button), false)); }

void ScriptedInput::ClickAt(Vec2 position, int button) {
    MovePointer(position);
    PressPointer(button);
    ReleasePointer(button);
}

void ScriptedInput::BeginTouch(int fingerId, Vec2 position) {
    Push(Finger(InputEvent::Kind::TouchBegan, fingerId, position));
}
void ScriptedInput::MoveTouch(int fingerId, Vec2 position) {
    Push(Finger(InputEvent::Kind::TouchMoved, fingerId, position));
}
void ScriptedInput::EndTouch(int fingerId) { Push(Finger(InputEvent::Kind::TouchEnded, fingerId)); }
void ScriptedInput::CancelTouch(int fingerId) {
    Push(Finger(InputEvent::Kind::TouchCanceled, fingerId));
}

void ScriptedInput::SetAxis(std::string name, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = std::move(name);
    e.value = value;
    Push(std::move(e));
}

void ScriptedInput::SetAcceleration(Vec3 tilt) {
    InputEvent e;
    e.kind = InputEvent::Kind::Acceleration;
    e.acceleration = tilt;
    Push(std::move(e));
}

void ScriptedInput::AtFrame(int64_t frame, std::function<void(ScriptedInput&)> step) {
    Input::AttachToCurrent();
    timeline_.emplace(frame, std::move(step));
}

void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    // Without an engine the count stays 0, so only steps for frame 0 or earlier run.
    const int64_t now = Engine::CurrentOrNull() ? Time::frameCount() : 0;
    // A step whose frame has already passed still runs, at the next poll; steps for the same frame
    // run in the order they were added.
    while (!timeline_.empty() && timeline_.begin()->first <= now) {
        // Taken out of the map before it runs, so a step may itself call AtFrame, and one it adds
        // for this frame runs in the same loop.
        auto step = std::move(timeline_.begin()->second);
        timeline_.erase(timeline_.begin());
        if (step) step(*this);
    }
    for (InputEvent& e : queue_) out.push_back(std::move(e));
    queue_.clear();
}

}  // namespace engine
