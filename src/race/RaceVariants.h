#pragma once
// Where the race variants join the race's flow: the parts a race type adds to the player's
// racer at its creation (the time-trial starter, the ghost recorder, the drift scorer), the
// replay's recording from "GO!" to the player's finish or knockout, and the saved best lap.
namespace engine {
class SceneObject;
}

namespace Kestrix {

class RaceManager;

namespace RaceVariants {

// The player's racer was just created.
void AddPlayerParts(RaceManager& race, engine::SceneObject& player);
// "GO!": the replay starts recording every racer.
void StartRecording(RaceManager& race);
// The player finished or was knocked out.
void StopRecording();
// The time trial's clock started: the saved best lap, if any, drives alongside as a ghost.
void RaceSavedGhost(RaceManager& race, engine::SceneObject& player);

}  // namespace RaceVariants
}  // namespace Kestrix
