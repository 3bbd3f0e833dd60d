// The SDL input backend fed with synthetic SDL events: what the game then reads from the input
// model (keys, the back key, pointer, touches, the driving axes, tilt), and what reaches the UI
// (clicks, typing into the focused field, the on-screen driving controls, the F1 help).
#include "platform/input/SdlInputBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/HelpOverlay.h"
#include "kit/GameActions.h"
#include "kit/TouchControls.h"
#include "platform/input/Input.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInputRouter.h"

using namespace engine;
using app::HelpOverlay;
using Kestrix::HoldButton;
using Kestrix::SteeringWheelControl;
using Kestrix::TouchControls;

namespace {

// Feeds hand-made SDL events to the SDL input backend and checks what the input model, the action
// table and the UI report afterwards. The free helpers zero an SDL_Event and fill in the fields a
// test needs; Send hands it straight to the backend, past SDL's own queue, and Frame ticks the
// engine by a sixtieth of a second. Tests send first, tick next and assert last, because queued
// input becomes visible in the tick. The touch controls and the steering mode are static state
// that outlives a test, so the fixture resets them before and after.
SDL_Event Key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// Coordinates are window points with y counted down from the top, as SDL reports them. A which of
// 0 is an ordinary mouse; SDL_TOUCH_MOUSEID would mark an event SDL made from a finger.
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event MouseButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Finger positions are fractions of the window, counted from the top left. On the 1280 x 720
// screen of these tests (0.5, 0.25) is pixel (640, 180), which the game reads as (640, 540) once y
// is flipped.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The value is SDL's raw 16-bit reading: sticks use -32768 to 32767, triggers 0 to 32767. No event
// announces the pad first, so these tests also rely on the backend taking axis events from an id
// it has not met.
SDL_Event PadAxis(Uint8 axis, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
SDL_Event PadButton(Uint8 button, bool down, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // snprintf cuts a string that does not fit the event's fixed array and still terminates it. A
    // cut could fall inside a UTF-8 character, so pass short pieces.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

// The engine, the scene and the backend are new for each test. Input, the UI router and the touch
// controls are reached through static calls, so whatever a test changes there has to be put back
// by the fixture.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What the app wires up when it opens its window.
        ui::UiInputRouter::Install();
        HelpOverlay::Listen();
        TouchControls::Listen();
        // Empties the action table before the game's own is installed, so bindings set by another
        // test in the same process do not carry over.
        Input::SetActions({});
        Kestrix::actions::Install();  // the game's table
        TouchControls::ResetForTests();
        BikePhysicsController::mobileSteering = MobileSteering::TouchButtons;
        ui::Canvas::SetScreenSize({1280, 720});
        Input::Attach(engine);
        auto owned = std::make_unique<SdlInputBackend>(false);
        // The plain pointer is taken before the move, since SetBackend takes ownership. It is
        // valid until TearDown replaces the backend.
        sdl = owned.get();
        Input::SetBackend(std::move(owned));
        // Same size as the canvas above, so drawable pixels and canvas units are the same numbers.
        // With no window size sent, a mouse point also counts as one pixel.
        sdl->SetDrawableSize(1280, 720);
    }
    void TearDown() override {
        // Takes the backend out while the fixture's engine still exists. sdl must not be used
        // after this.
        Input::SetBackend(nullptr);
        TouchControls::ResetForTests();
        BikePhysicsController::mobileSteering = MobileSteering::TouchButtons;
    }
    void Send(const SDL_Event& e) { sdl->HandleEvent(e); }
    void Frame() { engine.Tick(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The root stretches over the whole screen, so an anchor on a child is a fraction of 1280 x
    // 720: {0.5, 0.5} is (640, 360), the point the click tests aim at.
    SceneObject& Canvas() {
        SceneObject& c = scene.CreateObject("Canvas");
        c.AddComponent<ui::RectTransform>().Stretch();
        c.AddComponent<ui::Canvas>();
        return c;
    }
    static SceneObject& Element(SceneObject& parent, const char* name, Vec2 anchor, Vec2 size) {
        SceneObject& o = parent.CreateChild(name);
        o.AddComponent<ui::RectTransform>().Pin(anchor, size);
        return o;
    }

    Engine engine;
    // Initialised from engine, so it has to stay declared after it; members are built in
    // declaration order.
    Scene& scene = engine.CreateEmptyScene("Input");
    SdlInputBackend* sdl = nullptr;
};

// Checks both ends of each key range, since a mapping done by offset would go wrong there first.
// The platform's back key shares Escape with the keyboard, and a key the game has no name for
// gives None.
TEST(SdlKeyNames, KeysMapToTheGamesNames) {
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_7, KeyCode::Keypad7},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (auto [sdlKey, key] : cases) EXPECT_EQ(KeyFromSdl(sdlKey), key) << SDL_GetKeyName(sdlKey);
}

TEST_F(SdlInputTest, AKeyIsDownForOneFrameHeldWhileDownAndRepeatsChangeNothing) {
    Send(Key(SDLK_w, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    // The system repeats key-down events while a key is held. Taking one as a new press would make
    // GetKeyDown true again in the middle of a hold.
    Send(Key(SDLK_w, true, /*repeat=*/true));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
    Send(Key(SDLK_w, false));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// Both events arrive before a single tick. A backend that kept just the latest state would lose
// the press, so the release has to wait: the first frame shows down, the second shows up.
TEST_F(SdlInputTest, ATapBetweenTwoFramesIsStillSeenAsDownThenUp) {
    Send(Key(SDLK_ESCAPE, true));
    Send(Key(SDLK_ESCAPE, false));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(SdlInputTest, TheMouseIsThePointerFireOneAndASingleTouch) {
    Send(MouseMove(100, 20));
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 700, 0));  // y counted from the bottom
    // A mouse that moves with no button held is a pointer, not a touch.
    EXPECT_EQ(Input::touchCount(), 0);

    Send(MouseButton(200, 100, true));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 620));

    Send(MouseMove(260, 100));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The move since the last frame: 260 - 200 = 60 across, and nothing in y.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(60, 0));

    Send(MouseButton(260, 100, false));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A finished touch stays listed for one frame so that the game can see its Ended phase; the
    // next frame drops it.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(SdlInputTest, PointsFollowAHighResolutionDrawable) {
    // A window of 640 x 360 points on a 1280 x 720 drawable: every point is two pixels.
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 640;
    resize.window.data2 = 360;
    // Only the window size changes here. The drawable keeps the 1280 x 720 from SetUp, which gives
    // a scale of 1280 / 640 = 2.
    Send(resize);
    Send(MouseMove(320, 90));
    Frame();
    // Scaled first, then flipped: (320, 90) points is pixel (640, 180), and 720 - 180 = 540.
    EXPECT_EQ(Input::mousePosition(), Vec3(640, 540, 0));
}

TEST_F(SdlInputTest, FingersAreTouchesAndTheirMouseEchoesAreIgnored) {
    Send(Finger(SDL_FINGERDOWN, 41, 0.5f, 0.25f));
    Send(MouseButton(640, 180, true, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // SDL's echo
    // If the echo above counted as a touch of its own, the next frame would list three touches
    // instead of two.
    Send(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(640, 540));
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(320, 360));
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    EXPECT_TRUE(TouchControls::touchSeen());
    Send(Finger(SDL_FINGERUP, 41, 0.5f, 0.25f));
    // Two frames are needed: the first reports finger 41 as ended, the second removes it. Finger
    // 42 then moves down to index 0, so an index does not identify a finger over time; fingerId
    // does.
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(320, 360));
    // Only one press of the primary button: the finger's, not its mouse echo as well.
    EXPECT_FALSE(Input::GetKey(KeyCode::Mouse0));
}

TEST_F(SdlInputTest, TheControllerDrivesThroughTheSameAxesAsTheKeyboard) {
    struct Case {
        Uint8 axis;
        Sint16 value;
        const char* name;
        float expect;
    };
    // The 16-bit range is lopsided: -32768 / 32767 is about -1.00003, which the tolerance below
    // allows for. 3000 is about 0.09 of full travel.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0.0f},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTY, -32767, "Vertical", 1.0f},  // stick up is throttle
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Vertical", 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Vertical", -1.0f},
    };
    for (const Case& c : cases) {
        // An axis keeps its last value until another event changes it. Without this reset the
        // right trigger would still be at full in the left trigger's case, and the two pull
        // Vertical in opposite directions.
        for (Uint8 a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) Send(PadAxis(a, 0));
        Send(PadAxis(c.axis, c.value));
        Frame();
        EXPECT_NEAR(Input::GetAxisRaw(c.name), c.expect, 1e-3f) << c.name << " " << c.value;
    }
    // The last case leaves the left trigger fully pressed, so this also shows that a centred pad
    // gives exactly zero.
    for (Uint8 a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) Send(PadAxis(a, 0));
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

// The pad reports its buttons as they are; the game's action table makes Back, Nitro and
// Handbrake of them and of their keyboard twins.
TEST_F(SdlInputTest, ControllerButtonsAreRawKeysTheActionTableBinds) {
    struct Case {
        Uint8 button;
        KeyCode key;
        const char* action;  // null: no action of the game's table
    };
    // Two buttons share Back, and the D-pad reports the keyboard's arrow key rather than a pad key
    // of its own.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::PadBack, "Back"},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart, "Back"},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::PadX, "Nitro"},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::PadB, "Handbrake"},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::PadA, nullptr},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::PadY, nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow, nullptr},
    };
    for (const Case& c : cases) {
        Send(PadButton(c.button, true));
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyName(c.key);
        if (c.action) EXPECT_TRUE(Input::GetButtonDown(c.action)) << c.action;
        // Each button is let go before the next is pressed. Start would otherwise find Back
        // already held by the row before it, and GetButtonDown would stay false.
        Send(PadButton(c.button, false));
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << KeyName(c.key);
        if (c.action) EXPECT_TRUE(Input::GetButtonUp(c.action)) << c.action;
    }
    // Keyboard and pad press one action: the pad let go leaves the key's press standing.
    Send(Key(SDLK_LSHIFT, true));
    Send(Key(SDLK_SPACE, true));
    Send(Key(SDLK_ESCAPE, true));
    Frame();
    EXPECT_TRUE(Input::GetButton("Nitro"));
    EXPECT_TRUE(Input::GetButton("Handbrake"));
    EXPECT_TRUE(Input::GetButtonDown("Back"));
    Send(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Nitro"));  // already pressed: no second press
    Send(PadButton(SDL_CONTROLLER_BUTTON_X, false));
    Frame();
    EXPECT_TRUE(Input::GetButton("Nitro"));
    Send(Key(SDLK_LSHIFT, false));
    Frame();
    EXPECT_FALSE(Input::GetButton("Nitro"));
    // A button action can be read as an axis too; with nothing holding it, it gives 0.
    EXPECT_EQ(Input::GetAxisRaw("Nitro"), 0.0f);
}

TEST_F(SdlInputTest, TheDrivingActionsReadFromTheFirstFrame) {
    // Must exist before the first tick to catch what that tick and the reads log. Unpressed
    // actions have to read as zero or false without a line containing INPUT:.
    LogCapture cap;
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Nitro"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Handbrake"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Back"));
    EXPECT_FALSE(cap.Contains("INPUT:"));
}

TEST_F(SdlInputTest, ArrowsTiltTheDeviceWithoutAMotionSensor) {
    Frame();
    EXPECT_NEAR(Input::acceleration().z, -1.0f, 1e-5f);  // lying flat
    Send(Key(SDLK_RIGHT, true));
    // One second of frames, enough for the eased tilt to reach its limit.
    Frames(60);
    EXPECT_NEAR(Input::acceleration().x, SdlInputBackend::kTiltMax, 1e-4f);
    // The reading keeps unit length: as x grows the other components shrink, so the tilt changes
    // its direction and not its strength.
    EXPECT_NEAR(glm::length(Input::acceleration()), 1.0f, 1e-4f);
    Send(Key(SDLK_RIGHT, false));
    Send(Key(SDLK_LEFT, true));
    // A sixth of a second is too short to swing from one limit to the other, so x must lie
    // strictly between them.
    Frames(10);
    const float partWay = Input::acceleration().x;
    EXPECT_LT(partWay, SdlInputBackend::kTiltMax);
    EXPECT_GT(partWay, -SdlInputBackend::kTiltMax);  // it eases, it does not jump
    Frames(60);
    EXPECT_NEAR(Input::acceleration().x, -SdlInputBackend::kTiltMax, 1e-4f);
}

TEST_F(SdlInputTest, AControllersAccelerometerIsTheTilt) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.which = 3;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    // Held flat, rolled right by 30 degrees: the supporting force leans left in its frame.
    e.csensor.data[0] = -9.80665f * 0.5f;
    // SDL gives metres per second squared, with y pointing up out of a pad lying flat. The factors
    // are the sine and cosine of 30 degrees.
    e.csensor.data[1] = 9.80665f * 0.8660254f;
    e.csensor.data[2] = 0.0f;
    Send(e);
    Frame();
    // Divided by 9.80665 and turned round from support to gravity: data[0] of -0.5 g becomes x =
    // 0.5, and data[1] of 0.866 g becomes z = -0.866.
    EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-4f);
    EXPECT_NEAR(Input::acceleration().z, -0.8660254f, 1e-4f);
    // The arrows no longer tilt once a real sensor reports.
    Send(Key(SDLK_LEFT, true));
    // Half a second with the arrow held would have moved x visibly if the keys still fed the tilt.
    Frames(30);
    EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-4f);
}

TEST_F(SdlInputTest, AClickPressesTheButtonUnderThePointerOnce) {
    SceneObject& canvas = Canvas();
    SceneObject& obj = Element(canvas, "Button", {0.5f, 0.5f}, {200, 80});
    obj.AddComponent<ui::Image>();
    int clicks = 0;
    obj.AddComponent<ui::Button>().onClick.AddListener([&] { ++clicks; });
    Send(MouseMove(640, 360));
    Send(MouseButton(640, 360, true));
    EXPECT_EQ(clicks, 0);  // nothing happens outside the frame
    // Released 5 points right and 2 down of the press, still over the 200 x 80 button. A click
    // needs both ends on the same button, not on the same spot.
    Send(MouseButton(645, 362, false));
    Frame();
    EXPECT_EQ(clicks, 1);
    Send(MouseButton(10, 10, true));  // pressed elsewhere, released over it: no click
    Send(MouseButton(640, 360, false));
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlInputTest, TypingGoesToTheFocusedFieldOnly) {
    SceneObject& canvas = Canvas();
    SceneObject& obj = Element(canvas, "Name", {0.5f, 0.5f}, {300, 60});
    obj.AddComponent<ui::Image>();
    auto& field = obj.AddComponent<ui::InputField>();
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    // No field has the focus, so this text is dropped and not kept for later; the final text below
    // does not contain it.
    Send(Text("ignored"));
    Frame();
    EXPECT_EQ(field.text(), "");

    Send(MouseButton(640, 360, true));
    Send(MouseButton(640, 360, false));
    Frame();
    ASSERT_TRUE(field.isFocused());
    // The text and the backspace arrive in one frame and must be applied in the order sent: Zoëy,
    // then y removed. Handling keys before text would leave all of Zoëy.
    Send(Text("Zo"));
    Send(Text("\xC3\xAB"));  // ë
    Send(Text("y"));
    Send(Key(SDLK_BACKSPACE, true));
    Send(Key(SDLK_BACKSPACE, false));
    Frame();
    EXPECT_EQ(field.text(), "Zo\xC3\xAB");
    // Return ends the edit: the field gives up the focus and onEndEdit passes on the finished
    // text.
    Send(Key(SDLK_RETURN, true));
    Send(Key(SDLK_RETURN, false));
    Frame();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, "Zo\xC3\xAB");
}

// An empty component to request the touch controls with. They follow its enabled state, which is
// what the pedals test switches off.
struct Driver : Component {};

// Screen pixels of a touch-control element's centre, as SDL's normalised finger position.
Vec2 FingerAt(const char* path) {
    SceneObject* o = Engine::Current().Find(path);
    EXPECT_NE(o, nullptr) << path;
    // EXPECT_NE records the failure but does not stop the function, so the null has to be caught
    // before it is used.
    if (!o) return {0, 0};
    // canvasRect counts y from the bottom and SDL from the top, hence the flip below: a centre of
    // (1152, 144) becomes (0.9, 0.8). The element has to exist already, so tick a frame after the
    // request first.
    const Vec2 c = o->GetComponent<ui::RectTransform>()->canvasRect().center();
    return {c.x / 1280.0f, 1.0f - c.y / 720.0f};
}

TEST_F(SdlInputTest, OnScreenPedalsAndArrowsDriveTheSameAxes) {
    Driver& driver = scene.CreateObject("Player").AddComponent<Driver>();
    TouchControls::Request(driver);
    Frame();
    EXPECT_EQ(TouchControls::canvas(), nullptr);  // no touch seen yet: nothing on screen

    // A tap anywhere is enough to show that this is a touch device. It takes two frames, one for
    // the press and one for the held-back release.
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    Frames(2);
    ASSERT_NE(TouchControls::canvas(), nullptr);
    EXPECT_TRUE(TouchControls::canvas()->activeSelf());

    const Vec2 g = FingerAt("TouchControls/Gas"), l = FingerAt("TouchControls/Steer/Left");
    Send(Finger(SDL_FINGERDOWN, 2, g.x, g.y));
    Send(Finger(SDL_FINGERDOWN, 3, l.x, l.y));
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Lifting the gas finger must not disturb the steering finger; each control follows its own
    // touch.
    Send(Finger(SDL_FINGERUP, 2, g.x, g.y));
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    const Vec2 n = FingerAt("TouchControls/Nitro");
    Send(Finger(SDL_FINGERDOWN, 4, n.x, n.y));
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Nitro"), 1.0f);

    // The driver stops driving: the controls go and let go.
    driver.setEnabled(false);
    // Fingers 3 and 4 are still down at this point. The axes have to return to zero because the
    // controls are hidden, not because a release arrives.
    Frame();
    EXPECT_FALSE(TouchControls::canvas()->activeSelf());
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Nitro"), 0.0f);
}

TEST_F(SdlInputTest, TheOnScreenWheelSteersByDraggingRoundItsCentre) {
    BikePhysicsController::mobileSteering = MobileSteering::SteeringWheel;
    // Shows the controls without a touch first, since this test uses the mouse alone.
    TouchControls::forceVisible = true;
    Driver& driver = scene.CreateObject("Player").AddComponent<Driver>();
    TouchControls::Request(driver);
    Frame();
    ASSERT_NE(TouchControls::canvas(), nullptr);
    // The arrow buttons exist in wheel mode too, but are switched off.
    EXPECT_FALSE(engine.Find("TouchControls/Steer")->activeSelf());
    const Vec2 c = FingerAt("TouchControls/Wheel");
    // Grab the top of the wheel and pull it round clockwise (to the right).
    const float r = 0.1f;
    // FingerAt gives fractions, so they are scaled back to pixels. The grab point is 0.1 x 720 =
    // 72 pixels above the centre, and up is minus in SDL's y.
    Send(MouseButton(int(c.x * 1280), int(c.y * 720 - r * 720), true));
    Frame();
    // 72 x 0.7071 is about 51 pixels right of and above the centre: the same radius, an eighth of
    // a turn clockwise.
    Send(MouseMove(int(c.x * 1280 + r * 720 * 0.7071f), int(c.y * 720 - r * 720 * 0.7071f)));
    Frame();
    EXPECT_GT(Input::GetAxisRaw("Horizontal"), 0.3f);
    Send(MouseButton(int(c.x * 1280 + r * 720 * 0.7071f), int(c.y * 720 - r * 720 * 0.7071f),
                     false));
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);  // it springs back
}

TEST_F(SdlInputTest, F1TogglesTheHelpWhichTakesNoClicks) {
    SceneObject& canvas = Canvas();
    SceneObject& obj = Element(canvas, "Button", {0.5f, 0.5f}, {200, 80});
    obj.AddComponent<ui::Image>();
    int clicks = 0;
    obj.AddComponent<ui::Button>().onClick.AddListener([&] { ++clicks; });
    // The toggle comes from the key going down. The closing press further on has no release sent
    // before its check.
    Send(Key(SDLK_F1, true));
    Send(Key(SDLK_F1, false));
    Frame();
    EXPECT_TRUE(HelpOverlay::shown());
    ASSERT_NE(HelpOverlay::canvas(), nullptr);
    EXPECT_NE(engine.Find("HelpOverlay/Sheet/Keyboard4"), nullptr);
    // The help is on screen over the button, yet the click must pass through it and be counted.
    Send(MouseButton(640, 360, true));
    Send(MouseButton(640, 360, false));
    Frame();
    EXPECT_EQ(clicks, 1);
    Send(Key(SDLK_F1, true));
    Frame();
    EXPECT_FALSE(HelpOverlay::shown());
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
    Send(Key(SDLK_UP, true));
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Send(MouseButton(100, 100, true));
    Frame();
    // These stop the test if nothing was held to begin with; the zeroes checked later would then
    // prove nothing.
    ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));
    ASSERT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // No release events follow, as happens when the window loses the keyboard, so the backend must
    // let go of keys, stick and pointer by itself.
    sdl->FocusLost();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::Mouse0));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);  // the game sees it go
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
