#pragma once
// Input from the window's SDL event queue: keyboard, game controllers (through SDL's controller
// mapping), the mouse as the pointer and as a single touch, real touches, and tilt from a
// controller's motion sensor. The window loop hands every event to HandleEvent; the events are
// reported to the input model on the next Poll (the model does the per-frame edges), and the
// same Poll hands the mouse, fingers and typing to the UI through the installed listeners
// (InputListeners.h), so button handlers run inside the frame like every other game callback.
//
// What each device reports, raw (the game's action table, kit/GameActions.cpp, gives the keys
// and buttons their meaning):
//   keys          the keyboard; a pad's A, B, X, Y, Back, Start as PadA ... PadStart and its
//                 d-pad as the arrow keys; a phone's back key as Escape
//   "Horizontal"  left stick X, on-screen Left/Right or the wheel (the arrows/A-D are the
//                 model's own)
//   "Vertical"    left stick Y, right trigger (+) and left trigger (-), on-screen Gas/Brake
//   "Nitro"       the on-screen NOS button (axis 0/1)
//   acceleration  a controller's accelerometer; without one the Left/Right arrows tilt it
// The right stick moves the pointer and controller A clicks with it, so menus work from the
// sofa. F1 tells the help-key listener (the app shows its keyboard help).
#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/input/InputBackend.h"

namespace engine {

class SdlInputBackend : public InputBackend {
public:
    // Starts SDL's game-controller subsystem (when it can) and opens the controllers already
    // plugged in; tests feeding synthetic events pass false and touch no device. Typing is
    // turned on when a video subsystem is there.
    explicit SdlInputBackend(bool openDevices = true);
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // The backend installed last that is still alive, or none.
    static SdlInputBackend* Current();

    // Every event of the window's queue goes through here.
    void HandleEvent(const SDL_Event& e);
    // The drawable size in pixels (for flipping y and for HiDPI windows whose events count
    // in window points). Defaults to 1280 x 720.
    void SetDrawableSize(int width, int height);
    // The window lost focus: every held key, button and finger is let go.
    void FocusLost();

    void Poll(std::vector<InputEvent>& out) override;

    // --- tuning and state, for tests and the help screen ------------------------------------
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kTiltPerSecond = 1.5f;   // emulated tilt, g per second of arrow key
    static constexpr float kTiltMax = 0.5f;         // g
    static constexpr float kCursorSpeed = 1100.0f;  // pixels per second at full right stick
    size_t controllerCount() const { return controllers_.size(); }
    bool hasMotionSensor() const;
    Vec2 pointerPosition() const { return pointer_; }

private:
    struct Controller;
    struct Pending {
        enum class Kind {
            Event,
            PointerDown,
            PointerUp,
            PointerMove,
            PointerCancel,
            Text,
            Backspace,
            Enter
        };
        Kind kind = Kind::Event;
        InputEvent event;
        int pointer = 0;  // 0 the mouse, 1.. fingers, -1 the controller cursor
        Vec2 position{0, 0};
        std::string text;
    };

    static Pending Action(Pending::Kind kind);
    Vec2 ToScreen(float windowX, float windowY) const;
    Vec2 FingerToScreen(float nx, float ny) const;
    // A key held by one source (the keyboard, the mouse, a pad, the touch controls).
    void Hold(KeyCode key, const std::string& source, bool down);
    void SetAxisSource(const std::string& axis, const std::string& source, float value);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);
    // The open controller with this id, or a new record for one known only by its events.
    Controller& ControllerFor(SDL_JoystickID id);
    void ControllerButton(const SDL_ControllerButtonEvent& e, bool down);
    void ControllerAxis(const SDL_ControllerAxisEvent& e);
    int FingerSlot(SDL_FingerID id, bool create);
    void UpdateTilt(float dt, std::vector<InputEvent>& out);
    void UpdateCursor(float dt);
    void RouteUi(const Pending& p);

    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::map<std::string, std::map<std::string, float>> axisSources_;  // axis -> source -> value
    std::map<std::string, float> reportedAxes_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<KeyCode, std::set<std::string>> holders_;
    int width_ = 1280, height_ = 720;
    int windowW_ = 0, windowH_ = 0;  // window size in points, when known
    Vec2 pointer_{0, 0};
    bool mouseDown_ = false;
    bool ownsSubsystem_ = false;
    bool textInput_ = false;
    // Emulated tilt from the arrow keys.
    bool tiltLeft_ = false, tiltRight_ = false;
    float tilt_ = 0.0f;
    bool tiltReported_ = false;
    bool sensorSeen_ = false;  // a motion sensor reported: no emulated tilt from then on
    // The controller's cursor.
    Vec2 stickRight_{0, 0};
    bool cursorDown_ = false;
    bool cursorActive_ = false;  // the right stick moved last: A clicks
    bool helpToggle_ = false;
};

// The game's name for an SDL key (None for keys the game does not use). Exposed for tests.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
