#pragma once
// The rider on the player's career bike, dressed as the rider chosen in the menu, with the
// hands and feet pinned to the handlebar and pegs. The player templates call it.
namespace engine {
class SceneObject;
}

namespace scenes {

// Fills the bike's rider ("Body/Rider", else "Rider"; made when missing) and adds the grips,
// pegs and look target it holds on to. A bike whose rider is seated already is left alone.
void AddRiderToBike(engine::SceneObject& bikeRoot);

}  // namespace scenes
