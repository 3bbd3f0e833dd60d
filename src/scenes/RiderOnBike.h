#pragma once
// The rider on a bike: the grips, pegs and look target it holds on to, pinned in the animator's
// inverse-kinematics pass (IKforHands) and posed from there (RiderPose). Every racer's rider is
// seated this way; the player's career bike is also dressed as the rider chosen in the menu.
namespace engine {
class SceneObject;
}

namespace scenes {

// Adds the grips ("Handlebar/LeftGrip", "Handlebar/RightGrip"), pegs ("Pegs/LeftPeg",
// "Pegs/RightPeg") and "LookTarget" to `frame` (the part that leans), and the animator, the IK
// pinning and the pose to `rider`. Parts already there are kept; a rider seated already is left.
void SeatRider(engine::SceneObject& frame, engine::SceneObject& rider);

// Fills the bike's rider ("Body/Rider", else "Rider"; made when missing), seats it and dresses
// it as the chosen rider. A bike whose rider is dressed already is left alone.
void AddRiderToBike(engine::SceneObject& bikeRoot);

}  // namespace scenes
