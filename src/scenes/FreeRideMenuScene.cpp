// "MainMenu", the free-ride menu: a start screen leading through the environment, the level
// and the steering to the showroom, from which the ride starts; beside it the riders, the
// profile, the levels' gallery, the missions, the settings, the store and the way back to the
// career.
#include <string>
#include <vector>

#include "menu/UIManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "scenes/BackKey.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/FreeRideMenuParts.h"
#include "scenes/FreeRideScenes.h"
#include "scenes/ShowStage.h"
#include "scenes/TrackMeshes.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;
using namespace freeride;

namespace freeride {

// The sound starts before the steps run, since a step may hide the button's own canvas or load
// another scene. Steps run in the order given, and empty ones are skipped.
eui::Button& MenuButton(MenuParts& parts, SceneObject& parent, const std::string& name,
                        const std::string& caption, const Box& box,
                        std::initializer_list<std::function<void()>> steps) {
    // The initializer list's elements last only for this call, so the handler needs its own copy
    // of them.
    std::vector<std::function<void()>> run(steps);
    // Pointers to the components are captured rather than `parts`, which is a local of
    // BuildFreeRideMenuScene and is gone by the time a button is pressed.
    UIManager* menu = &parts.menu;
    engine::AudioSource* click = &parts.click;
    return ui::Button(parent, name, caption, box, [menu, click, run] {
        menu->PlayAudio(click);
        for (const auto& step : run)
            if (step) step();
    });
}

// The centre is 110 below the canvas top and the height is 56, so the button spans 82 to 138 down
// and clears the 64-high top bar.
void BackButton(MenuParts& parts, SceneObject& canvas, std::function<void()> back) {
    MenuButton(parts, canvas, "BackButton", "BACK", Box{{0, 1}, {150, 56}, {95, -110}},
               {std::move(back)});
}

}  // namespace freeride

namespace {

// The showroom's coins for each visit: enough to buy Bike2 and take Bike1 to its top level.
constexpr const char* kVisitCoins = "500";
// Environments the game scene has levels for; the others are shown but cannot be chosen.
constexpr int kEnvironmentsWithLevels = 1;

// Takes a zero-based index. A negative one turns into a huge size_t and fails the bound test, so
// it gets the placeholder, as a refused level does. Both possible results are static, so the
// returned reference outlives the call.
const std::string& LevelTitle(int k) {
    static const std::string none = "(level missing)";
    const auto& levels = FreeRideLevels();
    return size_t(k) < levels.size() && levels[size_t(k)] ? levels[size_t(k)]->title : none;
}

void BuildTopBar(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& bar = ui::Canvas(parts.scene, "TopBar", 50);
    // Anchored to the top edge and moved down by half its height of 64, so it lies flush with the
    // top.
    SceneObject& strip = ui::Element(bar, "Strip", Box{{0.5f, 1.0f}, {1280, 64}, {0, -32}});
    strip.AddComponent<eui::Image>().color = eui::Color{0, 0, 0, 0.45f};
    // The strip is only a backdrop, so presses must pass through it.
    strip.GetComponent<eui::Image>()->raycastTarget = false;
    auto& avatar = ui::Picture(strip, "Avatar", Box{{0, 0.5f}, {52, 52}, {40, 0}},
                               eui::colors::White, "avatar-1");
    m.playerProfileMain = Ref<eui::Image>(&avatar);
    m.PlayerName =
        Ref<eui::Text>(&ui::Label(strip, "PlayerName", "RIDER", Box{{0, 0.5f}, {360, 50}, {260, 0}},
                                  26, eui::TextAnchor::MiddleLeft));
    ui::Picture(strip, "CoinIcon", Box{{1, 0.5f}, {40, 40}, {-230, 0}}, ui::kGold, "coin");
    // Starts with the same constant that the store's text quotes, so the two agree. The controller
    // reaches the label through CoinText.
    auto& coins = ui::Label(strip, "Coins", kVisitCoins, Box{{1, 0.5f}, {180, 50}, {-110, 0}}, 28,
                            eui::TextAnchor::MiddleLeft);
    coins.color = ui::kGold;
    m.CoinText = Ref<eui::Text>(&coins);
}

void BuildMainMenu(MenuParts& parts) {
    // The handlers capture m by reference, which binds them to the UIManager component itself and
    // not to this local name. They stay usable after the builder returns, for as long as that
    // component exists.
    UIManager& m = parts.menu;
    SceneObject& canvas = ScreenCanvas(parts.scene, "MainMenuCanvas", 0, true);
    m.MainMenuCanvas = Ref<SceneObject>(&canvas);
    ui::Label(canvas, "Title", "FREE RIDE", Box{{0.5f, 0.8f}, {900, 90}, {0, 0}}, 64).color =
        ui::kAccent;
    MenuButton(parts, canvas, "PlayButton", "PLAY", Box{{0.5f, 0.57f}, {360, 80}, {0, 0}},
               {[&m] { m.DisableMainMenu(); }, [&m] { m.EnableEnvironmentpanel(); }});
    struct Entry {
        const char* name;
        const char* caption;
        std::function<void()> open;
    };
    // The showroom and the riders take the menu's place, so their handlers hide it first. Profile,
    // levels, missions, store, settings and quit open over it and leave it enabled, which is why
    // closing them needs no EnableMainMenu. The back key steps rely on the same split.
    const Entry entries[] = {
        {"ShowroomButton", "SHOWROOM",
         [&m] {
             m.DisableMainMenu();
             m.EnableGarage();
         }},
        {"RidersButton", "RIDERS",
         [&m] {
             m.DisableMainMenu();
             m.EnableCharactere();
         }},
        {"ProfileButton", "PROFILE", [&m] { m.EnableProfile(); }},
        {"GalleryButton", "LEVELS", [&m] { m.Enablegallary(); }},
        {"MissionsButton", "MISSIONS", [&m] { m.EnableMissionCompletepanel(); }},
        {"StoreButton", "STORE", [&m] { m.EnableStore(); }},
        {"SettingsButton", "SETTINGS", [&m] { m.EnableSetting(); }},
        {"CareerButton", "CAREER", [] { engine::SceneManager::LoadScene(kCareerMenuScene); }},
        {"QuitButton", "QUIT", [&m] { m.EnableQuitpanel(); }},
    };
    for (size_t k = 0; k < std::size(entries); ++k) {
        // Entry 5, for example, is row 1, column 2, which puts it at x = 260 and y = -190 from the
        // PLAY button's centre. The nine entries fill three rows, the last at y = -270.
        const size_t row = k / 3, column = k % 3;  // three a row
        const float x = (float(column) - 1.0f) * 260.0f;
        const float y = -110.0f - 80.0f * float(row);
        MenuButton(parts, canvas, entries[k].name, entries[k].caption,
                   Box{{0.5f, 0.57f}, {240, 60}, {x, y}}, {entries[k].open});
    }
}

// First screen of the path to a ride: environment, level, steering, showroom. Each screen hides
// itself before it opens the next, and its BACK button does the reverse.
void BuildEnvironments(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& canvas = ScreenCanvas(parts.scene, "EnvironmentCanvas", 0, false);
    Title(canvas, "ENVIRONMENT");
    BackButton(parts, canvas, [&m] {
        m.DisableEnvironmentpanel();
        m.EnableMainMenu();
    });
    m.EnvironmentCanvas = Ref<SceneObject>(&canvas);
    const std::pair<const char*, void (UIManager::*)()> choices[] = {
        {"COUNTRY", &UIManager::Environment1},
        {"DESERT", &UIManager::Environment2},
        {"SNOW", &UIManager::Environment3}};
    for (int k = 0; k < 3; ++k) {
        // Copied out of the table because the handler runs long after this local array is gone.
        const auto choose = choices[k].second;
        auto& b = MenuButton(parts, canvas, "Environment" + std::to_string(k + 1), choices[k].first,
                             Box{{0.5f, 0.55f}, {300, 180}, {(float(k) - 1.0f) * 330.0f, 0}},
                             {[&m, choose] { (m.*choose)(); }});
        b.gameObject().GetComponent<eui::Image>()->sprite = "level-" + std::to_string(k + 1);
        // With one environment playable, k = 0 stays active, while DESERT and SNOW are drawn but
        // take no press.
        if (k >= kEnvironmentsWithLevels) {
            // Offered once the game scene has levels for it.
            b.interactable = false;
            ui::Label(b.gameObject(), "Soon", "COMING SOON", Box{{0.5f, 0}, {300, 40}, {0, 25}}, 22)
                .color = ui::kGold;
        }
    }
    // The buttons above only pick an environment. The choice is stored here, before the level
    // screen opens.
    MenuButton(parts, canvas, "ConfirmButton", "CONFIRM", Box{{0.5f, 0.15f}, {280, 70}, {0, 0}},
               {[&m] { m.storeEnvironment(); }, [&m] { m.DisableEnvironmentpanel(); },
                [&m] { m.EnableCareerModepanel(); }});
}

void BuildLevels(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& canvas = ScreenCanvas(parts.scene, "CarrerModeCanvas", 0, false);
    Title(canvas, "CHOOSE A LEVEL");
    BackButton(parts, canvas, [&m] {
        m.DisableCareerModepanel();
        m.EnableEnvironmentpanel();
    });
    m.CarrerModeCanvas = Ref<SceneObject>(&canvas);
    // The array's size follows kFreeRideLevelCount. Raising that count without adding a method
    // here would leave a null member pointer, which the new level's button would then call.
    constexpr void (UIManager::*kLevel[kFreeRideLevelCount])() = {
        &UIManager::Level1, &UIManager::Level2, &UIManager::Level3, &UIManager::Level4,
        &UIManager::Level5};
    auto& chosen = ui::Label(canvas, "Chosen", "", Box{{0.5f, 0.3f}, {800, 44}, {0, 0}}, 30);
    chosen.color = ui::kGold;
    eui::Text* chosenText = &chosen;
    for (int k = 0; k < kFreeRideLevelCount; ++k) {
        const auto pick = kLevel[k];
        // The handler below captures this copy of the title, so it does not depend on the loop's
        // locals.
        const std::string title = LevelTitle(k);
        // The 2 is the middle index of five levels: x runs from -470 to 470 in steps of 235,
        // leaving 15 between tiles 220 wide. Another level count needs a new middle and perhaps a
        // new step.
        const float x = (float(k) - 2.0f) * 235.0f;
        auto& b =
            MenuButton(parts, canvas, "Level" + std::to_string(k + 1),
                       "LEVEL " + std::to_string(k + 1), Box{{0.5f, 0.6f}, {220, 160}, {x, 0}},
                       {[&m, pick] { (m.*pick)(); },
                        [chosenText, title] { chosenText->text = "CHOSEN: " + title; }});
        b.gameObject().GetComponent<eui::Image>()->sprite = "level-" + std::to_string(k + 1);
        ui::Label(canvas, "Level" + std::to_string(k + 1) + "Title", title,
                  Box{{0.5f, 0.6f}, {220, 40}, {x, -110}}, 24);
    }
    // The line is rewritten when the screen is shown, so it names the controller's current level
    // even if no tile has been pressed on this visit. LevelSelect() is used as a zero-based index,
    // like the k of the tiles.
    canvas.AddComponent<WhenShown>().onShown = [&m, chosenText] {
        chosenText->text = "CHOSEN: " + LevelTitle(m.LevelSelect());
    };
    // Storing comes first, then the switch to the steering screen, as on the environment screen.
    MenuButton(parts, canvas, "ConfirmButton", "CONFIRM", Box{{0.5f, 0.15f}, {280, 70}, {0, 0}},
               {[&m] { m.storeLevel(); }, [&m] { m.DisableCareerModepanel(); },
                [&m] { m.EnableControlPanel(); }});
}

// There is no CONFIRM here: pressing either choice finishes the screen. BACK returns to the levels
// without calling a control method.
void BuildSteering(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& canvas = ScreenCanvas(parts.scene, "ControlCanvas", 0, false);
    Title(canvas, "STEERING");
    BackButton(parts, canvas, [&m] {
        m.DisableControlPanel();
        m.EnableCareerModepanel();
    });
    m.ControlCanvas = Ref<SceneObject>(&canvas);
    ui::Label(canvas, "Text", "Steer with buttons on the screen, or by tilting the device.",
              Box{{0.5f, 0.7f}, {900, 50}, {0, 0}}, 28);
    // Each choice is stored at once and leads on to the showroom.
    MenuButton(parts, canvas, "ButtonsButton", "BUTTONS", Box{{0.5f, 0.45f}, {320, 120}, {-180, 0}},
               {[&m] { m.Buttoncontrol(); }, [&m] { m.DisableControlPanel(); },
                [&m] { m.EnableGarage(); }});
    MenuButton(parts, canvas, "DeviceButton", "TILT", Box{{0.5f, 0.45f}, {320, 120}, {180, 0}},
               {[&m] { m.DeviceControl(); }, [&m] { m.DisableControlPanel(); },
                [&m] { m.EnableGarage(); }});
}

// Makes a titled screen whose BACK button runs `close`, and puts the canvas into the controller's
// reference that `field` points to. The controller's Enable and Disable methods need that
// reference to find the canvas, so each overlay must be given its own field.
SceneObject& Overlay(MenuParts& parts, const char* name, const char* title,
                     std::function<void()> close, UIManager::ObjectRef UIManager::*field) {
    SceneObject& canvas = ScreenCanvas(parts.scene, name, 20, false);
    Title(canvas, title);
    BackButton(parts, canvas, std::move(close));
    parts.menu.*field = Ref<SceneObject>(&canvas);
    return canvas;
}

void BuildOverlays(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& settings = Overlay(
        parts, "SettingCanvas", "SETTINGS", [&m] { m.DisableSetting(); },
        &UIManager::SettingCanvas);
    SoundRows(settings, 60);

    // The amount comes from kVisitCoins, so changing the constant changes this text and the top
    // bar together.
    SceneObject& store = Overlay(
        parts, "StoreCanvas", "STORE", [&m] { m.DisableStore(); }, &UIManager::StoreCanvas);
    ui::Label(store, "Text",
              std::string("Each visit to the free ride gives you ") + kVisitCoins +
                  " coins to try the showroom's bikes and upgrades. They are not kept: coins "
                  "that last are earned in the career.",
              Box{{0.5f, 0.6f}, {900, 160}, {0, 0}}, 30);
    MenuButton(parts, store, "CareerButton", "TO THE CAREER", Box{{0.5f, 0.3f}, {320, 70}, {0, 0}},
               {[] { engine::SceneManager::LoadScene(kCareerMenuScene); }});

    // Built without Overlay because it is a question with two answers and has neither a title nor
    // a BACK button. STAY only closes it, leaving the screen underneath as it was.
    SceneObject& quit = ScreenCanvas(parts.scene, "QuitCanvas", 40, false, ui::kDimmer);
    ui::Label(quit, "Text", "LEAVE THE GAME?", Box{{0.5f, 0.6f}, {800, 70}, {0, 0}}, 44);
    MenuButton(parts, quit, "YesButton", "QUIT", Box{{0.5f, 0.4f}, {240, 64}, {-130, 0}},
               {[&m] { m.QuitApplication(); }});
    MenuButton(parts, quit, "NoButton", "STAY", Box{{0.5f, 0.4f}, {240, 64}, {130, 0}},
               {[&m] { m.DisableQuitpanel(); }});
    m.QuitCanvas = Ref<SceneObject>(&quit);

    SceneObject& gallery = Overlay(
        parts, "Gallarycanvas", "LEVELS", [&m] { m.Disablegallary(); }, &UIManager::Gallarycanvas);
    SceneObject& missions = Overlay(
        parts, "MissioncompleteCanvas", "MISSIONS", [&m] { m.DisableMissionCompletepanel(); },
        &UIManager::MissioncompleteCanvas);
    const auto& levels = FreeRideLevels();
    for (int k = 0; k < kFreeRideLevelCount; ++k) {
        // Null for a refused level. Otherwise it points into the list that FreeRideLevels() keeps
        // for the whole run, so nothing is copied.
        const FreeRideLevel* l =
            size_t(k) < levels.size() && levels[size_t(k)] ? &*levels[size_t(k)] : nullptr;
        // Rows are 100 apart with their centres from 150 down to -250, which leaves 10 between
        // tiles 90 high.
        SceneObject& tile = ui::Element(gallery, "Level" + std::to_string(k + 1),
                                        Box{{0.5f, 0.5f}, {1100, 90}, {0, 150.0f - 100.0f * k}});
        ui::Picture(tile, "Picture", Box{{0, 0.5f}, {110, 80}, {60, 0}}, eui::colors::White,
                    "level-" + std::to_string(k + 1));
        ui::Label(tile, "Title", l ? l->title : LevelTitle(k), Box{{0, 0.5f}, {360, 40}, {320, 18}},
                  28, eui::TextAnchor::MiddleLeft);
        ui::Label(tile, "Line",
                  l ? l->line + (l->openArea ? "  Open area." : "  Walled road.") : "",
                  Box{{0, 0.5f}, {900, 36}, {590, -20}}, 22, eui::TextAnchor::MiddleLeft);
        // The length is measured along the sampled centre line of the track and cut to whole
        // metres, so 812.9 reads as 812. A refused level has no nodes to measure and gets 0.
        const int loop = l ? int(SampleCentreLine(l->track.nodes).length) : 0;
        ui::Label(missions, "Mission" + std::to_string(k + 1),
                  std::to_string(k + 1) + ". " + LevelTitle(k) + ": ride a full loop of " +
                      std::to_string(loop) + " m without stopping.",
                  Box{{0.5f, 0.5f}, {1000, 50}, {0, 140.0f - 70.0f * k}}, 26);
    }

    // The background is fully opaque, so the menu does not show through while this canvas is up.
    SceneObject& loading =
        ScreenCanvas(parts.scene, "LoadingImage", 60, false, eui::Color{0.02f, 0.02f, 0.03f, 1.0f});
    ui::Label(loading, "Text", "LOADING...", Box{{0.5f, 0.5f}, {600, 80}, {0, 0}}, 40);
    m.LoadingImage = Ref<SceneObject>(&loading);
}

// Registers what the back key does on each screen. Order matters because several canvases can be
// enabled at once: the main menu stays on under the settings or the store, and the stat details
// belong to the showroom. Screens that open over others are therefore listed before the ones
// beneath them.
void BuildBackKey(MenuParts& parts) {
    UIManager& m = parts.menu;
    auto& back = parts.scene.CreateObject("BackKey").AddComponent<BackKey>();
    // Captures `back` by reference, which is fine because the helper is used only while this
    // function runs. The stored closures capture just the controller.
    const auto step = [&back](const UIManager::ObjectRef& screen, std::function<void()> run) {
        back.steps.push_back({screen, std::move(run)});
    };
    step(m.QuitCanvas, [&m] { m.DisableQuitpanel(); });
    step(m.SpeedCanvas, [&m] { m.DisableSpeedpanel(); });
    step(m.BrakingCanvas, [&m] { m.DisableBrakingpanel(); });
    step(m.HandlingCanvas, [&m] { m.DisableHandlingpanel(); });
    step(m.TorqueCanvas, [&m] { m.DisableTorquepanel(); });
    step(m.BikeUpgradeCanvas, [&m] { m.DisableBikeUpgradepanel(); });
    step(m.ProfileCanvas, [&m] { m.DisableProfile(); });
    step(m.SettingCanvas, [&m] { m.DisableSetting(); });
    step(m.StoreCanvas, [&m] { m.DisableStore(); });
    step(m.Gallarycanvas, [&m] { m.Disablegallary(); });
    step(m.MissioncompleteCanvas, [&m] { m.DisableMissionCompletepanel(); });
    step(m.CharacterCanvas, [&m] {
        m.DisableCharacter();
        m.EnableMainMenu();
    });
    // The showroom can be reached from the main menu or from the steering screen, but the back key
    // leads to the main menu in both cases.
    step(m.GarageCanvas, [&m] {
        m.DisableGarage();
        m.EnableMainMenu();
    });
    // From here the steps walk the path to a ride backwards, matching the BACK buttons of the same
    // screens: steering to levels, levels to environments, environments to the main menu.
    step(m.ControlCanvas, [&m] {
        m.DisableControlPanel();
        m.EnableCareerModepanel();
    });
    step(m.CarrerModeCanvas, [&m] {
        m.DisableCareerModepanel();
        m.EnableEnvironmentpanel();
    });
    step(m.EnvironmentCanvas, [&m] {
        m.DisableEnvironmentpanel();
        m.EnableMainMenu();
    });
    // On the main menu the key asks before leaving. With the question open, the first step in the
    // list closes it again.
    step(m.MainMenuCanvas, [&m] { m.EnableQuitpanel(); });
}

}  // namespace

void BuildFreeRideMenuScene(engine::Scene& scene) {
    // Where the showroom's and the riders' stages are seen from.
    SceneObject& view = scene.CreateObject("MenuView");
    // The camera stands 4.2 in front of the origin at a height of 1.4 and aims at a point 0.55 up,
    // so it looks down by about 11 degrees at whatever stands on the stage.
    view.transform().setPosition(engine::Vec3(0, 1.4f, -4.2f));
    view.transform().LookAt(engine::Vec3(0, 0.55f, 0));
    auto& lens = view.AddComponent<engine::Camera>();
    lens.backgroundColor = engine::Vec4(0.05f, 0.06f, 0.09f, 1.0f);
    view.AddComponent<engine::AudioListener>();
    AddStageLight(scene, &lens);

    SceneObject& managerObj = scene.CreateObject("UIManager");
    auto& menu = managerObj.AddComponent<UIManager>();
    auto& click = managerObj.CreateChild("ButtonAudio").AddComponent<engine::AudioSource>();
    // Without this the button sound would play as soon as the scene opens.
    click.playOnAwake = false;
    click.clip = engine::AudioClip::Make("Button", 0.15f);
    // Holds references only and ends with this function, so handlers must capture the components
    // and not this struct.
    MenuParts parts{scene, menu, click};

    // The screen builders fill the controller's canvas references. BuildBackKey reads those
    // references, so it has to stay last; a screen built after it would be registered with an
    // empty one.
    BuildMainMenu(parts);
    BuildEnvironments(parts);
    BuildLevels(parts);
    BuildSteering(parts);
    BuildShowroom(parts);
    BuildRiderPreview(parts);
    BuildProfile(parts);
    BuildOverlays(parts);
    BuildTopBar(parts);
    BuildBackKey(parts);
}

}  // namespace scenes
