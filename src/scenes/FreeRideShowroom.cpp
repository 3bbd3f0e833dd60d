// The free-ride menu's showroom: five bikes on a turntable with their lock state, base stats
// and upgrade levels, the purchase of Bike2, the upgrade canvas and the four stat pages.
#include <memory>
#include <string>

#include "career/SmoothgRotation.h"
#include "menu/UIManager.h"
#include "platform/render/Material.h"
#include "platform/runtime/Scene.h"
#include "scenes/BackKey.h"
#include "scenes/FreeRideMenuParts.h"
#include "scenes/FreeRideParts.h"
#include "scenes/RacerLooks.h"
#include "scenes/ShowStage.h"

namespace scenes::freeride {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;

namespace {

// The bikes the showroom starts with unlocked: the first only. Bike2 can be bought.
constexpr bool kUnlocked[kBikeCount] = {true, false, false, false, false};
// Bar lengths: speed in km/h, the others on the 0..100 scale of the career's garage.
constexpr float kSpeedBar = 300.0f;
// StatPanel and BuildStatPages choose between these two scales, so a bar has the same meaning in
// both places.
constexpr float kStatBar = 100.0f;

using Entries = UIManager::ObjectList UIManager::*;
// Entry k names the UIManager list that holds the upgrade panels of bike k + 1. Within a list,
// level n is at index n - 1, because BuildGarage appends the levels in rising order.
constexpr Entries kGarageEntries[kBikeCount] = {
    &UIManager::Bike1UpgradeStatsGarage, &UIManager::Bike2UpgradeStatsGarage,
    &UIManager::Bike3UpgradeStatsGarage, &UIManager::Bike4UpgradeStatsGarage,
    &UIManager::Bike5UpgradeStatsGarage};
// The same layout for the upgrade canvas: these lists hold the "NEXT" previews, which
// BuildUpgradeCanvas fills.
constexpr Entries kPreviewEntries[kBikeCount] = {
    &UIManager::Bike1UpgradeStats, &UIManager::Bike2UpgradeStats, &UIManager::Bike3UpgradeStats,
    &UIManager::Bike4UpgradeStats, &UIManager::Bike5UpgradeStats};
// Entry k shows bike k + 1, matching the order of the Bikes list.
constexpr void (UIManager::*kShowBike[kBikeCount])() = {
    &UIManager::ShowBike1, &UIManager::ShowBike2, &UIManager::ShowBike3, &UIManager::ShowBike4,
    &UIManager::ShowBike5};

// Makes one hidden bike under the turntable. All bikes use the mesh from BikeMesh() and differ by
// their materials, which are created anew for each bike so that colouring one does not change
// another.
SceneObject& BikeModel(SceneObject& stage, int index, const BikeStats& stats) {
    SceneObject& model = stage.CreateChild("Bike" + std::to_string(index + 1));
    engine::MeshDataRef mesh = BikeMesh();
    model.AddComponent<engine::MeshFilter>().mesh =
        engine::MeshSlot{mesh->name, engine::MeshKind::Custom, mesh};
    const RacerColours colours = ColoursFor(stats.model);
    auto paint = std::make_shared<engine::Material>("Paint " + stats.model);
    paint->color = colours.paint;
    auto trim = std::make_shared<engine::Material>("Trim " + stats.model);
    trim->color = colours.trim;
    // Materials go by position: paint, trim, then metal. Changing their order would put the
    // colours on the wrong parts of the mesh. Metal keeps the material's default colour.
    model.AddComponent<engine::Renderer>().setSharedMaterials(
        {paint, trim, std::make_shared<engine::Material>("Metal " + stats.model)});
    model.AddComponent<StageSway>();
    model.SetActive(false);
    return model;
}

// Adds a level's step to the base stats and keeps the base's model name; the step's name is
// dropped. Callers pass the base each time and not the previous level's result, so level 2 is base
// plus UpgradeStep(2), with level 1 not added on top.
BikeStats Plus(const BikeStats& base, const BikeStats& step) {
    return {base.model, base.speed + step.speed, base.braking + step.braking,
            base.handling + step.handling, base.torque + step.torque};
}

// A panel of the four stats as bars with their numbers.
SceneObject& StatPanel(SceneObject& parent, const std::string& name, const std::string& heading,
                       const BikeStats& s, bool shown) {
    // Every stat panel has this same place on the canvas, whichever bike or level it is for, so
    // only one should be visible at a time.
    SceneObject& panel = ui::Element(parent, name, Box{{1, 0.5f}, {440, 250}, {-250, 40}});
    panel.AddComponent<eui::Image>().color = eui::Color{0, 0, 0, 0.5f};
    ui::Label(panel, "Heading", heading, Box{{0.5f, 1}, {420, 40}, {0, -25}}, 26).color = ui::kGold;
    const std::pair<const char*, int> rows[] = {
        {"SPEED", s.speed}, {"BRAKING", s.braking}, {"HANDLING", s.handling}, {"TORQUE", s.torque}};
    // Rows are centred at 55, 9, -37 and -83, which keeps them below the heading and inside the
    // panel's height of 250.
    float y = 55;
    for (const auto& [caption, value] : rows) {
        SceneObject& row = ui::Element(panel, caption, Box{{0.5f, 0.5f}, {420, 40}, {0, y}});
        ui::Label(row, "Label", caption, Box{{0, 0.5f}, {130, 40}, {70, 0}}, 20,
                  eui::TextAnchor::MiddleLeft);
        ui::Label(row, "Value", std::to_string(value), Box{{1, 0.5f}, {60, 40}, {-30, 0}}, 22);
        // The caption is made a std::string so that the text is compared; two const char pointers
        // would be compared by address. A speed of 150 on the 300 scale fills half the bar, while
        // 50 does so for the other stats.
        const float max = std::string(caption) == "SPEED" ? kSpeedBar : kStatBar;
        ui::Bar(row, "Bar", Box{{0, 0.5f}, {200, 18}, {240, 0}}, max).SetValue(float(value));
        y -= 46;
    }
    panel.SetActive(shown);
    return panel;
}

// Builds the showroom canvas, the turntable and the lists UIManager switches between. Bike k + 1
// has index k in Bikes, BikesImages and BikesStats, and its upgrade panels go into the list
// kGarageEntries[k] names. All models and panels start hidden; the handler at the end puts a first
// bike on show.
void BuildGarage(MenuParts& parts, const std::vector<BikeStats>& bikes) {
    UIManager& m = parts.menu;
    SceneObject& garage = ScreenCanvas(parts.scene, "GarageCanvas", 10, false, ui::kStageBackdrop);
    Title(garage, "SHOWROOM");
    BackButton(parts, garage, [&m] {
        m.DisableGarage();
        m.EnableMainMenu();
    });
    m.GarageCanvas = Ref<SceneObject>(&garage);

    // The turntable, shown with the showroom only; a drag turns the bike on show.
    SceneObject& showroom = parts.scene.CreateObject("Showroom");
    // Starts inactive like its canvas. It is a root object of the scene, so the companion link is
    // what ties it to the canvas.
    showroom.SetActive(false);
    garage.AddComponent<ShownWithScreen>().companion = Ref<SceneObject>(&showroom);
    AddShowStage(showroom);
    SceneObject& stage = showroom.CreateChild("BikeStage");
    stage.transform().setLocalEulerAngles(engine::Vec3(0, 99, 0));
    // The rotation sits on BikeStage, the parent of all five models, and not on Showroom. The
    // angle therefore carries over from one bike to the next, and the stage built on Showroom does
    // not turn with them.
    stage.AddComponent<SmoothgRotation>();

    SceneObject& row = ui::Element(garage, "Bikes", Box{{0.5f, 0}, {1200, 90}, {0, 60}});
    for (int k = 0; k < kBikeCount; ++k) {
        const BikeStats& b = bikes[size_t(k)];
        // Appended in bike order; the price tag further down counts on index 1 being Bike2.
        m.Bikes.emplace_back(&BikeModel(stage, k, b));
        const auto show = kShowBike[k];
        // The object name given here is looked up again below to attach the padlock, and the
        // result is used without a test, so the two names must stay the same. Centres run from
        // -470 to 470 in steps of 235, which fits buttons 220 wide into the row's 1200.
        MenuButton(parts, row, "Bike" + std::to_string(k + 1),
                   "Bike" + std::to_string(k + 1) + "  " + b.model,
                   Box{{0.5f, 0.5f}, {220, 70}, {(float(k) - 2.0f) * 235.0f, 0}},
                   {[&m, show] { (m.*show)(); }});
        // Its lock picture: a padlock on the thumbnail, tagged with the lock state.
        SceneObject& lock = ui::Element(*row.Find("Bike" + std::to_string(k + 1)), "Lock",
                                        Box{{1, 1}, {28, 28}, {-16, -16}});
        // The padlock must not take touches meant for the button it covers.
        lock.AddComponent<eui::Image>("lock").raycastTarget = false;
        // The tag is in place before LockPicture is added. It holds the starting state from
        // kUnlocked, so only the first bike begins as UNLOCK.
        lock.setTag(kUnlocked[k] ? "UNLOCK" : "LOCK");
        lock.AddComponent<LockPicture>();
        m.BikesImages.emplace_back(&lock);

        m.BikesStats.emplace_back(
            &StatPanel(garage, "Bike" + std::to_string(k + 1) + "Stats", "BASE STATS", b, false));
        // Levels count from 1 and the lists from 0: "Bike2Level3" ends up at index 2 of
        // Bike2UpgradeStatsGarage. UpgradeStep is defined for levels 1 to 3, so kUpgradeLevels
        // must not go beyond that.
        for (int level = 1; level <= UIManager::kUpgradeLevels; ++level) {
            SceneObject& entry = StatPanel(
                garage, "Bike" + std::to_string(k + 1) + "Level" + std::to_string(level),
                "UPGRADE LEVEL " + std::to_string(level), Plus(b, UpgradeStep(level)), false);
            // StatPanel has already hidden the panel; the tag is a second state, kept apart from
            // the active flag, and every level starts with it.
            entry.setTag("Inactive");
            (m.*kGarageEntries[k]).emplace_back(&entry);
        }
    }
    // Bike2's price tag, on its base stats; the purchase takes it away.
    SceneObject& price =
        ui::Element(*m.BikesStats[1], "PriceTag", Box{{0.5f, 0}, {300, 40}, {0, -25}});
    price.AddComponent<eui::Image>().color = eui::Color{0.5f, 0.35f, 0.05f, 0.9f};
    // The price is put into the text once, while building, so a later change of bikePurchasePrice
    // would not show on the tag.
    ui::Label(price, "Text", "FOR SALE: " + std::to_string(m.bikePurchasePrice) + " COINS",
              Box{{0.5f, 0.5f}, {300, 40}, {0, 0}}, 22);
    // The tag is a child of Bike2's base panel, so it is seen only while that panel is.
    m.PurchaseButtonBike = Ref<SceneObject>(&price);

    m.BikeNameText =
        Ref<eui::Text>(&ui::Label(garage, "BikeName", "", Box{{0, 0.5f}, {400, 60}, {230, 140}}, 44,
                                  eui::TextAnchor::MiddleLeft));
    m.BikeStatusText =
        Ref<eui::Text>(&ui::Label(garage, "BikeStatus", "", Box{{0, 0.5f}, {400, 40}, {230, 95}},
                                  28, eui::TextAnchor::MiddleLeft));
    // Why a purchase or an upgrade was refused, over the showroom and its upgrade canvas.
    SceneObject& messages = ui::Canvas(parts.scene, "ShowroomMessage", 40);
    messages.SetActive(false);
    // A second ShownWithScreen on the same canvas: each one holds a single companion, and the
    // turntable already has the first.
    garage.AddComponent<ShownWithScreen>().companion = Ref<SceneObject>(&messages);
    auto& message = ui::Label(messages, "Text", "", Box{{0.5f, 0}, {900, 44}, {0, 130}}, 28);
    message.color = ui::kGold;
    m.ShowroomMessage = Ref<eui::Text>(&message);

    // BUY and UPGRADE share this box, so they would cover each other if both were active. Both are
    // handed to UIManager as objects, which lets it switch them.
    const Box action{{1, 0}, {200, 64}, {-360, 170}};
    // The refresh is in the same handler so that it runs after the purchase. ShowBike2 is called
    // only if Bike2 is on show, so the view does not jump to it from another bike.
    m.PurchaseButton =
        Ref<SceneObject>(&MenuButton(parts, garage, "PurchaseButton", "BUY", action, {[&m] {
                                         m.PurchaseBike();
                                         // The bike's page shows what changed.
                                         if (m.OnShow(2)) m.ShowBike2();
                                     }})
                              .gameObject());
    // UpgradeBike runs before the upgrade canvas opens. CONFIRM on that canvas calls it again, so
    // it has to bear repeated calls.
    m.UpgradeButton = Ref<SceneObject>(
        &MenuButton(parts, garage, "UpgradeButton", "UPGRADE", action,
                    {[&m] { m.UpgradeBike(); }, [&m] { m.EnableBikeUpgradepanel(); }})
             .gameObject());
    // SELECT and RIDE are separate steps: this one calls only BikeSelection, and RIDE below calls
    // only LoadGameScene.
    m.SelectButton = Ref<SceneObject>(&MenuButton(parts, garage, "SelectButton", "SELECT",
                                                  Box{{1, 0}, {200, 64}, {-140, 170}},
                                                  {[&m] { m.BikeSelection(); }})
                                           .gameObject());
    MenuButton(parts, garage, "PlayButton", "RIDE", Box{{1, 1}, {200, 64}, {-140, -110}},
               {[&m] { m.LoadGameScene(); }});

    // The stat pages.
    const std::pair<const char*, void (UIManager::*)()> pages[] = {
        {"SpeedInfo", &UIManager::EnableSpeedpanel},
        {"BrakingInfo", &UIManager::EnableBrakingpanel},
        {"HandlingInfo", &UIManager::EnableHandlingpanel},
        {"TorqueInfo", &UIManager::EnableTorquepanel}};
    // The four buttons are centred at 60, 14, -32 and -78, with the same spacing of 46 as the rows
    // of a stat panel.
    float y = 60;
    for (const auto& [name, open] : pages) {
        // A plain copy for the lambda: before C++20 a structured binding such as open cannot be
        // captured. It also outlasts the local table.
        const auto op = open;
        MenuButton(parts, garage, name, "?", Box{{1, 0.5f}, {36, 36}, {-20, y}},
                   {[&m, op] { (m.*op)(); }});
        y -= 46;
    }
    // Opened with no bike on show, the showroom starts at the first.
    garage.AddComponent<WhenShown>().onShown = [&m] {
        // OnShow counts bikes from 1, unlike the lists. If a bike is still on show from an earlier
        // visit, it is kept.
        bool any = false;
        for (int i = 1; i <= kBikeCount; ++i) any = any || m.OnShow(i);
        if (!any) m.ShowBike1();
    };
}

// Builds, for each bike, one picture and a preview for each upgrade level, all hidden and lying in
// the same two places. UIManager has the lists to show the pair that fits the bike and its next
// level.
void BuildUpgradeCanvas(MenuParts& parts, const std::vector<BikeStats>& bikes) {
    UIManager& m = parts.menu;
    SceneObject& canvas = ScreenCanvas(parts.scene, "BikeUpgradeCanvas", 20, false);
    Title(canvas, "UPGRADE");
    BackButton(parts, canvas, [&m] { m.DisableBikeUpgradepanel(); });
    m.BikeUpgradeCanvas = Ref<SceneObject>(&canvas);
    for (int k = 0; k < kBikeCount; ++k) {
        const std::string bike = "Bike" + std::to_string(k + 1);
        // A flat picture tinted with the bike's paint colour stands for the model here. It is
        // stored at index k, as the bike itself is in Bikes.
        auto& picture = ui::Picture(canvas, bike + "Model", Box{{0.3f, 0.55f}, {300, 220}, {0, 0}},
                                    ColoursFor(bikes[size_t(k)].model).paint, "bike");
        picture.gameObject().SetActive(false);
        m.UpgradePanelModel.emplace_back(&picture.gameObject());
        for (int level = 1; level <= UIManager::kUpgradeLevels; ++level) {
            SceneObject& preview = ui::Element(canvas, bike + "Preview" + std::to_string(level),
                                               Box{{0.7f, 0.55f}, {440, 250}, {0, 0}});
            // The preview gives the stats the bike would have at this level, worked out as for the
            // showroom's panels, so the two agree.
            const BikeStats next = Plus(bikes[size_t(k)], UpgradeStep(level));
            ui::Label(preview, "Text",
                      "NEXT: LEVEL " + std::to_string(level) + "\nSPEED " +
                          std::to_string(next.speed) + "\nBRAKING " + std::to_string(next.braking) +
                          "\nHANDLING " + std::to_string(next.handling) + "\nTORQUE " +
                          std::to_string(next.torque),
                      Box{{0.5f, 0.5f}, {440, 250}, {0, 0}}, 30);
            preview.SetActive(false);
            (m.*kPreviewEntries[k]).emplace_back(&preview);
        }
    }
    ui::Label(canvas, "PriceLabel", "PRICE", Box{{0.5f, 0.3f}, {200, 40}, {-110, 0}}, 28);
    // Left empty here, as the price is UIManager's to fill in through UpgradeText.
    auto& price = ui::Label(canvas, "UpgradeText", "", Box{{0.5f, 0.3f}, {200, 40}, {60, 0}}, 32);
    price.color = ui::kGold;
    m.UpgradeText = Ref<eui::Text>(&price);
    // The order matters: the upgrade is confirmed first, then UpgradeBike runs again so that it
    // works from the state after the purchase.
    MenuButton(parts, canvas, "ConfirmButton", "CONFIRM", Box{{0.5f, 0.1f}, {260, 64}, {0, 0}},
               {[&m] { m.ConfirmUpgradeBike(); }, [&m] { m.UpgradeBike(); }});
}

// Builds one page per stat, each listing all five bikes. The numbers are the base stats, written
// once while building, so upgrades bought later do not move these bars.
void BuildStatPages(MenuParts& parts, const std::vector<BikeStats>& bikes) {
    UIManager& m = parts.menu;
    struct Page {
        const char* canvas;
        const char* title;
        const char* text;
        int BikeStats::*value;
        UIManager::ObjectRef UIManager::*field;
        void (UIManager::*hide)();
    };
    // One entry per stat, tying its texts to the BikeStats number, the UIManager field for the
    // canvas and the method that closes it. The amounts in the texts are typed by hand, so they
    // must be changed along with UpgradeStep.
    const Page pages[] = {
        {"SpeedCanvas", "SPEED", "Top speed in km/h; each upgrade level adds 3.", &BikeStats::speed,
         &UIManager::SpeedCanvas, &UIManager::DisableSpeedpanel},
        {"BrakingCanvas", "BRAKING", "How hard the bike stops; each upgrade level adds 2.",
         &BikeStats::braking, &UIManager::BrakingCanvas, &UIManager::DisableBrakingpanel},
        {"HandlingCanvas", "HANDLING", "How tightly it turns at speed; each level adds 2.",
         &BikeStats::handling, &UIManager::HandlingCanvas, &UIManager::DisableHandlingpanel},
        {"TorqueCanvas", "TORQUE", "How quickly it pulls away; each level adds 2.",
         &BikeStats::torque, &UIManager::TorqueCanvas, &UIManager::DisableTorquepanel},
    };
    for (const Page& p : pages) {
        SceneObject& canvas = ScreenCanvas(parts.scene, p.canvas, 30, false);
        Title(canvas, p.title);
        // Copied because the table is local to this function, while the button calls the method
        // long after it has returned.
        const auto hide = p.hide;
        BackButton(parts, canvas, [&m, hide] { (m.*hide)(); });
        ui::Label(canvas, "Text", p.text, Box{{0.5f, 0.75f}, {900, 50}, {0, 0}}, 28);
        for (int k = 0; k < kBikeCount; ++k) {
            const BikeStats& b = bikes[size_t(k)];
            // Rows step down by 60 and are 50 high, which leaves gaps of 10.
            SceneObject& row = ui::Element(canvas, "Bike" + std::to_string(k + 1),
                                           Box{{0.5f, 0.6f}, {800, 50}, {0, -60.0f * float(k)}});
            ui::Label(row, "Name", "Bike" + std::to_string(k + 1) + "  " + b.model,
                      Box{{0, 0.5f}, {300, 50}, {150, 0}}, 26, eui::TextAnchor::MiddleLeft);
            ui::Label(row, "Value", std::to_string(b.*(p.value)),
                      Box{{1, 0.5f}, {80, 50}, {-40, 0}}, 26);
            // Comparing the member pointer tells whether this page is the speed page, with no need
            // to look at its title.
            const float max = p.value == &BikeStats::speed ? kSpeedBar : kStatBar;
            ui::Bar(row, "Bar", Box{{0.5f, 0.5f}, {300, 20}, {90, 0}}, max)
                .SetValue(float(b.*(p.value)));
        }
        // Order 30 alone does not make the page reachable: the Enable and Disable methods need
        // this field to find the canvas.
        m.*(p.field) = Ref<SceneObject>(&canvas);
    }
}

}  // namespace

// Reads the bike table once and passes it to all three builders, so the showroom, the upgrade
// previews and the stat pages start from the same numbers.
void BuildShowroom(MenuParts& parts) {
    const std::vector<BikeStats> bikes = Bikes();
    BuildGarage(parts, bikes);
    BuildUpgradeCanvas(parts, bikes);
    BuildStatPages(parts, bikes);
}

}  // namespace scenes::freeride
