// The career menu's level map: thirty level boxes on a list the player drags or steps through.
#include <string>

#include "career/SoundHandler.h"
#include "menu/CareerManager.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/CircularScrollList.h"
#include "race/DataLoader.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/MenuBuild.h"

namespace scenes::menu {

using engine::Ref;
using engine::SceneObject;
namespace eui = engine::ui;
using ui::Box;

namespace {

// One lap is written in the singular: 6 racers, 1 lap and a reward of 500 give "6 RIDERS  1 LAP
// 500 COINS".
std::string Details(const Kestrix::LevelRow& row) {
    return std::to_string(row.racers) + " RIDERS  " + std::to_string(row.laps) +
           (row.laps == 1 ? " LAP  " : " LAPS  ") + std::to_string(row.reward) + " COINS";
}

}  // namespace

void BuildLevelMapScreen(MenuParts& parts, SceneObject& panel, SceneObject& loading) {
    ScreenHeader(parts, panel, "CAREER", kStart);
    auto& map = panel.AddComponent<CareerManager>();
    map.LoadingScreen = Ref<SceneObject>(&loading);

    // Between the step buttons, so a press near an arrow is the arrow's, not a drag.
    SceneObject& listObj = ui::Element(panel, "Levels", Box{{0.5f, 0.5f}, {1020, 320}, {0, 20}});
    auto& list = listObj.AddComponent<eui::CircularScrollList>();
    // The boxes are 260 wide, so a spacing of 300 leaves 40 between neighbours.
    list.spacing = 300.0f;
    list.circular = true;
    map._Scroller = Ref<eui::CircularScrollList>(&list);
    const auto& table = Kestrix::LevelTable();
    for (size_t k = 0; k < table.size(); ++k) {
        SceneObject& box = ui::Element(listObj, "Level" + std::to_string(k),
                                       Box{{0.5f, 0.5f}, {260, 300}, {0, 0}});
        // Three pictures repeat along the list: levels 1, 4 and 7 share level-0. They take no
        // raycasts, so a drag that begins on a box can reach the list.
        box.AddComponent<eui::Image>("level-" + std::to_string(k % 3)).raycastTarget = false;
        ui::Label(box, "Number", "LEVEL " + std::to_string(k + 1),
                  Box{{0.5f, 1}, {260, 60}, {0, -40}}, 34);
        ui::Label(box, "Details", Details(table[k]), Box{{0.5f, 0.5f}, {240, 80}, {0, 10}}, 18)
            .wrap = true;
        auto& progress = ui::Label(box, "Progress", "", Box{{0.5f, 0}, {260, 50}, {0, 40}}, 26);
        // One entry per level in table order, as with DisabledImages below, so a level's index
        // finds both its progress text and its shade.
        map.ProgressText.emplace_back(&progress);
        SceneObject& dim = ui::Element(box, "Disabled", Box{{0.5f, 0.5f}, {260, 300}, {0, 0}});
        auto& shade = dim.AddComponent<eui::Image>();
        shade.color = eui::Color{0, 0, 0, 0.55f};
        // The shade covers the whole box, so it too must let drags through.
        shade.raycastTarget = false;
        map.DisabledImages.emplace_back(&dim);
    }
    // The automatic scroll to the level in progress must also make it the level SELECT starts.
    list.onMovementEnd.AddListener([&map] { map.OnMovementEnd(); });

    eui::CircularScrollList* scroller = &list;
    // Makes the press handler for one arrow. The inner lambda copies the pointer and the step,
    // since the locals here are gone by the time a button is pressed.
    auto step = [scroller](int by) {
        return [scroller, by] {
            const int n = scroller->contentCount();
            // An empty list has nothing to centre, and the remainder below would divide by zero.
            if (n <= 0) return;
            PlayMenuSound("Button");
            // Adding n before the second remainder keeps the result from going negative. With 30
            // levels, stepping back from 0 gives -1, then 29; stepping on from 29 gives 30, which
            // wraps to 0.
            scroller->SelectContentID(((scroller->GetCenteredContentID() + by) % n + n) % n);
        };
    };
    ui::Button(panel, "LeftButton", "<", Box{{0, 0.5f}, {90, 90}, {70, 20}}, step(-1));
    ui::Button(panel, "RightButton", ">", Box{{1, 0.5f}, {90, 90}, {-70, 20}}, step(1));
    map.SelectButton = Ref<eui::Button>(&ui::Button(panel, "SelectButton", "RACE",
                                                    Box{{0.5f, 0}, {300, 80}, {0, 90}},
                                                    [&map] { map.SelectLevel(); }));
}

}  // namespace scenes::menu
