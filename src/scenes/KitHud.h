#pragma once
// The parts of a kit track scene's race screens the career's do not have: the speed and gear
// read-out, the drift panel, the replay button on the results screen and the replay screen's
// buttons (view, normal / double / quadruple speed, pause, restart, exit).
namespace engine {
class Scene;
}
namespace Kestrix {
class RaceUI;
}

namespace scenes {

void BuildKitHud(engine::Scene& scene, Kestrix::RaceUI& hud);

}  // namespace scenes
