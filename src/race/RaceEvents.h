#pragma once
// What a race tells the layers above it (the career level controller, the ad controller), so
// the race never names them. Raised by whichever race manager runs the race, in the order the
// race reaches each point; only live subscribers are told.
#include <string>

#include "platform/runtime/Signal.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

struct RaceEvents {
    // The player's vehicle has just been built (its controls still off).
    static inline engine::Signal<engine::SceneObject&> playerSpawned;
    // The countdown shows a new value: "3", "2", "1", then the go text.
    static inline engine::Signal<const std::string&> countdownShown;
    // The race was paused by the player (not when it resumes).
    static inline engine::Signal<> paused;
    // The player's race has ended; the finish effects start now, the results come after.
    static inline engine::Signal<> playerFinishing;
    // Asked when the player's race ends: does this finish pay the finishing reward? A subscriber
    // sets the answer; with none the race pays nothing.
    static inline engine::Signal<bool&> rewardDue;
    // The coins of the finishing reward were paid.
    static inline engine::Signal<int> rewardPaid;
    // The player's race ended with this rank (1 is a win).
    static inline engine::Signal<int> playerFinished;
    // The finish sequence is over and the race is complete.
    static inline engine::Signal<> raceOver;
};

}  // namespace Kestrix
