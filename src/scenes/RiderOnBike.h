#pragma once
// The rider on the player's career bike, dressed as the rider chosen in the menu, with the
// hands and feet pinned to the handlebar and pegs. The player templates call it.
namespace engine {
class SceneObject;
}

namespace scenes {

// Fills the bike's "Rider" child (made when missing) and adds the grips, pegs and look target
// the rider holds on to.
void AddRiderToBike(engine::SceneObject& bikeRoot);

}  // namespace scenes
