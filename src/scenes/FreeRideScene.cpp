// "Completeplayer": the chosen bike on the chosen free-ride level, with the HUD, the pause menu
// and its canvases, and the on-screen steering buttons.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "career/FreeRideHud.h"
#include "career/MainMenuController.h"
#include "core/Keys.h"
#include "kit/MobileControlManager.h"
#include "kit/PlayerControl.h"
#include "kit/TouchControls.h"
#include "platform/audio/AudioListener.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "scenes/BackKey.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/FreeRideParts.h"
#include "scenes/FreeRideScenes.h"
#include "scenes/FreeRideUi.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;
using namespace freeride;

namespace {

// Fully transparent, for the HUD canvas: the ride has to stay visible through it. The half-dark
// kDim goes only behind the speed panel.
const eui::Color kClear{0, 0, 0, 0};
const eui::Color kDim{0, 0, 0, 0.45f};

// Copies the on-screen steering buttons into the kit's mobile controls, which the player's
// input reads; with the buttons hidden the bike steers by the device's tilt.
class SteeringButtonsFeed : public engine::Component {
public:
    Ref<SceneObject> buttons;
    Ref<Kestrix::HoldButton> left, right, gas, brake, nitrous;

    // Runs each frame and rewrites all the state it feeds, so a change of steering in the pause
    // menu needs no extra call here: showing or hiding the buttons is enough.
    void Update() override {
        // These buttons stand in for the touch screen's own driving controls, which the
        // player's input asks for: one set on the screen, not two.
        if (auto* input = engine::Engine::Current().FindObjectOfType<Kestrix::PlayerControl>())
            Kestrix::TouchControls::Release(*input);
        // Without a manager nothing is copied this frame, and the physics controller's steering
        // mode stays as it was too.
        auto* mobile = Kestrix::MobileControlManager::instance.get();
        if (!mobile) return;
        // Looks at the whole chain of parents, so buttons under a hidden parent count as hidden
        // even if their own flag is on.
        const bool shown = buttons && buttons->activeInHierarchy();
        mobile->mode = shown ? Kestrix::MobileControlManager::Mode::Touch
                             : Kestrix::MobileControlManager::Mode::Tilt;
        // The manager's mode and this static setting describe the same choice, so both are derived
        // from the one flag and cannot disagree.
        engine::BikePhysicsController::mobileSteering =
            shown ? engine::MobileSteering::TouchButtons : engine::MobileSteering::Gyro;
        // Testing shown first means that a button pressed at the moment the panel is hidden reads
        // as released, so the throttle or brake cannot stick. An empty reference also reads as not
        // held.
        auto held = [shown](const Ref<Kestrix::HoldButton>& b) { return shown && b && b->held(); };
        mobile->leftHeld = held(left);
        mobile->rightHeld = held(right);
        mobile->throttleHeld = held(gas);
        mobile->brakeHeld = held(brake);
        mobile->nitroHeld = held(nitrous);
    }
};

// Makes one hold button with a caption as large as itself and returns a reference for
// SteeringButtonsFeed to poll. No click handler is attached, since driving needs the held state
// and not single presses.
Ref<Kestrix::HoldButton> Hold(SceneObject& parent, const char* name, const char* caption,
                              const Box& box) {
    SceneObject& obj = ui::Element(parent, name, box);
    obj.AddComponent<eui::Image>("rounded").color = eui::Color{1, 1, 1, 0.35f};
    auto& button = obj.AddComponent<Kestrix::HoldButton>();
    ui::Label(obj, "Text", caption, Box{{0.5f, 0.5f}, box.size, {0, 0}}, 26);
    return Ref<Kestrix::HoldButton>(&button);
}

// Builds the chase camera and hooks its distance and height to the levels. It reads
// controller.Levels, so the levels must be in that list before this runs; with an empty list no
// hook is made.
void BuildCamera(SceneObject& cams, MainMenuController& controller) {
    SceneObject& chase = cams.CreateChild("PlayerCamera");
    auto& follow = chase.AddComponent<engine::ChaseCamera>();
    auto& lens = chase.AddComponent<engine::Camera>();
    lens.fieldOfView = 62.0f;
    lens.backgroundColor = SkyHorizonColour();
    lens.fogDensity = 0.0016f;
    chase.AddComponent<engine::AudioListener>();
    // Each level sets the camera as its track file asks, when it is shown.
    const auto& levels = FreeRideLevels();
    // Index k means the same level in both lists. The loop stops at the shorter one, and a gap in
    // either is skipped, so such a level leaves the camera's settings alone.
    for (size_t k = 0; k < controller.Levels.size() && k < levels.size(); ++k) {
        if (!levels[k] || !controller.Levels[k]) continue;
        const float distance = levels[k]->track.cameraDistance;
        const float height = levels[k]->track.cameraHeight;
        // The handler runs long after this loop, so it holds the two numbers by value and a plain
        // pointer to the camera. That pointer is good only while the camera object exists, so the
        // camera must last as long as the levels.
        engine::ChaseCamera* cam = &follow;
        controller.Levels[k]->AddComponent<WhenShown>().onShown = [cam, distance, height] {
            cam->distance = distance;
            cam->height = height;
        };
    }
}

// Builds the speed panel, gauge, title, pause button and steering buttons on the given canvas.
// FreeRideHud gets references to the controller, the speed text and the gauge, while
// SteeringButtonsFeed gets the hold buttons.
void BuildHud(engine::Scene& scene, MainMenuController& c, SceneObject& hudCanvas) {
    SceneObject& bar = ui::Element(hudCanvas, "SpeedPanel", Box{{1, 0}, {300, 130}, {-170, 85}});
    bar.AddComponent<eui::Image>().color = kDim;
    auto& speed = ui::Label(bar, "Speed", "0", Box{{0.5f, 1}, {200, 70}, {-30, -40}}, 56,
                            eui::TextAnchor::MiddleRight);
    ui::Label(bar, "Unit", "km/h", Box{{1, 1}, {80, 40}, {-45, -50}}, 22);
    SceneObject& gauge = ui::Element(bar, "Nitrous", Box{{0.5f, 0}, {260, 24}, {0, 30}});
    gauge.AddComponent<eui::Image>().color = eui::Color{0.1f, 0.1f, 0.15f, 1};
    auto& slider = gauge.AddComponent<eui::Slider>();
    // The gauge runs from 0 to 100, so a value of 50 stands for half a reserve.
    slider.SetRange(0, 100);
    slider.interactable = false;  // a gauge: the bike's reserve sets it
    auto& fill = ui::Picture(gauge, "Fill", Box{{0.5f, 0.5f}, {256, 20}, {0, 0}},
                             eui::Color{0.2f, 0.6f, 1, 1});
    // A Filled picture can be drawn in part, which the gauge needs to show a reserve between empty
    // and full.
    fill.type = eui::ImageType::Filled;
    slider.fillImage = Ref<eui::Image>(&fill);
    ui::Label(bar, "NitrousLabel", "NOS", Box{{0, 0}, {60, 24}, {-10, 30}}, 18);
    auto& hud = hudCanvas.AddComponent<FreeRideHud>();
    hud.controller = Ref<MainMenuController>(&c);
    hud.speedText = Ref<eui::Text>(&speed);
    hud.nitrousGauge = Ref<eui::Slider>(&slider);

    const auto& levels = FreeRideLevels();
    // The choice is read from the preferences once, while the scene is built, so the title does
    // not follow a later change of the stored level.
    const int level = engine::Prefs::GetInt(Keys::selectedLevel);
    // A negative index, one past the end of the list and an empty entry all fall back to "FREE
    // RIDE". The sign is tested before the cast, since a negative number would turn into a huge
    // size_t.
    const std::string title = level >= 0 && size_t(level) < levels.size() && levels[size_t(level)]
                                  ? levels[size_t(level)]->title
                                  : "FREE RIDE";
    ui::Label(hudCanvas, "LevelTitle", title, Box{{0, 1}, {500, 50}, {270, -40}}, 30,
              eui::TextAnchor::MiddleLeft);
    MainMenuController* ctl = &c;
    // The handlers are listed in the order panel first, then pause. The back key's step for the
    // HUD makes the same two calls, so a change here belongs there too.
    Action(hudCanvas, "PauseButton", "II", Box{{1, 1}, {70, 70}, {-55, -55}},
           {[ctl] { ctl->EnablePausepanel(); }, [ctl] { ctl->PauseGame(); }});

    // The on-screen steering buttons; hidden for device steering.
    SceneObject& buttons = ui::Panel(hudCanvas, "ControlButtons");
    // On the HUD, not on the buttons: with the buttons hidden the device's tilt still steers.
    auto& feed = hudCanvas.AddComponent<SteeringButtonsFeed>();
    // Offsets are from the corner to the button's centre. Left spans 35 to 165 and Right 185 to
    // 315, a gap of 20 between the thumbs' targets. On the other side the pedals are centred 450
    // in from the edge, clear of the speed panel, which reaches 320 in.
    feed.left = Hold(buttons, "Left", "<", Box{{0, 0}, {130, 130}, {100, 100}});
    feed.right = Hold(buttons, "Right", ">", Box{{0, 0}, {130, 130}, {250, 100}});
    feed.brake = Hold(buttons, "Brake", "BRAKE", Box{{1, 0}, {130, 110}, {-450, 90}});
    feed.gas = Hold(buttons, "Gas", "GAS", Box{{1, 0}, {130, 150}, {-450, 250}});
    feed.nitrous = Hold(buttons, "Nitrous", "NOS", Box{{1, 0}, {110, 90}, {-300, 250}});
    // Set after the hold buttons, but before any Update can run, as the scene is still being
    // built. While this reference is empty the feed treats the buttons as hidden.
    feed.buttons = Ref<SceneObject>(&buttons);
    hudCanvas.AddComponent<Kestrix::MobileControlManager>();
    // The steering chosen in the menu decides whether the buttons show at the start.
    buttons.SetActive(engine::Prefs::GetInt(Keys::Control) != 2);
    c.ControlButtons = Ref<SceneObject>(&buttons);
    (void)scene;
}

// Builds the pause menu, hidden at first, at order 10: above the HUD at 0 and below the canvases
// opened from it at 20 and 30.
void BuildPause(engine::Scene& scene, MainMenuController& c) {
    SceneObject& pause = ScreenCanvas(scene, "PauseCanvas", 10, false, ui::kDimmer);
    Title(pause, "PAUSED");
    MainMenuController* ctl = &c;
    // Row centres step down by 76 from 190, so row 0 is at 190, row 3 at -38 and row 6 at -266.
    // Buttons 64 high leave gaps of 12.
    const auto row = [](int k) { return Box{{0.5f, 0.5f}, {360, 64}, {0, 190.0f - 76.0f * k}}; };
    // Undoes the pause button's pair of calls: the panel is closed, then the game is released. The
    // back key does the same from this canvas, so the two must be kept alike.
    Action(pause, "ResumeButton", "RESUME", row(0),
           {[ctl] { ctl->Disablepausepanel(); }, [ctl] { ctl->ReleaseGame(); }});
    Action(pause, "RestartButton", "RESTART", row(1), {[ctl] { ctl->ReStartGame(); }});
    Action(pause, "SteeringButton", "STEERING", row(2), {[ctl] { ctl->EnableControlPanel(); }});
    Action(pause, "UpgradeButton", "MY BIKE", row(3), {[ctl] { ctl->EnableBikeUpgradepanel(); }});
    Action(pause, "SettingsButton", "SETTINGS", row(4), {[ctl] { ctl->EnableSetting(); }});
    Action(pause, "StoreButton", "STORE", row(5), {[ctl] { ctl->EnableStore(); }});
    Action(pause, "MenuButton", "MENU", row(6), {[ctl] { ctl->LoadMenuScene(); }});
    c.PauseCanvas = Ref<SceneObject>(&pause);
}

// Makes a hidden canvas with a title and a BACK button that runs the given callback. The caller
// still has to store the canvas in the controller's field and give the back key a step for it. A
// higher order puts a canvas over those it is opened from.
SceneObject& SubCanvas(engine::Scene& scene, const char* name, const char* title, int order,
                       std::function<void()> back) {
    SceneObject& canvas = ScreenCanvas(scene, name, order, false);
    Title(canvas, title);
    Action(canvas, "BackButton", "BACK", Box{{0, 1}, {150, 56}, {95, -110}}, {std::move(back)});
    return canvas;
}

// Builds the canvases reached from the pause menu and stores each in its controller field.
// BuildBackKey reads those fields, so it has to run after this.
void BuildSubCanvases(engine::Scene& scene, MainMenuController& c) {
    MainMenuController* ctl = &c;
    SceneObject& settings =
        SubCanvas(scene, "SettingCanvas", "SETTINGS", 20, [ctl] { ctl->DisableSetting(); });
    SoundRows(settings, 80);
    c.SettingCanvas = Ref<SceneObject>(&settings);

    SceneObject& store =
        SubCanvas(scene, "StoreCanvas", "STORE", 20, [ctl] { ctl->DisableStore(); });
    ui::Label(store, "Text",
              "Coins are earned in the career races. The free ride's showroom gives you coins "
              "for each visit to try the bikes.",
              Box{{0.5f, 0.55f}, {900, 160}, {0, 0}}, 30);
    c.StoreCanvas = Ref<SceneObject>(&store);

    SceneObject& steering =
        SubCanvas(scene, "ControlCanvas", "STEERING", 20, [ctl] { ctl->DisableControlPanel(); });
    ui::Label(steering, "Text", "Steer with the on-screen buttons, or by tilting the device.",
              Box{{0.5f, 0.65f}, {900, 60}, {0, 0}}, 28);
    // One press both picks the steering and closes the canvas: the choice is made first, then the
    // panel goes. TILT below works the same way with DeviceControl.
    Action(steering, "ButtonsButton", "BUTTONS", Box{{0.5f, 0.45f}, {300, 80}, {-170, 0}},
           {[ctl] { ctl->Buttoncontrol(); }, [ctl] { ctl->DisableControlPanel(); }});
    Action(steering, "DeviceButton", "TILT", Box{{0.5f, 0.45f}, {300, 80}, {170, 0}},
           {[ctl] { ctl->DeviceControl(); }, [ctl] { ctl->DisableControlPanel(); }});
    c.ControlCanvas = Ref<SceneObject>(&steering);

    // The ridden bike's stats, each with a page of its own.
    SceneObject& upgrade = SubCanvas(scene, "BikeUpgradeCanvas", "MY BIKE", 20,
                                     [ctl] { ctl->DisableBikeUpgradepanel(); });
    auto& name = ui::Label(upgrade, "BikeName", "", Box{{0.5f, 0.75f}, {700, 60}, {0, 0}}, 36);
    struct Stat {
        const char* row;
        const char* caption;
        const char* canvas;
        const char* text;
        // These members are pointers to members: value picks a number out of any BikeStats, field
        // picks the controller's canvas reference, and show and hide pick its methods. One loop
        // can then build all four stats.
        int BikeStats::*value;
        Ref<SceneObject> MainMenuController::*field;
        void (MainMenuController::*show)();
        void (MainMenuController::*hide)();
    };
    // One entry makes a row on MY BIKE and a detail canvas. A further stat needs an entry here and
    // also its own step in BuildBackKey, which does not read this table.
    static const Stat kStats[] = {
        {"SpeedRow", "SPEED", "SpeedCanvas",
         "Top speed in km/h. Nitrous adds 20 km/h while it burns.", &BikeStats::speed,
         &MainMenuController::SpeedCanvas, &MainMenuController::EnableSpeedpanel,
         &MainMenuController::DisableSpeedpanel},
        {"BrakingRow", "BRAKING", "BrakingCanvas", "How hard the bike stops from speed.",
         &BikeStats::braking, &MainMenuController::BrakingCanvas,
         &MainMenuController::EnableBrakingpanel, &MainMenuController::DisableBrakingpanel},
        {"HandlingRow", "HANDLING", "HandlingCanvas", "How tightly the bike turns at speed.",
         &BikeStats::handling, &MainMenuController::HandlingCanvas,
         &MainMenuController::EnableHandlingpanel, &MainMenuController::DisableHandlingpanel},
        {"TorqueRow", "TORQUE", "TorqueCanvas", "How quickly the bike pulls away.",
         &BikeStats::torque, &MainMenuController::TorqueCanvas,
         &MainMenuController::EnableTorquepanel, &MainMenuController::DisableTorquepanel},
    };
    // Pairs each empty value label with the stat it shows, so that the labels can be filled when
    // the canvas opens.
    std::vector<std::pair<eui::Text*, int BikeStats::*>> values;
    // The rows are centred at 90, 14, -62 and -138: 64 high, with gaps of 12.
    float y = 90;
    for (const Stat& s : kStats) {
        SceneObject& row = ui::Element(upgrade, s.row, Box{{0.5f, 0.5f}, {700, 64}, {0, y}});
        ui::Label(row, "Label", s.caption, Box{{0, 0.5f}, {240, 60}, {120, 0}}, 30,
                  eui::TextAnchor::MiddleLeft);
        auto& value = ui::Label(row, "Value", "", Box{{0.5f, 0.5f}, {160, 60}, {40, 0}}, 30);
        value.color = ui::kGold;
        values.emplace_back(&value, s.value);
        const auto show = s.show;
        Action(row, "MoreButton", "MORE", Box{{1, 0.5f}, {140, 56}, {-70, 0}},
               {[ctl, show] { (ctl->*show)(); }});
        const auto hide = s.hide;
        // Order 30 places the detail over the MY BIKE canvas at 20, which can stay open beneath
        // it.
        SceneObject& detail =
            SubCanvas(scene, s.canvas, s.caption, 30, [ctl, hide] { (ctl->*hide)(); });
        ui::Label(detail, "Text", s.text, Box{{0.5f, 0.6f}, {900, 80}, {0, 0}}, 30);
        // Every bike's value of the stat, the ridden one marked.
        const std::vector<BikeStats> bikes = Bikes();
        for (int k = 0; k < kBikeCount; ++k) {
            // The text is made once, while the scene is built, from the base stats, so it shows no
            // upgrades. Bikes() gives five entries even where the content table lacks a bike,
            // which keeps the index in range.
            const std::string label = "Bike" + std::to_string(k + 1) + "  " +
                                      bikes[size_t(k)].model + ":  " +
                                      std::to_string(bikes[size_t(k)].*(s.value));
            ui::Label(detail, "Bike" + std::to_string(k + 1), label,
                      Box{{0.5f, 0.45f}, {700, 44}, {0, -50.0f * float(k)}}, 26);
        }
        // Without this assignment the controller's field would stay empty, and the back key would
        // copy an empty reference for this page.
        c.*(s.field) = Ref<SceneObject>(&detail);
        y -= 76;
    }
    // Filled on opening and not while building, because the ridden bike is chosen by the
    // controller later. The pairs are captured by value since the vector is local; name is
    // captured by reference and refers to the label in the scene, not to a local object.
    upgrade.AddComponent<WhenShown>().onShown = [ctl, &name, values] {
        const std::vector<BikeStats> bikes = Bikes();
        // The clamp keeps the lookup inside the table: a bike of -1 reads the first entry and 7
        // reads the fifth.
        const BikeStats& b = bikes[size_t(std::clamp(ctl->bike, 0, kBikeCount - 1))];
        name.text = "Bike" + std::to_string(ctl->bike + 1) + "  " + b.model;
        for (const auto& [label, value] : values) label->text = std::to_string(b.*value);
    };
    ui::Label(upgrade, "Note",
              "Upgrades are bought in the free-ride showroom and last for its visit.",
              Box{{0.5f, 0.15f}, {900, 50}, {0, 0}}, 22);
    c.BikeUpgradeCanvas = Ref<SceneObject>(&upgrade);
}

// Lists the steps from the topmost canvases down: stat pages at order 30, the canvases at 20,
// pause at 10 and the HUD at 0. The HUD stays last because it starts shown and lies beneath the
// others. A new canvas belongs before the one it opens over.
void BuildBackKey(engine::Scene& scene, MainMenuController& c) {
    MainMenuController* ctl = &c;
    auto& back = scene.CreateObject("BackKey").AddComponent<BackKey>();
    // Copies the reference as it is now, so a canvas field set after this call would leave its
    // step with an empty screen. The callback is moved into the list.
    const auto step = [&back](const Ref<SceneObject>& screen, std::function<void()> run) {
        back.steps.push_back({screen, std::move(run)});
    };
    step(c.SpeedCanvas, [ctl] { ctl->DisableSpeedpanel(); });
    step(c.BrakingCanvas, [ctl] { ctl->DisableBrakingpanel(); });
    step(c.HandlingCanvas, [ctl] { ctl->DisableHandlingpanel(); });
    step(c.TorqueCanvas, [ctl] { ctl->DisableTorquepanel(); });
    step(c.BikeUpgradeCanvas, [ctl] { ctl->DisableBikeUpgradepanel(); });
    step(c.SettingCanvas, [ctl] { ctl->DisableSetting(); });
    step(c.StoreCanvas, [ctl] { ctl->DisableStore(); });
    step(c.ControlCanvas, [ctl] { ctl->DisableControlPanel(); });
    step(c.PauseCanvas, [ctl] {
        ctl->Disablepausepanel();
        ctl->ReleaseGame();
    });
    // With only the HUD up, the key acts as the pause button does, through the same two calls.
    step(c.GamePlayCanvas, [ctl] {
        ctl->EnablePausepanel();
        ctl->PauseGame();
    });
}

}  // namespace

// The order of calls carries data from one to the next: the world comes before the camera, which
// hooks into the levels, and the back key comes last, since it copies the canvas references that
// the other builders store in the controller.
void BuildFreeRideScene(engine::Scene& scene) {
    // The camera (with the listener) wakes first, then the controller, which reads the choices
    // and shows the level and the bike.
    SceneObject& cameras = scene.CreateObject("Cameras");
    auto& controller = scene.CreateObject("MainMenuController").AddComponent<MainMenuController>();
    BuildFreeRideWorld(scene, controller);
    BuildCamera(cameras, controller);
    // The only canvas here that starts shown.
    SceneObject& hud = ScreenCanvas(scene, "GamePlayCanvas", 0, true, kClear);
    // The backdrop is invisible but still an image over the screen, so it is kept from catching
    // touches. The buttons on it have images of their own.
    hud.GetComponent<eui::Image>()->raycastTarget = false;
    controller.GamePlayCanvas = Ref<SceneObject>(&hud);
    BuildHud(scene, controller, hud);
    BuildPause(scene, controller);
    BuildSubCanvases(scene, controller);
    BuildBackKey(scene, controller);
}

}  // namespace scenes
