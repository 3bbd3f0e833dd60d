/*
 * Turns SDL events into the engine's input events and the UI's pointer and typing actions.
 * HandleEvent mostly appends to pending_; once a frame Poll sends the queued model events to its
 * output and the rest to the pointer listener, in the order they came. Keys and axes can have
 * several sources at once (keyboard, mouse, controllers, touch controls), so Hold and
 * SetAxisSource merge them and queue only changes of the merged result. Poll also moves the
 * stick-driven cursor and, without a motion sensor, makes up a tilt from the arrow keys. FocusLost
 * lets go of held keys, touches and axes.
 */
#include "platform/input/SdlInputBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputListeners.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"

namespace engine {

namespace {

SdlInputBackend* g_current = nullptr;

constexpr float kTriggerDeadZone = 0.05f;
constexpr float kGravity = 9.80665f;
// The mouse is pointer 0 and, while its left button is down, finger 0; FingerSlot numbers real
// fingers from 1, so the two never clash.
constexpr int kMouse = 0;
constexpr int kCursor = 0;  // the controller's cursor is the mouse pointer

// Stick value with the dead zone taken out and the rest rescaled to 0..1.
float Stick(int16_t raw, float deadZone) {
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    const float m = std::fabs(v);
    if (m <= deadZone) return 0.0f;
    // The result starts from 0 at the edge of the dead zone, so it does not jump there: with a
    // dead zone of 0.05 an input of -0.525 gives 0.475 / 0.95 = 0.5, and copysign makes it -0.5.
    return std::copysign((m - deadZone) / (1.0f - deadZone), v);
}

InputEvent KeyEvent(KeyCode key, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    return e;
}

InputEvent TouchEvent(InputEvent::Kind kind, int finger, Vec2 position) {
    InputEvent e;
    e.kind = kind;
    e.fingerId = finger;
    e.position = position;
    return e;
}

InputEvent AxisEvent(const std::string& axis, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = axis;
    e.value = value;
    return e;
}

}  // namespace

// One controller's last known stick and trigger values, kept because an SDL axis event carries a
// single axis while "Vertical" is worked out from three.
struct SdlInputBackend::Controller {
    SDL_JoystickID id = -1;
    SDL_GameController* handle = nullptr;  // null for a controller only known by its events
    bool accelerometer = false;
    float leftX = 0, leftY = 0, leftTrigger = 0, rightTrigger = 0;
    float rightX = 0, rightY = 0;
    // "pad" and the instance id, the name under which this controller holds keys and axes in
    // holders_ and axisSources_.
    std::string source;
};

// Maps ranges by offset, which needs letters, digits, function keys and keypad 1 to 9 to be in the
// same unbroken order in KeyCode as in SDL: SDLK_d is SDLK_a + 3 and becomes D. Keys without a
// counterpart give None, which Hold ignores.
KeyCode KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + int(k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + int(k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(k - SDLK_F1));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return KeyCode(int(KeyCode::Keypad1) + int(k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // and a device's back button
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// With openDevices false the constructor starts no SDL subsystem, controller or text input, and
// the backend lives on the events given to HandleEvent.
SdlInputBackend::SdlInputBackend(bool openDevices) {
    g_current = this;
    if (openDevices) {
        // Starts the subsystem only if it is not running yet, and remembers that, so the
        // destructor shuts down just what was started here.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) ownsSubsystem_ = true;
            else Log::Warning(std::string("INPUT: no game controllers: ") + SDL_GetError());
        }
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_IsGameController(i)) OpenController(i);
        // Text input needs the video subsystem; it is what makes SDL send SDL_TEXTINPUT events.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_StartTextInput();
            textInput_ = true;
        }
    }
}

SdlInputBackend::~SdlInputBackend() {
    // The handles are closed while the subsystem is still up, so this has to come before
    // SDL_QuitSubSystem.
    for (auto& c : controllers_)
        if (c->handle) SDL_GameControllerClose(c->handle);
    controllers_.clear();
    if (textInput_) SDL_StopTextInput();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // When a new backend is built before the old one is destroyed, g_current already points at the
    // new one and has to stay.
    if (g_current == this) g_current = nullptr;
}

SdlInputBackend* SdlInputBackend::Current() { return g_current; }

bool SdlInputBackend::hasMotionSensor() const {
    return sensorSeen_ || std::any_of(controllers_.begin(), controllers_.end(),
                                      [](const auto& c) { return c->accelerometer; });
}

void SdlInputBackend::SetDrawableSize(int width, int height) {
    // A zero size is ignored and the last one kept: UpdateCursor divides by width_ and height_ and
    // clamps to width_ - 1.
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
    }
}

// With an 800x600 window on a 1600x1200 drawable, the point (100, 50) becomes (200, 1200 - 100) =
// (200, 1100). While the window size is unknown (0) the scale is 1.
Vec2 SdlInputBackend::ToScreen(float x, float y) const {
    // Window points to drawable pixels (HiDPI), then y up from the bottom edge.
    const float sx = windowW_ > 0 ? float(width_) / float(windowW_) : 1.0f;
    const float sy = windowH_ > 0 ? float(height_) / float(windowH_) : 1.0f;
    return {x * sx, float(height_) - y * sy};
}

// SDL gives fingers as fractions of the window from the top left: (0.25, 0.25) on 1600x1200
// becomes (400, 900). Non-finite values are replaced first because clamp does not stop a NaN.
Vec2 SdlInputBackend::FingerToScreen(float nx, float ny) const {
    const float x = std::clamp(std::isfinite(nx) ? nx : 0.0f, 0.0f, 1.0f);
    const float y = std::clamp(std::isfinite(ny) ? ny : 0.0f, 0.0f, 1.0f);
    return {x * float(width_), (1.0f - y) * float(height_)};
}

// Keeps per key the set of sources holding it. If the keyboard and a D-pad both hold UpArrow,
// letting go of one leaves the set non-empty and queues nothing; the second release empties it and
// queues KeyUp. A repeated press or release by the same source changes nothing either.
void SdlInputBackend::Hold(KeyCode key, const std::string& source, bool down) {
    if (key == KeyCode::None) return;
    auto& holders = holders_[key];
    const bool wasHeld = !holders.empty();
    if (down) holders.insert(source);
    else holders.erase(source);
    // The game sees one key: pressed by the first holder, let go by the last.
    if (wasHeld == !holders.empty()) return;
    Pending p;
    p.event = KeyEvent(key, down);
    pending_.push_back(std::move(p));
}

// Keeps each source's value for an axis and reports the one with the largest magnitude. With a pad
// at 0.4 and the touch controls at -1 the axis is -1; when the touch controls return to 0 their
// entry is dropped and 0.4 is reported again.
void SdlInputBackend::SetAxisSource(const std::string& axis, const std::string& source,
                                    float value) {
    auto& sources = axisSources_[axis];
    if (value == 0.0f) sources.erase(source);
    else sources[source] = value;
    float combined = 0.0f;
    for (const auto& [name, v] : sources)
        if (std::fabs(v) > std::fabs(combined)) combined = v;
    auto reported = reportedAxes_.find(axis);
    // The model holds an axis value until told otherwise, so an unchanged result is not sent. The
    // first result for an axis is sent even if it is 0.
    if (reported != reportedAxes_.end() && reported->second == combined) return;
    reportedAxes_[axis] = combined;
    Pending p;
    p.event = AxisEvent(axis, combined);
    pending_.push_back(std::move(p));
}

void SdlInputBackend::OpenController(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("INPUT: cannot open game controller: ") + SDL_GetError());
        return;
    }
    // The device index is only good for opening; later events name the controller by its instance
    // id, which stays the same while it is connected.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    for (const auto& c : controllers_)
        if (c->id == id) {
            SDL_GameControllerClose(gc);  // already open: drop the extra reference
            return;
        }
    auto c = std::make_unique<Controller>();
    c->id = id;
    c->handle = gc;
    c->source = "pad" + std::to_string(id);
    if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
        c->accelerometer = true;
    const char* name = SDL_GameControllerName(gc);
    Log::Info("INPUT: game controller \"" + std::string(name ? name : "unnamed") + "\" connected" +
              (c->accelerometer ? " (with tilt)" : ""));
    controllers_.push_back(std::move(c));
}

// Lets go of what the controller held before dropping it, since no release events will follow once
// it is gone. The entry is erased last because c refers to it.
void SdlInputBackend::CloseController(SDL_JoystickID id) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [id](const auto& c) { return c->id == id; });
    if (it == controllers_.end()) return;
    Controller& c = **it;
    // Hold looks up a key that is already in the map and adds no entry, so the loop can go on over
    // holders_.
    for (auto& [k, holders] : holders_)
        if (holders.count(c.source)) Hold(k, c.source, false);
    for (const char* axis : {"Horizontal", "Vertical"}) SetAxisSource(axis, c.source, 0.0f);
    // Ends the cursor's press for the UI, which would otherwise see a button held with nothing
    // left to release it.
    if (cursorDown_) {
        Pending up;
        up.kind = Pending::Kind::PointerUp;
        up.pointer = kCursor;
        up.position = pointer_;
        pending_.push_back(up);
        cursorDown_ = false;
    }
    stickRight_ = Vec2(0.0f);
    if (c.handle) SDL_GameControllerClose(c.handle);
    controllers_.erase(it);
}

// Records are held by pointer, so the returned reference outlives growth of controllers_;
// CloseController ends it.
SdlInputBackend::Controller& SdlInputBackend::ControllerFor(SDL_JoystickID id) {
    for (auto& p : controllers_)
        if (p->id == id) return *p;
    // Known only by its events (tests, or one SDL told us about first).
    auto made = std::make_unique<Controller>();
    made->id = id;
    made->source = "pad" + std::to_string(id);
    controllers_.push_back(std::move(made));
    return *controllers_.back();
}

// Buttons become keys held by this controller. The D-pad reports the arrow keys, which it shares
// with the keyboard through Hold.
void SdlInputBackend::ControllerButton(const SDL_ControllerButtonEvent& e, bool down) {
    Controller* c = &ControllerFor(e.which);
    auto key = [&](KeyCode k) { Hold(k, c->source, down); };
    switch (e.button) {
        case SDL_CONTROLLER_BUTTON_A:
            key(KeyCode::PadA);
            // With the cursor in use A is its click.
            if (down && cursorActive_ && !cursorDown_) {
                cursorDown_ = true;
                Pending p;
                p.kind = Pending::Kind::PointerDown;
                p.pointer = kCursor;
                p.position = pointer_;
                pending_.push_back(p);
            } else if (!down && cursorDown_) {
                // Depends on cursorDown_ alone: steering may have switched the cursor off while A
                // was held, and the click still has to end.
                cursorDown_ = false;
                Pending p;
                p.kind = Pending::Kind::PointerUp;
                p.pointer = kCursor;
                p.position = pointer_;
                pending_.push_back(p);
            }
            break;
        case SDL_CONTROLLER_BUTTON_B: key(KeyCode::PadB); break;
        case SDL_CONTROLLER_BUTTON_X: key(KeyCode::PadX); break;
        case SDL_CONTROLLER_BUTTON_Y: key(KeyCode::PadY); break;
        case SDL_CONTROLLER_BUTTON_BACK: key(KeyCode::PadBack); break;
        case SDL_CONTROLLER_BUTTON_START: key(KeyCode::PadStart); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: key(KeyCode::UpArrow); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(KeyCode::DownArrow); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(KeyCode::LeftArrow); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(KeyCode::RightArrow); break;
        default: break;
    }
}

// Stores the one axis that changed, then works out both game axes again from all stored values.
void SdlInputBackend::ControllerAxis(const SDL_ControllerAxisEvent& e) {
    Controller* c = &ControllerFor(e.which);
    switch (e.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: c->leftX = Stick(e.value, kStickDeadZone); break;
        case SDL_CONTROLLER_AXIS_LEFTY: c->leftY = Stick(e.value, kStickDeadZone); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            c->leftTrigger = std::max(0.0f, Stick(e.value, kTriggerDeadZone));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            c->rightTrigger = std::max(0.0f, Stick(e.value, kTriggerDeadZone));
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX: c->rightX = Stick(e.value, kStickDeadZone); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: c->rightY = Stick(e.value, kStickDeadZone); break;
        default: return;
    }
    // Stick down is positive in SDL; the game's "Vertical" is positive for throttle.
    const float stickV = -c->leftY;
    // Right trigger is gas and left is brake: 1.0 and 0.25 give 0.75, which beats a stick at 0.5.
    // At equal size the stick wins.
    const float pedals = c->rightTrigger - c->leftTrigger;
    const float vertical = std::fabs(pedals) > std::fabs(stickV) ? pedals : stickV;
    SetAxisSource("Horizontal", c->source, c->leftX);
    SetAxisSource("Vertical", c->source, vertical);
    if (c->leftX != 0.0f || vertical != 0.0f) cursorActive_ = false;  // driving, not pointing
    // The right stick is looked at last, so pointing wins over driving when both sticks are
    // pushed. The value is kept for UpdateCursor, which moves the pointer every frame, since a
    // stick held still sends no events.
    stickRight_ = Vec2(c->rightX, -c->rightY);
    if (stickRight_ != Vec2(0.0f)) cursorActive_ = true;
}

// Gives an SDL finger id a small number that it keeps while it is down, or returns -1 for an
// unknown finger when create is false. With 1 and 3 in use a new finger gets 2.
int SdlInputBackend::FingerSlot(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest free number from 1 (0 is the mouse).
    int slot = 1;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (const auto& [fid, s] : fingers_)
            if (s == slot) taken = true;
        if (!taken) break;
    }
    fingers_[id] = slot;
    return slot;
}

SdlInputBackend::Pending SdlInputBackend::Action(Pending::Kind kind) {
    Pending p;
    p.kind = kind;
    return p;
}

void SdlInputBackend::HandleEvent(const SDL_Event& e) {
    auto pointerAction = [&](Pending::Kind kind, int pointer, Vec2 pos) {
        Pending p;
        p.kind = kind;
        p.pointer = pointer;
        p.position = pos;
        pending_.push_back(p);
    };
    auto event = [&](InputEvent ev) {
        Pending p;
        p.event = std::move(ev);
        pending_.push_back(std::move(p));
    };
    // Refreshes the window size that ToScreen scales by, from the window the event came from; an
    // unknown window leaves the last size.
    auto noteWindow = [&](Uint32 windowId) {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId))
            SDL_GetWindowSize(w, &windowW_, &windowH_);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Repeats carry no new key state, so none of them reaches Hold.
            if (e.key.repeat) {
                // Held Backspace keeps deleting, as in any text box.
                const auto& typing = InputListeners::Installed().typing;
                if (down && e.key.keysym.sym == SDLK_BACKSPACE && typing && typing())
                    pending_.push_back(Action(Pending::Kind::Backspace));
                return;
            }
            const KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // Only the keyboard's arrows tilt; the D-pad reaches the same keys through Hold
            // without passing here.
            if (k == KeyCode::LeftArrow) tiltLeft_ = down;
            if (k == KeyCode::RightArrow) tiltRight_ = down;
            if (down && k == KeyCode::Backspace)
                pending_.push_back(Action(Pending::Kind::Backspace));
            if (down && (k == KeyCode::Return || k == KeyCode::KeypadEnter))
                pending_.push_back(Action(Pending::Kind::Enter));
            if (down && k == KeyCode::F1) helpToggle_ = true;
            Hold(k, "keys", down);
            return;
        }
        case SDL_TEXTINPUT: {
            Pending p;
            p.kind = Pending::Kind::Text;
            p.text = e.text.text;
            pending_.push_back(std::move(p));
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger, reported as a touch
            noteWindow(e.motion.windowID);
            pointer_ = ToScreen(float(e.motion.x), float(e.motion.y));
            InputEvent move;
            move.kind = InputEvent::Kind::PointerMove;
            move.position = pointer_;
            event(move);
            if (mouseDown_) event(TouchEvent(InputEvent::Kind::TouchMoved, kMouse, pointer_));
            pointerAction(Pending::Kind::PointerMove, kMouse, pointer_);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            noteWindow(e.button.windowID);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            pointer_ = ToScreen(float(e.button.x), float(e.button.y));
            KeyCode k = KeyCode::None;
            if (e.button.button == SDL_BUTTON_LEFT) k = KeyCode::Mouse0;
            if (e.button.button == SDL_BUTTON_RIGHT) k = KeyCode::Mouse1;
            if (e.button.button == SDL_BUTTON_MIDDLE) k = KeyCode::Mouse2;
            if (k == KeyCode::Mouse0) {
                // After FocusLost mouseDown_ is already false, so a late release of the button
                // also stops here and ends no touch twice.
                if (down == mouseDown_) return;  // a stray repeat of the same state
                mouseDown_ = down;
                InputEvent move;
                move.kind = InputEvent::Kind::PointerMove;
                move.position = pointer_;
                event(move);
                // The touch first: it carries the primary button with it when touches drive
                // the pointer, and the key event that follows then changes nothing.
                event(TouchEvent(down ? InputEvent::Kind::TouchBegan : InputEvent::Kind::TouchEnded,
                                 kMouse, pointer_));
                pointerAction(down ? Pending::Kind::PointerDown : Pending::Kind::PointerUp, kMouse,
                              pointer_);
            }
            // Right and middle buttons are keys only, with no touch or UI action; any other button
            // is None and dropped.
            Hold(k, "mouse", down);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, reported as such
            const Vec2 pos = FingerToScreen(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                if (const auto& seen = InputListeners::Installed().touchSeen) seen();
                const int slot = FingerSlot(e.tfinger.fingerId, true);
                event(TouchEvent(InputEvent::Kind::TouchBegan, slot, pos));
                pointerAction(Pending::Kind::PointerDown, slot, pos);
            } else if (e.type == SDL_FINGERMOTION) {
                const int slot = FingerSlot(e.tfinger.fingerId, false);
                // A finger whose slot FocusLost cleared is ignored until it touches again.
                if (slot < 0) return;
                event(TouchEvent(InputEvent::Kind::TouchMoved, slot, pos));
                pointerAction(Pending::Kind::PointerMove, slot, pos);
            } else {
                const int slot = FingerSlot(e.tfinger.fingerId, false);
                if (slot < 0) return;
                // Freed at once, so the next finger down can take the number; the ended event
                // queued below still comes before that finger's began event.
                fingers_.erase(e.tfinger.fingerId);
                event(TouchEvent(InputEvent::Kind::TouchEnded, slot, pos));
                pointerAction(Pending::Kind::PointerUp, slot, pos);
            }
            return;
        }
        // The added event carries a device index, the removed event an instance id.
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ControllerButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: ControllerAxis(e.caxis); return;
        case SDL_CONTROLLERSENSORUPDATE: {
            if (e.csensor.sensor != SDL_SENSOR_ACCEL) return;
            sensorSeen_ = true;
            // SDL: m/s^2 along the controller's right, up and towards-the-player axes, of the
            // force holding it up. The game reads gravity in g along a phone's axes (right, top,
            // out of the screen): flat on a table that is (0, 0, -1).
            InputEvent a;
            a.kind = InputEvent::Kind::Acceleration;
            // With the right side 30 degrees down, data of about (-4.9, 8.5, 0) becomes (0.5, 0,
            // -0.87): x is positive to the right, as in UpdateTilt.
            a.acceleration =
                Vec3(-e.csensor.data[0], e.csensor.data[2], -e.csensor.data[1]) / kGravity;
            event(a);
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                windowW_ = e.window.data1;
                windowH_ = e.window.data2;
            }
            return;
        default: return;
    }
}

// While another window has the focus, releases may never arrive here, so held input is let go now.
// The changes are queued and reach the model and the UI at the next Poll.
void SdlInputBackend::FocusLost() {
    for (auto& [axis, sources] : axisSources_) {
        sources.clear();
        if (reportedAxes_[axis] != 0.0f) {
            reportedAxes_[axis] = 0.0f;
            Pending p;
            p.event = AxisEvent(axis, 0.0f);
            pending_.push_back(std::move(p));
        }
    }
    for (const auto& [fid, slot] : fingers_) {
        Pending p;
        p.event = TouchEvent(InputEvent::Kind::TouchCanceled, slot, {});
        pending_.push_back(std::move(p));
    }
    fingers_.clear();
    if (mouseDown_) {
        Pending p;
        p.event = TouchEvent(InputEvent::Kind::TouchCanceled, kMouse, pointer_);
        pending_.push_back(std::move(p));
        mouseDown_ = false;
    }
    // Keys after the touches: the mouse's touch carries the primary button with it.
    for (auto& [k, holders] : holders_) {
        // Keys held earlier stay in the map with an empty set; they are up already.
        if (holders.empty()) continue;
        holders.clear();
        Pending p;
        p.event = KeyEvent(k, false);
        pending_.push_back(std::move(p));
    }
    cursorDown_ = false;
    // One cancel covers all pointers, so the UI gets no PointerUp for the cursor or the fingers.
    Pending cancel;
    cancel.kind = Pending::Kind::PointerCancel;
    pending_.push_back(cancel);
    tiltLeft_ = tiltRight_ = false;
    stickRight_ = Vec2(0.0f);
}

// Passes one queued action to the UI's listener; with none installed it is dropped, not kept.
void SdlInputBackend::RouteUi(const Pending& p) {
    const auto& tell = InputListeners::Installed().pointer;
    if (!tell || p.kind == Pending::Kind::Event) return;
    PointerAction a;
    a.pointer = p.pointer;
    a.position = p.position;
    switch (p.kind) {
        case Pending::Kind::Event: return;
        case Pending::Kind::PointerDown: a.kind = PointerAction::Kind::Down; break;
        case Pending::Kind::PointerUp: a.kind = PointerAction::Kind::Up; break;
        case Pending::Kind::PointerMove: a.kind = PointerAction::Kind::Move; break;
        case Pending::Kind::PointerCancel: a.kind = PointerAction::Kind::Cancel; break;
        case Pending::Kind::Text:
            a.kind = PointerAction::Kind::Text;
            a.text = p.text;
            break;
        case Pending::Kind::Backspace: a.kind = PointerAction::Kind::Backspace; break;
        case Pending::Kind::Enter: a.kind = PointerAction::Kind::Enter; break;
    }
    tell(a);
}

// Stands in for a motion sensor: tilt_ slides towards the held arrow's side and back to 0, and
// both arrows together cancel out.
void SdlInputBackend::UpdateTilt(float dt, std::vector<InputEvent>& out) {
    if (hasMotionSensor()) return;
    const float target = (tiltRight_ ? kTiltMax : 0.0f) - (tiltLeft_ ? kTiltMax : 0.0f);
    const float before = tilt_;
    if (tilt_ < target) tilt_ = std::min(target, tilt_ + kTiltPerSecond * dt);
    else if (tilt_ > target) tilt_ = std::max(target, tilt_ - kTiltPerSecond * dt);
    // The first call reports even if nothing moved, so the model gets a gravity vector before any
    // arrow is pressed.
    if (tiltReported_ && tilt_ == before) return;
    tiltReported_ = true;
    InputEvent a;
    a.kind = InputEvent::Kind::Acceleration;
    // z is chosen to make the vector 1 g long: a tilt of 0.6 gives -0.8. The max keeps a negative
    // number out of the square root.
    a.acceleration = Vec3(tilt_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - tilt_ * tilt_)));
    out.push_back(a);
}

void SdlInputBackend::UpdateCursor(float dt) {
    if (stickRight_ == Vec2(0.0f) || dt <= 0.0f) return;
    pointer_ += stickRight_ * (kCursorSpeed * dt);
    pointer_.x = std::clamp(pointer_.x, 0.0f, float(width_ - 1));
    pointer_.y = std::clamp(pointer_.y, 0.0f, float(height_ - 1));
    InputEvent move;
    move.kind = InputEvent::Kind::PointerMove;
    move.position = pointer_;
    Pending p;
    p.event = move;
    pending_.push_back(p);
    if (cursorDown_ || mouseDown_) {
        Pending t;
        t.event = TouchEvent(InputEvent::Kind::TouchMoved, kMouse, pointer_);
        pending_.push_back(t);
    }
    Pending ui;
    ui.kind = Pending::Kind::PointerMove;
    ui.pointer = kCursor;
    ui.position = pointer_;
    pending_.push_back(ui);
    // The system cursor follows, so what the player sees is where the game points.
    if (SDL_Window* w = SDL_GetMouseFocus()) {
        const float sx = windowW_ > 0 ? float(windowW_) / float(width_) : 1.0f;
        const float sy = windowH_ > 0 ? float(windowH_) / float(height_) : 1.0f;
        // Undoes ToScreen: with an 800x600 window on a 1600x1200 drawable, (200, 1100) goes back
        // to (100, 50).
        SDL_WarpMouseInWindow(w, int(pointer_.x * sx), int((float(height_) - pointer_.y) * sy));
    }
}

// The order matters: the cursor's moves are queued first so that they go out this frame, the
// on-screen controls are read after the UI has heard the pointers, and their axis changes are
// collected at the end. The time step is capped at 0.1 s, so a half-second stall moves cursor and
// tilt by only a tenth of a second's worth.
void SdlInputBackend::Poll(std::vector<InputEvent>& out) {
    // The frame's real time (the model polls in the input phase, after the engine set it).
    const float dt = std::clamp(Time::unscaledDeltaTime(), 0.0f, 0.1f);
    UpdateCursor(dt);
    // Show or hide the on-screen controls first, so a finger that just landed can press them.
    const InputListeners& listeners = InputListeners::Installed();
    if (listeners.beforePointers) listeners.beforePointers();

    // Taken out whole because a listener called from the loop may queue more, which must not grow
    // the vector being walked. The clear() gives the moved-from vector a known state.
    std::vector<Pending> batch = std::move(pending_);
    pending_.clear();
    for (Pending& p : batch) {
        if (p.kind == Pending::Kind::Event) out.push_back(std::move(p.event));
        else RouteUi(p);
    }

    const ScreenControls touch =
        listeners.screenControls ? listeners.screenControls() : ScreenControls{};
    // Released steering gives 0, which removes the "touch" source and lets a controller's value
    // through.
    SetAxisSource("Horizontal", "touch", touch.steer);
    SetAxisSource("Vertical", "touch", touch.pedal);
    SetAxisSource("Nitro", "touch", touch.nitro ? 1.0f : 0.0f);
    UpdateTilt(dt, out);
    if (helpToggle_) {
        helpToggle_ = false;
        if (listeners.helpKey) listeners.helpKey();
    }
    // Axis changes from the touch controls go out in this same frame.
    for (Pending& p : pending_)
        if (p.kind == Pending::Kind::Event) out.push_back(std::move(p.event));
    // The events were moved out and must not be sent twice; UI actions queued while the listeners
    // ran stay for the next Poll.
    std::erase_if(pending_, [](const Pending& p) { return p.kind == Pending::Kind::Event; });
}

}  // namespace engine
