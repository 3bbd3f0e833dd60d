/*
 * Turns a stream of input events into per-frame state for keys, pointer, touches, axes and named
 * actions. An attached engine calls BeginFrame in its input phase; it clears the last frame's
 * edges, applies carried and newly polled events, then eases the keyboard axes and updates the
 * actions. Queries read that result from one shared state. An event that would hide something
 * already seen this frame is put off to the next, together with all events behind it, so short
 * presses are not lost and order is kept.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"

namespace engine {
namespace {

// A full press takes a third of a second: at 60 frames per second each frame adds 0.05.
constexpr float kAxisSensitivity = 3.0f;  // units per second towards a held key
constexpr float kAxisGravity = 3.0f;      // units per second back to rest
constexpr float kMouseAxisScale = 0.1f;   // "Mouse X"/"Mouse Y" per pixel

struct Button {
    std::string_view name;
    // KeyCode::None fills an unused slot; AnyKeyOf skips it.
    KeyCode keys[2];
};
constexpr Button kButtons[] = {
    {"Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}},
    {"Fire2", {KeyCode::Mouse1, KeyCode::LeftAlt}},
    {"Fire3", {KeyCode::Mouse2, KeyCode::LeftShift}},
    {"Jump", {KeyCode::Space, KeyCode::None}},
    {"Submit", {KeyCode::Return, KeyCode::KeypadEnter}},
    {"Cancel", {KeyCode::Escape, KeyCode::None}},
};

struct KeyAxis {
    std::string_view name;
    KeyCode negative[2];
    KeyCode positive[2];
};
constexpr KeyAxis kKeyAxes[] = {
    {"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
    {"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
};
constexpr size_t kKeyAxisCount = std::size(kKeyAxes);

struct Attachment {
    // Only compared, never dereferenced, so it may outlive its engine.
    Engine* engine;
    std::weak_ptr<int> alive;  // expires with the engine's frame hooks
};

struct InputState {
    std::unique_ptr<InputBackend> backend;
    // changed marks keys that already went down or up this frame; ApplyKey puts off a second
    // change of such a key.
    std::bitset<kKeyCodeCount> held, down, up, changed;
    Vec2 pointer{0.0f};
    Vec2 pointerDelta{0.0f};
    std::vector<Touch> touches;
    int primaryFinger = -1;
    bool simulateMouse = true;
    // std::less<> allows lookups by string_view without building a string.
    std::map<std::string, float, std::less<>> analog;
    float smoothed[kKeyAxisCount] = {};
    Vec3 acceleration{0.0f};
    // Events put off by the last BeginFrame, oldest first.
    std::vector<InputEvent> carry;
    std::set<std::string, std::less<>> warned;
    std::vector<Attachment> attached;
    std::vector<InputAction> actions;
    // Parallel to actions: same size, same index.
    std::vector<char> actionDown, actionUp, actionHeld;

    // Drops everything that depends on what is pressed or moving. The backend, actions, pointer
    // position, touch simulation setting and logged warnings stay.
    void ForgetHeld() {
        held.reset();
        down.reset();
        up.reset();
        changed.reset();
        pointerDelta = Vec2(0.0f);
        touches.clear();
        primaryFinger = -1;
        analog.clear();
        std::fill(std::begin(smoothed), std::end(smoothed), 0.0f);
        acceleration = Vec3(0.0f);
        carry.clear();
        std::fill(actionHeld.begin(), actionHeld.end(), 0);
        std::fill(actionDown.begin(), actionDown.end(), 0);
        std::fill(actionUp.begin(), actionUp.end(), 0);
    }
};

InputState& S() {
    static InputState state;
    return state;
}

// Clamps so that no code can index past the bitsets. An unknown code would land on the last key,
// so callers that take outside codes test Valid first.
size_t Index(KeyCode k) { return std::min(size_t(k), kKeyCodeCount - 1); }
bool Valid(KeyCode k) { return k != KeyCode::None && size_t(k) < kKeyCodeCount; }

void WarnOnce(const std::string& what) {
    // The message text is the key, so each unknown name is logged once.
    if (S().warned.insert(what).second) Log::Error(what);
}

// The pointer leads into the action list and dies with the next SetActions.
const InputAction* FindAction(std::string_view name) {
    for (const InputAction& a : S().actions)
        if (a.name == name) return &a;
    return nullptr;
}
size_t ActionIndex(const InputAction* a) { return size_t(a - S().actions.data()); }

float AnalogOf(std::string_view name);

// How far the action is pressed: 1 for a held key, else its largest reported axis.
float ActionValue(const InputAction& a) {
    // A held key wins outright, even over an axis at -1.
    for (KeyCode k : a.keys)
        if (Valid(k) && S().held[Index(k)]) return 1.0f;
    float v = 0.0f;
    for (const std::string& axis : a.analog) {
        const float x = AnalogOf(axis);
        // Compares sizes but keeps the sign: 0.3 and -0.8 give -0.8.
        if (std::fabs(x) > std::fabs(v)) v = x;
    }
    return v;
}
// Either direction counts, and exactly 0.5 is not yet pressed.
bool ActionPressed(const InputAction& a) { return std::fabs(ActionValue(a)) > 0.5f; }

const Button* FindButton(std::string_view name) {
    for (const Button& b : kButtons)
        if (b.name == name) return &b;
    WarnOnce("INPUT: button '" + std::string(name) + "' is not set up; it reads as not pressed");
    return nullptr;
}

template <class Pred>
bool AnyKeyOf(const Button* b, Pred pred) {
    if (!b) return false;
    for (KeyCode k : b->keys)
        if (Valid(k) && pred(k)) return true;
    return false;
}

// Also finds a touch that ended this frame, since it stays listed until the next one.
Touch* FindTouch(int fingerId) {
    for (Touch& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool EndedThisFrame(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// Returns false when the change would hide one already seen this frame; the caller carries it.
bool ApplyKey(KeyCode key, bool pressed) {
    if (!Valid(key)) return true;
    InputState& s = S();
    const size_t i = Index(key);
    if (s.held[i] == pressed) return true;  // repeats and stray releases change nothing
    // When a key goes down and up between two frames, the press applies now and the release is
    // carried, so the game sees the key held for one frame.
    if (s.changed[i]) return false;
    s.held[i] = pressed;
    s.changed[i] = true;
    (pressed ? s.down : s.up)[i] = true;
    return true;
}

void MovePointer(Vec2 to) {
    InputState& s = S();
    // Moves add up over the frame: from 10 to 14 to 12 gives a delta of 2.
    s.pointerDelta += to - s.pointer;
    s.pointer = to;
}

// Returning false must leave the state untouched, because the same event is applied again next
// frame.
bool Apply(const InputEvent& e) {
    InputState& s = S();
    const size_t mouse0 = Index(KeyCode::Mouse0);
    switch (e.kind) {
        case InputEvent::Kind::KeyDown: return ApplyKey(e.key, true);
        case InputEvent::Kind::KeyUp: return ApplyKey(e.key, false);
        case InputEvent::Kind::PointerMove: MovePointer(e.position); return true;
        case InputEvent::Kind::TouchBegan: {
            if (Touch* t = FindTouch(e.fingerId)) {
                // The same finger came back within one frame. Waiting until the ended touch is
                // removed keeps finger ids unique in the list.
                if (EndedThisFrame(*t)) return false;
                // A finger that is already down cannot begin again; take it as a move.
                InputEvent move = e;
                move.kind = InputEvent::Kind::TouchMoved;
                return Apply(move);
            }
            // Only a finger that lands while no other is down acts as the mouse.
            const bool primary =
                s.simulateMouse && std::none_of(s.touches.begin(), s.touches.end(),
                                                [](const Touch& t) { return !EndedThisFrame(t); });
            // Tested before the touch is added; otherwise the carried event would find its own
            // touch next frame and be taken as a move.
            if (primary && s.changed[mouse0]) return false;
            s.touches.push_back({e.fingerId, e.position, Vec2(0.0f), TouchPhase::Began});
            if (primary) {
                s.primaryFinger = e.fingerId;
                MovePointer(e.position);
                ApplyKey(KeyCode::Mouse0, true);
            }
            return true;
        }
        case InputEvent::Kind::TouchMoved: {
            Touch* t = FindTouch(e.fingerId);
            if (!t || EndedThisFrame(*t)) return true;        // nothing to move
            if (t->phase == TouchPhase::Began) return false;  // shown as a move next frame
            // Several moves in one frame sum up here.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Moved;
            if (t->fingerId == s.primaryFinger) MovePointer(e.position);
            return true;
        }
        case InputEvent::Kind::TouchEnded:
        case InputEvent::Kind::TouchCanceled: {
            Touch* t = FindTouch(e.fingerId);
            if (!t || EndedThisFrame(*t)) return true;
            // Ending now would hide this frame's Began or Moved phase from the game.
            if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Moved) return false;
            // Asks for the stored finger, not the simulation setting, so turning simulation off
            // during a touch still releases Mouse0.
            const bool primary = t->fingerId == s.primaryFinger;
            if (primary && s.changed[mouse0]) return false;
            t->phase =
                e.kind == InputEvent::Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            if (primary) {
                ApplyKey(KeyCode::Mouse0, false);
                // A finger still down does not take over; the mouse follows touches again only
                // after all are up and a new one lands.
                s.primaryFinger = -1;
            }
            return true;
        }
        case InputEvent::Kind::Axis: {
            // A value that is not finite counts as rest. The result holds until the axis is
            // reported again or cleared.
            const float v = std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
            if (!e.axis.empty()) s.analog[e.axis] = v;
            return true;
        }
        case InputEvent::Kind::Acceleration:
            // One bad component drops the whole reading and the last good one stays.
            if (std::isfinite(e.acceleration.x) && std::isfinite(e.acceleration.y) &&
                std::isfinite(e.acceleration.z))
                s.acceleration = e.acceleration;
            return true;
    }
    return true;
}

float KeyAxisRaw(const KeyAxis& a) {
    auto held = [](const KeyCode(&keys)[2]) {
        return S().held[Index(keys[0])] || S().held[Index(keys[1])];
    };
    // Opposite keys held together cancel to 0.
    return (held(a.positive) ? 1.0f : 0.0f) - (held(a.negative) ? 1.0f : 0.0f);
}

// On a tie the first argument wins, which for ReadAxis is the keyboard.
float Larger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float AnalogOf(std::string_view name) {
    auto it = S().analog.find(name);
    return it == S().analog.end() ? 0.0f : it->second;
}

int KeyAxisIndex(std::string_view name) {
    for (size_t i = 0; i < kKeyAxisCount; ++i)
        if (kKeyAxes[i].name == name) return int(i);
    return -1;
}

// Reads an axis; `smoothed` picks the eased keyboard value over the raw one.
float ReadAxis(std::string_view name, bool smoothed) {
    InputState& s = S();
    // Actions come first, so one named "Horizontal" replaces the built-in axis. Easing applies to
    // the two keyboard axes only.
    if (const InputAction* a = FindAction(name)) return ActionValue(*a);
    if (const int i = KeyAxisIndex(name); i >= 0) {
        const float keys = smoothed ? s.smoothed[i] : KeyAxisRaw(kKeyAxes[i]);
        // Keys eased to 0.4 with a stick at -0.7 read as -0.7.
        return Larger(keys, AnalogOf(name));
    }
    if (name == "Mouse X") return s.pointerDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return s.pointerDelta.y * kMouseAxisScale;
    // Other axes are known only once a value for them has been reported.
    if (s.analog.count(name)) return AnalogOf(name);
    WarnOnce("INPUT: axis '" + std::string(name) + "' is not set up; it reads as 0");
    return 0.0f;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return Valid(key) && S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return Valid(key) && S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Valid(key) && S().up[Index(key)]; }
bool Input::anyKey() { return S().held.any(); }
bool Input::anyKeyDown() { return S().down.any(); }

bool Input::GetButton(std::string_view name) {
    // An action hides a built-in button of the same name. Its state was worked out in BeginFrame,
    // so it does not change during the frame.
    if (const InputAction* a = FindAction(name)) return S().actionHeld[ActionIndex(a)] != 0;
    return AnyKeyOf(FindButton(name), GetKey);
}
bool Input::GetButtonDown(std::string_view name) {
    if (const InputAction* a = FindAction(name)) return S().actionDown[ActionIndex(a)] != 0;
    return AnyKeyOf(FindButton(name), GetKeyDown);
}
bool Input::GetButtonUp(std::string_view name) {
    if (const InputAction* a = FindAction(name)) return S().actionUp[ActionIndex(a)] != 0;
    return AnyKeyOf(FindButton(name), GetKeyUp);
}

void Input::SetActions(std::vector<InputAction> actions) {
    InputState& s = S();
    s.actions = std::move(actions);
    // Starting from not held means that a control pressed during the swap reports its action as
    // newly down in the next frame.
    s.actionHeld.assign(s.actions.size(), 0);
    s.actionDown.assign(s.actions.size(), 0);
    s.actionUp.assign(s.actions.size(), 0);
}

const std::vector<InputAction>& Input::actions() { return S().actions; }

namespace {
KeyCode MouseKey(int button) {
    // Relies on the three mouse codes being consecutive. Any other number gives None, which reads
    // as not pressed.
    return (button >= 0 && button <= 2) ? KeyCode(int(KeyCode::Mouse0) + button) : KeyCode::None;
}
}  // namespace

bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
Vec3 Input::mousePosition() { return Vec3(S().pointer, 0.0f); }

int Input::touchCount() { return int(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || size_t(index) >= t.size()) {
        Log::Error("INPUT: touch " + std::to_string(index) + " asked for, but " +
                   std::to_string(t.size()) + " touches are down");
        return Touch{};
    }
    return t[size_t(index)];
}

// Includes touches that ended this frame; BeginFrame removes them.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::setSimulateMouseWithTouches(bool on) { S().simulateMouse = on; }

float Input::GetAxis(std::string_view name) { return ReadAxis(name, true); }
float Input::GetAxisRaw(std::string_view name) { return ReadAxis(name, false); }

void Input::ResetInputAxes() {
    InputState& s = S();
    // Held keys are not released, so an eased axis climbs again from 0 while its key stays down.
    std::fill(std::begin(s.smoothed), std::end(s.smoothed), 0.0f);
    s.analog.clear();
    s.pointerDelta = Vec2(0.0f);
}

Vec3 Input::acceleration() { return S().acceleration; }

InputBackend* Input::SetBackend(std::unique_ptr<InputBackend> backend) {
    InputState& s = S();
    // Null is allowed: BeginFrame then polls nothing and the returned pointer is null. Otherwise
    // the pointer stays owned here and is valid until the next SetBackend.
    s.backend = std::move(backend);
    s.ForgetHeld();
    return s.backend.get();
}

InputBackend* Input::backend() { return S().backend.get(); }

void Input::Attach(Engine& engine) {
    auto& list = S().attached;
    // Dead entries go first, because a new engine may get the address of a destroyed one and would
    // pass for already attached.
    std::erase_if(list, [](const Attachment& a) { return a.alive.expired(); });
    for (const Attachment& a : list)
        if (a.engine == &engine) return;
    auto alive = std::make_shared<int>(0);
    list.push_back({&engine, alive});
    // A new engine is a new run: nothing is held in it yet.
    S().ForgetHeld();
    engine.AddFrameHook(FramePhase::Input,
                        [alive] { Input::BeginFrame(Time::unscaledDeltaTime()); });
}

void Input::AttachToCurrent() {
    if (Engine* e = Engine::CurrentOrNull()) Attach(*e);
}

void Input::BeginFrame(float unscaledDeltaTime) {
    InputState& s = S();
    s.down.reset();
    s.up.reset();
    s.changed.reset();
    s.pointerDelta = Vec2(0.0f);
    // Ended touches were visible for one whole frame and go now; the rest count as still until an
    // event moves them.
    std::erase_if(s.touches, EndedThisFrame);
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }

    std::vector<InputEvent> events = std::move(s.carry);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    s.carry.clear();
    // The carried events are already in the vector, ahead of those the backend adds.
    if (s.backend) s.backend->Poll(events);
    for (size_t i = 0; i < events.size(); ++i) {
        if (!Apply(events[i])) {
            // Everything behind the refused event waits too, even for other keys: after A down, A
            // up, B down, this frame shows A down and the next A up with B down.
            s.carry.assign(std::make_move_iterator(events.begin() + ptrdiff_t(i)),
                           std::make_move_iterator(events.end()));
            break;
        }
    }

    // A bad or negative time step counts as 0, leaving the eased axes where they are apart from
    // the snap below.
    const float dt = std::isfinite(unscaledDeltaTime) ? std::max(unscaledDeltaTime, 0.0f) : 0.0f;
    for (size_t i = 0; i < kKeyAxisCount; ++i) {
        float& v = s.smoothed[i];
        const float target = KeyAxisRaw(kKeyAxes[i]);
        // Reversing starts from the middle: at 0.8 to the right, pressing only left drops to 0 and
        // then moves to -0.05 in a sixtieth of a second.
        if (target != 0.0f && v != 0.0f && (target > 0.0f) != (v > 0.0f)) v = 0.0f;  // snap
        v = math::MoveTowards(v, target, (target != 0.0f ? kAxisSensitivity : kAxisGravity) * dt);
    }
    // An action is down in the frame it became pressed by any of its sources, up when the
    // last one let go.
    for (size_t i = 0; i < s.actions.size(); ++i) {
        // Runs after the events so it sees this frame's keys and axes; actionHeld still holds the
        // last frame until the end of the loop body.
        const char now = ActionPressed(s.actions[i]) ? 1 : 0;
        s.actionDown[i] = now && !s.actionHeld[i];
        s.actionUp[i] = !now && s.actionHeld[i];
        s.actionHeld[i] = now;
    }
}

}  // namespace engine
