// The free-ride menu's rider preview (five riders on a stage, their lock state from the career's
// rider table) and its profile canvas (a name and one of five pictures).
#include <string>

#include "menu/UIManager.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/InputField.h"
#include "scenes/BackKey.h"
#include "scenes/CareerContent.h"
#include "scenes/FreeRideMenuParts.h"
#include "scenes/RacerLooks.h"
#include "scenes/ShowStage.h"

namespace scenes::freeride {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;

namespace {

// Entry k holds the method for rider k + 1, so a loop over zero-based indices can give each button
// a different UIManager method that takes no arguments. The order must match the order in which
// the loop below fills Players and PlayerImages.
constexpr void (UIManager::*kShowPlayer[UIManager::kRiderCount])() = {
    &UIManager::ShowPlayer1, &UIManager::ShowPlayer2, &UIManager::ShowPlayer3,
    &UIManager::ShowPlayer4, &UIManager::ShowPlayer5};
constexpr void (UIManager::*kSprite[UIManager::kRiderCount])() = {
    &UIManager::sprite1, &UIManager::sprite2, &UIManager::sprite3, &UIManager::sprite4,
    &UIManager::sprite5};

}  // namespace

// Builds the canvas first, then a separate stage with five hidden models, then one button per
// rider. Rider k + 1 sits at index k in both Players and PlayerImages, so the two lists have to
// grow together, once per turn of the loop.
void BuildRiderPreview(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& canvas =
        ScreenCanvas(parts.scene, "CharacterCanvas", 10, false, ui::kStageBackdrop);
    Title(canvas, "RIDERS");
    BackButton(parts, canvas, [&m] {
        m.DisableCharacter();
        m.EnableMainMenu();
    });
    m.CharacterCanvas = Ref<SceneObject>(&canvas);
    ui::Label(canvas, "Note", "Riders are won and chosen in the career.",
              Box{{0.5f, 1}, {900, 40}, {0, -165}}, 24);

    SceneObject& stage = parts.scene.CreateObject("RiderStage");
    // The stage is a root object, not a child of the canvas, so hiding the canvas does not hide it
    // by itself. It starts inactive like the canvas, and the companion link below ties the two.
    stage.SetActive(false);
    stage.transform().setLocalEulerAngles(engine::Vec3(0, 125, 0));  // three-quarter view
    canvas.AddComponent<ShownWithScreen>().companion = Ref<SceneObject>(&stage);
    AddShowStage(stage);

    const std::vector<RiderRecord>& riders = CareerRiders();
    SceneObject& row = ui::Element(canvas, "Riders", Box{{0.5f, 0}, {1100, 90}, {0, 60}});
    for (int k = 0; k < UIManager::kRiderCount; ++k) {
        // A career table with fewer than five riders leaves r null. With three records, k = 3
        // gives a model with the default suit and helmet, the name "Rider4" and the LOCK tag.
        const RiderRecord* r = size_t(k) < riders.size() ? &riders[size_t(k)] : nullptr;
        SceneObject& model = stage.CreateChild("Rider" + std::to_string(k + 1));
        RacerColours colours;
        colours.paint = engine::Vec4(0.75f, 0.75f, 0.78f, 1.0f);
        if (r) {
            colours.suit = engine::Vec4(r->suit, 1.0f);
            colours.helmet = engine::Vec4(r->helmet, 1.0f);
        }
        AddRacerLook(model, colours);
        model.AddComponent<StageSway>();
        model.SetActive(false);
        m.Players.emplace_back(&model);
        // The handler keeps its own copy of the member pointer, because k is gone by the time the
        // button is pressed.
        const auto show = kShowPlayer[k];
        const std::string name = r ? r->name : "Rider" + std::to_string(k + 1);
        // The offsets run -430, -215, 0, 215, 430. With buttons 200 wide this leaves gaps of 15
        // and stays inside the row's 1100.
        auto& button = MenuButton(parts, row, "Rider" + std::to_string(k + 1), name,
                                  Box{{0.5f, 0.5f}, {200, 70}, {(float(k) - 2.0f) * 215.0f, 0}},
                                  {[&m, show] { (m.*show)(); }});
        SceneObject& lock =
            ui::Element(button.gameObject(), "Lock", Box{{1, 1}, {28, 28}, {-16, -16}});
        // The padlock lies over a corner of the button, so it must not take the touches meant for
        // it.
        lock.AddComponent<eui::Image>("lock").raycastTarget = false;
        // A rider without a record counts as locked. The tag is set before LockPicture is added,
        // so the component finds it in place from the start.
        lock.setTag(r && r->unlocked ? "UNLOCK" : "LOCK");
        lock.AddComponent<LockPicture>();
        m.PlayerImages.emplace_back(&lock);
    }
    // Locked riders are bought in the career; the badge says so.
    SceneObject& locked =
        ui::Element(canvas, "PlayerPurchase", Box{{1, 0.5f}, {320, 60}, {-200, 0}});
    locked.AddComponent<eui::Image>().color = eui::Color{0.5f, 0.1f, 0.1f, 0.9f};
    ui::Label(locked, "Text", "LOCKED: UNLOCK IN CAREER", Box{{0.5f, 0.5f}, {320, 60}, {0, 0}}, 22);
    m.PlayerPurchase = Ref<SceneObject>(&locked);
    auto& available = ui::Label(canvas, "SelectedText", "READY TO RIDE",
                                Box{{1, 0.5f}, {320, 60}, {-200, 0}}, 28);
    available.color = ui::kGold;
    // Only the text component is disabled, not its object. It has the same box as the LOCKED
    // badge, so the two would overlap if both were shown.
    available.setEnabled(false);
    m.SelectedText = Ref<eui::Text>(&available);
    // Every model starts inactive, so opening the canvas has to put one on show.
    canvas.AddComponent<WhenShown>().onShown = [&m] { m.ShowPlayer1(); };
}

// Builds the picture, the five avatar buttons, the name field and OK, and hands UIManager the
// references it works on. The typed name is taken up by PlayerNameManager when OK is pressed.
void BuildProfile(MenuParts& parts) {
    UIManager& m = parts.menu;
    SceneObject& canvas = ScreenCanvas(parts.scene, "ProfileCanvas", 20, false);
    Title(canvas, "PROFILE");
    BackButton(parts, canvas, [&m] { m.DisableProfile(); });
    m.ProfileCanvas = Ref<SceneObject>(&canvas);
    auto& picture = ui::Picture(canvas, "Picture", Box{{0.5f, 0.68f}, {140, 140}, {0, 0}},
                                eui::colors::White, "avatar-1");
    m.playerProfilePanel = Ref<eui::Image>(&picture);
    for (int k = 0; k < UIManager::kRiderCount; ++k) {
        const std::string sprite = "avatar-" + std::to_string(k + 1);
        // The list index matches kSprite: "avatar-3" is at index 2, and its button calls sprite3.
        m.PLayerProfileImages.push_back(sprite);
        const auto pick = kSprite[k];
        auto& b = MenuButton(parts, canvas, "Avatar" + std::to_string(k + 1), "",
                             Box{{0.5f, 0.45f}, {100, 100}, {(float(k) - 2.0f) * 120.0f, 0}},
                             {[&m, pick] { (m.*pick)(); }});
        // Relies on MenuButton having put an Image on its object, as the pointer is not tested.
        // White leaves the avatar's own colours untinted.
        b.gameObject().GetComponent<eui::Image>()->sprite = sprite;
        b.gameObject().GetComponent<eui::Image>()->color = eui::colors::White;
    }
    auto& field = ui::TextField(canvas, "NameInput", "Type your name",
                                Box{{0.5f, 0.27f}, {520, 60}, {0, 0}}, 16);
    m.PlayerInput = Ref<eui::InputField>(&field);
    MenuButton(parts, canvas, "OkButton", "OK", Box{{0.5f, 0.13f}, {240, 64}, {0, 0}},
               {[&m] { m.PlayerNameManager(); }});
}

}  // namespace scenes::freeride
