#pragma once
// The race scenes' screens: the race UI canvas with a panel for each race state, and the level
// controller's result panels and buttons.
namespace engine {
class Scene;
}
namespace Kestrix {
class RaceManager;
}
class RaceStartupScript;

namespace scenes {

// Without a level controller (the kit's track scenes) the career's level panels are left out and
// the results screen restarts through the race UI.
void BuildRaceHud(engine::Scene& scene, Kestrix::RaceManager& race, RaceStartupScript* level);

}  // namespace scenes
