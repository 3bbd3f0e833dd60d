/*
 * Turns on-screen pads or a dragged wheel into steering, pedal and nitrous values. All state sits
 * in one shared record: Request and Release edit its driver list, NoteTouch sets its touch flag,
 * and Update combines the two to decide whether the canvas is built, shown and read. Listen
 * installs Update twice, before the pointers are handled to settle what is visible, and again when
 * the values are wanted.
 */
#include "kit/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputListeners.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Kestrix {

using namespace engine;

namespace {

constexpr int kSortOrder = 50;  // above the race HUD, below pop-ups and the help screen

// The references can become empty when their objects go, so readers test them first; an empty
// canvas reference makes Update build the controls again.
struct Controls {
    std::vector<Ref<Component>> drivers;
    bool touchSeen = false;
    Ref<SceneObject> canvas;
    MobileSteering layout = MobileSteering::TouchButtons;
    Ref<SceneObject> steerButtons, wheelObj;
    Ref<HoldButton> left, right, gas, brake, nitro;
    Ref<SteeringWheelControl> wheel;
};

Controls& C() {
    static Controls c;
    return c;
}

ui::ColorBlock PadTints() {
    ui::ColorBlock t;
    t.normal = ui::Color{1, 1, 1, 1};
    t.highlighted = ui::Color{1, 1, 1, 1};
    t.pressed = ui::Color{0.5f, 0.5f, 0.5f, 1.3f};
    return t;
}

SceneObject& Pinned(SceneObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 pos) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<ui::RectTransform>().Pin(anchor, size, pos);
    return o;
}

HoldButton& Pad(SceneObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 pos,
                const char* icon, const char* caption, ui::Color color) {
    SceneObject& o = Pinned(parent, name, anchor, size, pos);
    auto& face = o.AddComponent<ui::Image>("rounded");
    face.color = color;
    auto& b = o.AddComponent<HoldButton>();
    b.tints = PadTints();
    if (icon) {
        auto& img =
            Pinned(o, "Icon", {0.5f, 0.5f}, size * 0.6f, {0, 0}).AddComponent<ui::Image>(icon);
        img.color = ui::Color{1, 1, 1, 0.9f};
        // The icon lets the pointer through to the pad's face beneath it, which belongs to the
        // button.
        img.raycastTarget = false;
    }
    if (caption) {
        auto& t =
            Pinned(o, "Text", {0.5f, 0.5f}, size * 0.9f, {0, 0}).AddComponent<ui::Text>(caption);
        t.color = ui::Color{1, 1, 1, 0.95f};
        t.alignment = ui::TextAnchor::MiddleCenter;
        t.fontStyle = ui::FontStyle::Bold;
        t.bestFit = true;
        t.minSize = 12;
        t.maxSize = 30;
        t.raycastTarget = false;
    }
    return b;
}

void Build(Engine& engine) {
    Controls& c = C();
    SceneObject& root = engine.persistentScene().CreateObject("TouchControls");
    root.AddComponent<ui::RectTransform>().Stretch();
    root.AddComponent<ui::Canvas>().sortOrder = kSortOrder;
    const ui::Color pad{0.1f, 0.1f, 0.12f, 0.45f};
    const ui::Color red{0.75f, 0.12f, 0.1f, 0.55f};
    const ui::Color green{0.1f, 0.6f, 0.2f, 0.55f};
    const ui::Color blue{0.15f, 0.4f, 0.95f, 0.6f};

    SceneObject& steer = root.CreateChild("Steer");
    steer.AddComponent<ui::RectTransform>().Stretch();
    c.left = &Pad(steer, "Left", {0, 0}, {130, 130}, {95, 95}, "arrow-left", nullptr, pad);
    c.right = &Pad(steer, "Right", {0, 0}, {130, 130}, {245, 95}, "arrow-right", nullptr, pad);
    c.steerButtons = &steer;

    SceneObject& wheelObj = Pinned(root, "Wheel", {0, 0}, {230, 230}, {165, 155});
    auto& wheelImage = wheelObj.AddComponent<ui::Image>("steering-wheel");
    wheelImage.color = ui::Color{0.9f, 0.9f, 0.95f, 0.7f};
    c.wheel = &wheelObj.AddComponent<SteeringWheelControl>();
    c.wheelObj = &wheelObj;

    c.brake = &Pad(root, "Brake", {1, 0}, {130, 130}, {-245, 95}, nullptr, "BRAKE", red);
    c.gas = &Pad(root, "Gas", {1, 0}, {130, 170}, {-95, 115}, nullptr, "GAS", green);
    c.nitro = &Pad(root, "Nitro", {1, 0}, {110, 110}, {-95, 290}, "turbo", nullptr, blue);
    c.canvas = &root;
    // Starts hidden; Update switches the canvas on right after building it.
    root.SetActive(false);
}

// Empty references are erased first because the test below dereferences each remaining one. A
// disabled driver stays listed and counts again once it is enabled.
bool DriverAsks() {
    auto& d = C().drivers;
    std::erase_if(d, [](const Ref<Component>& r) { return !r; });
    return std::any_of(d.begin(), d.end(),
                       [](const Ref<Component>& r) { return r->isActiveAndEnabled(); });
}

// A pad in a hidden layout counts as released, whatever its own pressed state says.
bool Held(const Ref<HoldButton>& b) {
    const HoldButton* h = b.get();
    return h && h->gameObject().activeInHierarchy() && h->held();
}

}  // namespace

void SteeringWheelControl::Set(float steer) {
    // Clamping would let NaN through, so non-finite input centres the wheel. A steer of 0.5 with
    // maxAngle 120 draws the wheel at -60 degrees.
    steer_ = std::isfinite(steer) ? std::clamp(steer, -1.0f, 1.0f) : 0.0f;
    // Turning right is clockwise on screen.
    transform().setLocalEulerAngles(Vec3(0, 0, -steer_ * maxAngle));
}

float SteeringWheelControl::AngleOf(Vec2 screen) const {
    const ui::RectTransform* rt = rectTransform();
    if (!rt) return 0.0f;
    // The rectangle is in canvas units and the pointer in screen pixels, so the centre is scaled
    // before the two are subtracted.
    const Vec2 centre = rt->canvasRect().center() * PixelsPerUnit();
    const Vec2 d = screen - centre;
    return std::atan2(d.y, d.x) * 57.2957795f;
}

// Remembers both the finger's angle and the steering at the grab. Drags are measured from this
// pair, so taking hold of the wheel away from its top does not make it jump.
void SteeringWheelControl::OnPointerDown(const ui::PointerEvent& e) {
    Selectable::OnPointerDown(e);
    startAngle_ = AngleOf(e.position);
    startSteer_ = steer_;
}

void SteeringWheelControl::OnPointerUp(const ui::PointerEvent& e) {
    Selectable::OnPointerUp(e);
    Set(0.0f);
}

void SteeringWheelControl::OnBeginDrag(const ui::PointerEvent& e) { OnDrag(e); }

void SteeringWheelControl::OnDrag(const ui::PointerEvent& e) {
    // The negated comparison also rejects a NaN maxAngle, and zero would divide by zero below.
    if (!CanTakeInput() || !(maxAngle > 0.0f)) return;
    // The angle jumps at 180 degrees, so the difference is brought back to the shorter way round.
    // From 170 to -170 the raw value is -340, which becomes 20 counter-clockwise; with maxAngle
    // 120 that moves the steering by about -0.17.
    float turned = AngleOf(e.position) - startAngle_;
    while (turned > 180.0f) turned -= 360.0f;
    while (turned < -180.0f) turned += 360.0f;
    // Counter-clockwise on screen is a left turn.
    Set(startSteer_ - turned / maxAngle);
}

void SteeringWheelControl::OnEndDrag(const ui::PointerEvent&) { Set(0.0f); }

void SteeringWheelControl::OnDisable() {
    Selectable::OnDisable();
    steer_ = 0.0f;
}

void TouchControls::Listen() {
    InputListeners& l = InputListeners::Installed();
    l.touchSeen = [] { TouchControls::NoteTouch(); };
    l.beforePointers = [] { TouchControls::Update(); };
    l.screenControls = [] {
        const TouchControls::State s = TouchControls::Update();
        return ScreenControls{s.steer, s.pedal, s.nitro};
    };
}

void TouchControls::Request(Component& driver) {
    // The static initializer runs Listen on the first call only; later requests leave the
    // installed listeners alone.
    static const bool listening = (Listen(), true);  // a scene built without the app
    (void)listening;
    auto& d = C().drivers;
    // A driver is listed once however often it asks, so a single Release is enough.
    for (const auto& r : d)
        if (r.get() == &driver) return;
    d.emplace_back(&driver);
}

void TouchControls::Release(Component& driver) {
    std::erase_if(C().drivers, [&](const Ref<Component>& r) { return !r || r.get() == &driver; });
}

bool TouchControls::requested() { return DriverAsks(); }

void TouchControls::NoteTouch() { C().touchSeen = true; }

bool TouchControls::touchSeen() { return C().touchSeen; }

// Hides the canvas but keeps it for the next Update to reuse, and leaves the listeners installed.
void TouchControls::ResetForTests() {
    Controls& c = C();
    c.drivers.clear();
    c.touchSeen = false;
    forceVisible = false;
    if (SceneObject* o = c.canvas.get()) o->SetActive(false);
}

SceneObject* TouchControls::canvas() { return C().canvas.get(); }

// Safe defaults come back while the controls are hidden: everything zero and visible false. The
// canvas is built only when wanted and an engine exists, so runs that never need it never create
// it.
TouchControls::State TouchControls::Update() {
    State s;
    Controls& c = C();
    const bool want = DriverAsks() && (c.touchSeen || forceVisible);
    Engine* engine = Engine::CurrentOrNull();
    if (!c.canvas) {
        if (!want || !engine) return s;
        Build(*engine);
    }
    SceneObject& root = *c.canvas.get();
    if (root.activeSelf() != want) root.SetActive(want);
    if (!want) return s;

    const MobileSteering mode = BikePhysicsController::mobileSteering;
    // The layout is applied before anything is read, because Held and the wheel check below depend
    // on what is active. In a mode matching neither test both steering objects are hidden and
    // steer stays 0.
    if (SceneObject* o = c.steerButtons.get()) o->SetActive(mode == MobileSteering::TouchButtons);
    if (SceneObject* o = c.wheelObj.get()) o->SetActive(mode == MobileSteering::SteeringWheel);

    s.visible = true;
    if (mode == MobileSteering::TouchButtons)
        s.steer = (Held(c.right) ? 1.0f : 0.0f) - (Held(c.left) ? 1.0f : 0.0f);
    else if (mode == MobileSteering::SteeringWheel)
        if (const SteeringWheelControl* w = c.wheel.get(); w && w->gameObject().activeInHierarchy())
            s.steer = w->steer();
    // Opposite pads cancel out: gas and brake held together give 0, as do left and right above.
    s.pedal = (Held(c.gas) ? 1.0f : 0.0f) - (Held(c.brake) ? 1.0f : 0.0f);
    s.nitro = Held(c.nitro);
    return s;
}

}  // namespace Kestrix
