// The career menu's garage screen and its showroom of bikes.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "career/SmoothgRotation.h"
#include "career/SoundHandler.h"
#include "menu/GarageManager.h"
#include "menu/PlayerProfileHandler.h"
#include "menu/QuorMenu.h"
#include "platform/render/Material.h"
#include "platform/runtime/Scene.h"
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

// Makes one showroom bike as a child of the stage, which owns it. The index goes into the object's
// name and the record supplies the paint and the material names. The default BikeMesh() includes
// the wheels, as nothing here adds them as separate parts.
SceneObject& BikeModel(SceneObject& stage, size_t index, const BikeRecord& bike) {
    SceneObject& model = stage.CreateChild("Bike" + std::to_string(index));
    engine::MeshDataRef mesh = BikeMesh();
    model.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    auto paint = std::make_shared<engine::Material>("Paint " + bike.name);
    paint->color = engine::Vec4(bike.paint, 1.0f);  // the race paints it the same (RacerLooks)
    auto trim = std::make_shared<engine::Material>("Trim " + bike.name);
    trim->color = engine::Vec4(0.12f, 0.12f, 0.14f, 1.0f);
    // The order must match the mesh's sub-meshes: 0 paint, 1 trim, 2 metal. Swapping two entries
    // would, for example, paint the seat and tyres in the bike's colour. The metal keeps the
    // material's default colour.
    model.AddComponent<engine::Renderer>().setSharedMaterials(
        {paint, trim, std::make_shared<engine::Material>("Metal " + bike.name)});
    model.AddComponent<StageSway>();
    // The models all stand on the same spot of the stage, so each starts hidden and the garage
    // shows the one it needs.
    model.SetActive(false);
    return model;
}

// Builds a caption with a bar beside it and hands the bar back through the reference, for the
// garage to fill later. Within the 460 wide row the caption takes 0 to 140 and the bar 150 to 450,
// as offsets give the box's centre.
eui::Text& StatRow(SceneObject& panel, const char* name, const char* caption, float y, float max,
                   Ref<eui::Slider>& bar) {
    SceneObject& row = ui::Element(panel, name, Box{{1, 0.5f}, {460, 40}, {-260, y}});
    auto& label = ui::Label(row, "Label", caption, Box{{0, 0.5f}, {140, 40}, {70, 0}}, 22,
                            eui::TextAnchor::MiddleLeft);
    bar = Ref<eui::Slider>(&ui::Bar(row, "Bar", Box{{0, 0.5f}, {300, 22}, {300, 0}}, max));
    return label;
}

// Builds one line of the upgrade sheet and stores its price label and button in the garage's own
// fields through the two references. The price starts empty, and buy runs when the button is
// pressed.
void UpgradeRow(SceneObject& sheet, const char* name, const char* caption, float y,
                Ref<eui::Text>& price, Ref<eui::Button>& button, std::function<void()> buy) {
    SceneObject& row = ui::Element(sheet, name, Box{{0.5f, 0.5f}, {700, 70}, {0, y}});
    ui::Label(row, "Label", caption, Box{{0, 0.5f}, {260, 60}, {130, 0}}, 28,
              eui::TextAnchor::MiddleLeft);
    price = Ref<eui::Text>(&ui::Label(row, "Price", "", Box{{0.5f, 0.5f}, {200, 60}, {60, 0}}, 28));
    price->color = ui::kGold;
    button = Ref<eui::Button>(
        &ui::Button(row, "Buy", "UPGRADE", Box{{1, 0.5f}, {180, 60}, {-90, 0}}, std::move(buy)));
}

}  // namespace

// Builds the garage panel and wires its controls to a GarageManager placed on that panel. The
// button handlers hold references to that component, so it must live as long as the buttons, which
// are children of the same panel.
void BuildGarageScreen(MenuParts& parts, SceneObject& panel) {
    ScreenHeader(parts, panel, "GARAGE", kStart, "GarrageBackSound");
    panel.GetComponent<eui::Image>()->color = ui::kStageBackdrop;  // the showroom shows through
    // An empty table, as after a refused file, still builds the screen, but with no models and no
    // choice buttons.
    const std::vector<BikeRecord>& table = CareerBikes();
    auto& garage = panel.AddComponent<GarageManager>();
    garage._playerProfileHandler = Ref<PlayerProfileHandler>(&parts.profile);
    // The scene's value of the bike on show: the one the player last selected, so the garage
    // opens on the bike the races use.
    garage.currentBike = garage.selectedBike = StoredCareerBike();

    // The showroom is shown with the garage only; a drag turns the bike on show.
    SceneObject& showroom = parts.scene.CreateObject("Showroom");
    showroom.SetActive(false);
    panel.AddComponent<ShownWithScreen>().companion = Ref<SceneObject>(&showroom);
    AddShowStage(showroom);
    SceneObject& stage = showroom.CreateChild("BikeStage");
    // The turn sits on the stage, the parent of the models, so whichever bike is shown starts at
    // this angle.
    stage.transform().setLocalEulerAngles(Vec3(0, 99, 0));
    stage.AddComponent<SmoothgRotation>();

    SceneObject& row = ui::Element(panel, "Bikes", Box{{0.5f, 0}, {1200, 90}, {0, 70}});
    // The full length of the speed bar: at least 100, or the best maxSpeed plus 3, which leaves
    // room for one more +3 speed upgrade. A best of 110 gives 113, while a best of 90 leaves it at
    // 100.
    int topSpeed = 100;
    for (size_t k = 0; k < table.size(); ++k) {
        const BikeRecord& b = table[k];
        BikeAttributes a;
        a.SpeedValue = b.speed;
        a.BreakingValue = b.braking;
        a.HandlingValue = b.handling;
        a.TorqueValue = b.torque;
        // Mind the sense: 1 stands for an unlocked bike and 0 for a locked one, the reverse of
        // what the field's name suggests.
        a.LockedStatus = b.unlocked ? 1 : 0;
        a.BikeSprite = b.sprite;
        a.BikeName = b.name;
        a.BikePrice = b.price;
        a.MaxSpeed = b.maxSpeed;
        a.MaxBreaking = b.maxBraking;
        a.MaxHandling = b.maxHandling;
        a.MaxTorque = b.maxTorque;
        topSpeed = std::max(topSpeed, b.maxSpeed + 3);
        a.BikeModel = Ref<SceneObject>(&BikeModel(stage, k, b));
        // Copied into the handler by value, so each button keeps its own bike's index after the
        // loop has moved on.
        const int index = int(k);
        // The 2 centres a row of five: the buttons sit at -470, -235, 0, 235 and 470, with gaps of
        // 15 between their 220 widths. Another bike count needs another centre and perhaps a wider
        // row than 1200.
        auto& choice = ui::Button(row, "Bike" + std::to_string(k), b.name,
                                  Box{{0.5f, 0.5f}, {220, 80}, {(float(k) - 2.0f) * 235.0f, 0}},
                                  [&garage, index] { garage.ChangeCurrntBike(index); });
        SceneObject& selected =
            ui::Element(choice.gameObject(), "Selected", Box{{0.5f, 0}, {220, 8}, {0, 4}});
        selected.AddComponent<eui::Image>().color = ui::kAccent;
        selected.SetActive(false);
        SceneObject& lock =
            ui::Element(choice.gameObject(), "Lock", Box{{1, 1}, {30, 30}, {-16, -16}});
        lock.AddComponent<eui::Image>("lock").color = eui::colors::White;
        // The padlock lies over the button's corner; as no raycast target it lets a press there
        // reach the button.
        lock.GetComponent<eui::Image>()->raycastTarget = false;
        a.SelectedBikeImage = Ref<SceneObject>(&selected);
        a.LockImage = Ref<SceneObject>(&lock);
        // Both lists are filled in table order, so one index means the same bike in each. The
        // model reference is copied first because the next line moves the record away.
        garage.bikes.push_back(a.BikeModel);
        garage.bikeAttributes.push_back(std::move(a));
    }

    garage.BikeName =
        Ref<eui::Text>(&ui::Label(panel, "BikeName", "", Box{{0, 0.5f}, {420, 60}, {240, 150}}, 40,
                                  eui::TextAnchor::MiddleLeft));
    garage.LockStatus =
        Ref<eui::Text>(&ui::Label(panel, "LockStatus", "", Box{{0, 0.5f}, {420, 40}, {240, 100}},
                                  26, eui::TextAnchor::MiddleLeft));
    garage.speedText =
        Ref<eui::Text>(&ui::Label(panel, "SpeedText", "", Box{{1, 0.5f}, {460, 40}, {-260, 170}},
                                  26, eui::TextAnchor::MiddleLeft));
    // Speed is measured against the best bike of the table, so this call has to come after the
    // loop; the other bars have a fixed length of 100.
    StatRow(panel, "Speed", "SPEED", 120, float(topSpeed), garage.speedBar);
    StatRow(panel, "Braking", "BRAKING", 75, 100, garage.breakingBar);
    StatRow(panel, "Handling", "HANDLING", 30, 100, garage.handlingBar);
    StatRow(panel, "Torque", "TORQUE", -15, 100, garage.torqueBar);

    QuorMenu& menu = parts.menu;
    // The bike is selected before the rider screen opens. The handler refers to the menu itself,
    // not to parts, so it does not depend on parts staying alive.
    garage.SelectBikeButton = Ref<eui::Button>(&ui::Button(
        panel, "SelectButton", "SELECT", Box{{0.5f, 0}, {260, 70}, {330, 200}}, [&garage, &menu] {
            PlayMenuSound("Button");
            garage.SelectBike();
            menu.SetScreen(kRiders);
        }));
    garage.UnlockBikeButton = Ref<eui::Button>(&ui::Button(panel, "UnlockButton", "UNLOCK",
                                                           Box{{0.5f, 0}, {260, 70}, {40, 200}},
                                                           [&garage] { garage.UnlockBike(); }));
    // The price goes with the unlock button: it is set only for locked bikes.
    garage.PriceText = Ref<eui::Text>(&ui::Label(garage.UnlockBikeButton->gameObject(), "PriceText",
                                                 "", Box{{0.5f, 1}, {260, 36}, {0, 22}}, 26));
    garage.PriceText->color = ui::kGold;
    // Takes exactly the same place as the unlock button, so the two would cover each other if both
    // were active.
    garage.UpgradeBikeButton = Ref<eui::Button>(&ui::Button(panel, "UpgradeButton", "UPGRADE",
                                                            Box{{0.5f, 0}, {260, 70}, {40, 200}},
                                                            [&garage] { garage.UpgradeButton(); }));

    SceneObject& upgrades = ui::Sheet(panel, "UpgradePanel", false);
    ui::Label(upgrades, "Title", "UPGRADES", Box{{0.5f, 0.85f}, {600, 60}, {0, 0}}, 42);
    // The rows step down by 80 from 130 to -110; at 70 high that leaves a gap of 10 between them.
    UpgradeRow(upgrades, "SpeedRow", "SPEED +3", 130, garage.SpeedPriceText,
               garage.SpeedUpgradeButton, [&garage] { garage.SpeedUpgrade(); });
    UpgradeRow(upgrades, "BrakingRow", "BRAKING +2", 50, garage.breakingpriceText,
               garage.BrakingUpgrade, [&garage] { garage.BreakingUpgrade(); });
    UpgradeRow(upgrades, "HandlingRow", "HANDLING +2", -30, garage.HandlingPriceText,
               garage.handlingUpgrade, [&garage] { garage.HandlingUpgrade(); });
    UpgradeRow(upgrades, "TorqueRow", "TORQUE +2", -110, garage.torquePriceText,
               garage.torqueUpgrade, [&garage] { garage.TorqueUpgrade(); });
    // Adding the button to the back key's list lets that key close the sheet just as a press on
    // DONE does.
    parts.back.Add(
        ui::Button(upgrades, "CloseButton", "DONE", Box{{0.5f, 0.12f}, {240, 64}, {0, 0}},
                   [&garage] { garage.DeactiveUpgradePnl(); }),
        BackKey::kPanel);
    garage.UpgradePnll = Ref<SceneObject>(&upgrades);

    garage.NotEnoughCoinsPnl = Ref<SceneObject>(&NotEnoughCoinsSheet(parts, panel));

    SceneObject& tutorial = ui::Sheet(panel, "Tutorial", false, eui::Color{0, 0, 0, 0.55f});
    ui::Label(tutorial, "Text",
              "Pick a bike below, then press SELECT to ride it. Earn coins in races to unlock "
              "faster bikes and upgrade them.",
              Box{{0.5f, 0.6f}, {900, 120}, {0, 0}}, 28);
    // A child of the panel and not of the tutorial sheet, so hiding the sheet does not hide it. It
    // sits 90 above the centre of the SELECT button, at the same x of 330.
    SceneObject& hand = ui::Element(panel, "Hand", Box{{0.5f, 0}, {70, 70}, {330, 290}});
    hand.AddComponent<eui::Image>("pointing-hand").raycastTarget = false;
    hand.SetActive(false);
    SceneObject* tutorialSheet = &tutorial;
    SceneObject* handObj = &hand;
    parts.back.Add(
        ui::Button(tutorial, "CloseButton", "GOT IT", Box{{0.5f, 0.35f}, {240, 64}, {0, 0}},
                   [tutorialSheet, handObj] {
                       PlayMenuSound("CrossButtonSound");
                       // Both objects must be switched off here, or the hand would stay on the
                       // screen after the tutorial has closed.
                       tutorialSheet->SetActive(false);
                       handObj->SetActive(false);
                   }),
        BackKey::kPanel);
    garage.TutorialPnl = Ref<SceneObject>(&tutorial);
    garage.Hand = Ref<SceneObject>(&hand);
}

}  // namespace scenes::menu
