#pragma once
// The computer riding the free-ride bike round the level's loop (the headless --autoplay run
// and the tests). Engaged, it switches the player's input off and writes the bike's inputs
// each frame: it follows a point a little ahead on the loop's centre line, and eases off the
// throttle when that point lies well to one side.
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Kestrix {
class WaypointCircuit;
}

class FreeRideAutopilot : public engine::Component {
public:
    // The loop to follow; the first circuit found in the bike's scene when left empty.
    engine::Ref<Kestrix::WaypointCircuit> circuit;
    float lookAhead = 12.0f;  // metres, plus lookAheadPerMs for every m/s of speed
    float lookAheadPerMs = 0.6f;
    float steerGain = 2.5f;        // full lock at about 23 degrees off the target
    float cornerThrottle = 0.45f;  // throttle while the target lies 45 degrees or more off

    // Takes the bike over from the player (idempotent).
    void Engage();
    bool engaged() const { return engaged_; }
    // Distance along the loop of the point nearest to the bike when last looked.
    float progress() const { return progress_; }
    // Whole loops ridden since engaged.
    int laps() const { return laps_; }

    void Update() override;

private:
    Kestrix::WaypointCircuit* Circuit();
    void FollowProgress();

    bool engaged_ = false;
    bool placed_ = false;
    float progress_ = 0.0f;
    float ridden_ = 0.0f;  // along the loop since engaged, metres
    int laps_ = 0;
};
