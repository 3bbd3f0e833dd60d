// The career menu's rider screen and the stage its riders stand on.
#include <memory>
#include <string>

#include "career/AnimationController.h"
#include "career/SoundHandler.h"
#include "menu/CharacterManager.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/QuorMenu.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/CircularScrollList.h"
#include "scenes/BackKey.h"
#include "scenes/CareerContent.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/MenuBuild.h"
#include "scenes/RacerLooks.h"
#include "scenes/ShowStage.h"

namespace scenes::menu {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
namespace eui = engine::ui;
using ui::Box;

namespace {

// Builds one rider for the stage and returns its animator through the last parameter, because the
// caller lists the animators separately from the models.
SceneObject& RiderModel(SceneObject& stage, size_t index, const RiderRecord& rider,
                        engine::Animator*& animator) {
    SceneObject& model = stage.CreateChild("Rider" + std::to_string(index));
    // With an empty bike table the paint keeps the default of RacerColours. The test below is
    // needed because taking an element from an empty table would read outside it.
    RacerColours colours;
    // On the bike the player rides, painted as in the garage and the race.
    if (!CareerBikes().empty())
        colours.paint = engine::Vec4(CareerBikes()[size_t(StoredCareerBike())].paint, 1.0f);
    colours.suit = engine::Vec4(rider.suit, 1.0f);
    colours.helmet = engine::Vec4(rider.helmet, 1.0f);
    AddRacerLook(model, colours);
    animator = &model.AddComponent<engine::Animator>();
    model.AddComponent<StageSway>();
    // Riders are given no places of their own and share the middle of the stage, so they all start
    // hidden and one at a time is to be shown.
    model.SetActive(false);
    return model;
}

}  // namespace

// Turns each row of the rider table into a model on the stage, a box in the list and an entry of
// CharacterManager. The step buttons change CurrentCharacter, and the list is then moved to match.
void BuildRiderScreen(MenuParts& parts, SceneObject& panel) {
    panel.GetComponent<eui::Image>()->color = ui::kStageBackdrop;
    QuorMenu& menu = parts.menu;
    ui::Label(panel, "Title", "CHOOSE YOUR RIDER", Box{{0.5f, 1.0f}, {700, 60}, {0, -110}}, 42);
    // Back leads to the screen the player came from: the start screen or the garage.
    parts.back.Add(ui::Button(panel, "BackButton", "BACK", Box{{0, 1}, {150, 56}, {95, -110}},
                              [&menu] {
                                  PlayMenuSound("BackButtonSound");
                                  // Needs no test for the same screen, unlike OpenPreviousOrStart:
                                  // only the start screen and the garage are kept as previous, so
                                  // the target cannot be this screen.
                                  menu.OpenPreviousScreenScreen();
                              }),
                   BackKey::kScreen);

    const std::vector<RiderRecord>& table = CareerRiders();
    auto& riders = panel.AddComponent<CharacterManager>();
    riders.playerProfileHandler = Ref<PlayerProfileHandler>(&parts.profile);

    SceneObject& stageRoot = parts.scene.CreateObject("RiderStage");
    stageRoot.SetActive(false);
    stageRoot.transform().setLocalEulerAngles(Vec3(0, 125, 0));  // three-quarter view
    // The stage is a scene object outside the canvas, so hiding the panel alone would leave it
    // standing in view. The companion link makes it come and go with the panel.
    panel.AddComponent<ShownWithScreen>().companion = Ref<SceneObject>(&stageRoot);
    AddShowStage(stageRoot);
    auto& cycle = stageRoot.AddComponent<AnimationController>();

    // The list is moved by the step buttons only: dragging it would centre a rider the screen
    // does not show.
    SceneObject& listObj = ui::Element(panel, "List", Box{{0.5f, 0}, {1100, 120}, {0, 90}});
    auto& list = listObj.AddComponent<eui::CircularScrollList>();
    list.spacing = 170.0f;
    list.circular = false;
    list.interactable = false;
    riders._Scroller = Ref<eui::CircularScrollList>(&list);
    // Index k means the same rider in the model's name, MyAnimator, the list's boxes and
    // _CharacteSpecification. Skipping a row in only one of them would shift all riders after it.
    for (size_t k = 0; k < table.size(); ++k) {
        const RiderRecord& r = table[k];
        engine::Animator* animator = nullptr;
        SceneObject& model = RiderModel(stageRoot, k, r, animator);
        cycle.MyAnimator.emplace_back(animator);
        SceneObject& box = ui::Element(listObj, "Rider" + std::to_string(k),
                                       Box{{0.5f, 0.5f}, {150, 110}, {0, 0}});
        box.AddComponent<eui::Image>(r.portrait).raycastTarget = false;
        ui::Label(box, "Name", r.name, Box{{0.5f, 0}, {150, 30}, {0, 15}}, 20);
        SceneObject& lock = ui::Element(box, "Lock", Box{{1, 1}, {30, 30}, {-16, -16}});
        lock.AddComponent<eui::Image>("lock").raycastTarget = false;
        // The padlock starts out from the table; it is the same object the entry gets as
        // LockImage, so the controller can change it later.
        lock.SetActive(!r.unlocked);
        SceneObject& dim = ui::Element(box, "Disabled", Box{{0.5f, 0.5f}, {150, 110}, {0, 0}});
        dim.AddComponent<eui::Image>().color = eui::Color{0, 0, 0, 0.55f};
        dim.GetComponent<eui::Image>()->raycastTarget = false;
        // The first rider alone starts undimmed, as the list opens on it.
        dim.SetActive(k != 0);
        CharacterSpecifications entry;
        entry.CharacterName = r.name;
        entry.Price = r.price;
        entry.CharacterModel = Ref<SceneObject>(&model);
        // Mind the sense: 1 means unlocked and 0 means locked, the opposite of what the name
        // suggests.
        entry.LockStatus = r.unlocked ? 1 : 0;
        entry.LockImage = Ref<SceneObject>(&lock);
        entry.DisabledImage = Ref<SceneObject>(&dim);
        riders._CharacteSpecification.push_back(std::move(entry));
    }
    // The handlers hold references to the CharacterManager on this panel, so it must live as long
    // as the list and the buttons do.
    list.onMovementEnd.AddListener([&riders] { riders.OnMovementEnd(); });

    riders.PlayerName = Ref<eui::Text>(
        &ui::Label(panel, "RiderName", "", Box{{0, 0.5f}, {400, 60}, {260, 120}}, 40));
    eui::CircularScrollList* scroller = &list;
    ui::Button(panel, "LeftButton", "<", Box{{0, 0.5f}, {90, 90}, {80, 0}}, [&riders, scroller] {
        riders.LeftBtn();
        // Must follow LeftBtn, which settles CurrentCharacter. Asked before it, the list would go
        // to the rider just left. Reading the field back also keeps the list right if the step was
        // refused at an end.
        scroller->SelectContentID(riders.CurrentCharacter);
    });
    ui::Button(panel, "RightButton", ">", Box{{1, 0.5f}, {90, 90}, {-80, 0}}, [&riders, scroller] {
        riders.RightBtn();
        scroller->SelectContentID(riders.CurrentCharacter);
    });
    // Buying a rider goes through UnlockWeapon, whatever its name says. This Ref has to be set
    // before the price label, which is created as a child of the button it points to.
    riders.PurchaseButton = Ref<eui::Button>(&ui::Button(panel, "PurchaseButton", "BUY",
                                                         Box{{0.5f, 0}, {240, 70}, {-140, 220}},
                                                         [&riders] { riders.UnlockWeapon(); }));
    // The price goes with the buy button: it is set only for locked riders.
    riders.PriceText = Ref<eui::Text>(&ui::Label(riders.PurchaseButton->gameObject(), "PriceText",
                                                 "", Box{{0.5f, 1}, {240, 36}, {0, 22}}, 26));
    riders.PriceText->color = ui::kGold;
    riders.SelectButton = Ref<eui::Button>(&ui::Button(panel, "NextButton", "SELECT",
                                                       Box{{0.5f, 0}, {240, 70}, {140, 220}},
                                                       [&riders] { riders.NextButton(); }));

    // Created last on the panel, so it is drawn over the list and the buttons.
    riders.NotEnoughCoins = Ref<SceneObject>(&NotEnoughCoinsSheet(parts, panel));
}

}  // namespace scenes::menu
