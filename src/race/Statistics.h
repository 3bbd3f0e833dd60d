#pragma once
// Per-racer bookkeeping: laps, checkpoints, lap times, finish, wrong-way and flip detection, and
// the player's stored best lap.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "race/Checkpoint.h"
#include "race/RaceClock.h"
#include "race/RaceManager.h"
#include "race/RaceTypes.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

class ProgressTracker;

class Statistics : public engine::Component {
public:
    RacerDetails racerDetails;
    int32_t rank = 0;
    int32_t lap = 0;
    int32_t checkpoint = 0;
    ClockText currentLapTime;  // lapTimeCounter's text
    std::string prevLapTime;
    ClockText totalRaceTime;  // totalTimeCounter's text
    std::string bestLapTime;
    float lapTimeCounter = 0.0f;
    float totalTimeCounter = 0.0f;
    float prevLapCounter = 0.0f;
    float bestLapCounter = 0.0f;
    float dotProduct = 0.0f;
    float registerDistance = 10.0f;
    float reviveTimer = 0.0f;
    float wrongwayTimer = 0.0f;
    engine::Ref<engine::SceneObject> lastPassedNode;
    engine::Ref<engine::SceneObject> target;
    int32_t currentNodeNumber = 0;
    std::vector<engine::Ref<engine::SceneObject>> path;
    std::vector<bool> passednodes;
    std::vector<engine::Ref<engine::SceneObject>> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    float speedRecord = 0.0f;
    // Place in which the racer crossed the line (1 = first); 0 while racing. Ranks between the
    // twice-a-second ticks are up to half a second old, so the finish itself settles the place.
    int32_t finishPosition = 0;
    // Order in which the racer was knocked out (1 = the first out); 0 while still in.
    int32_t knockoutOrder = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void NewLap();
    void FinishRace();
    void AIMode();
    void PlayerMode();
    void RegisterCheckpoint(CheckpointType type, float timeAdd);
    void CheckForBestTime();
    // The time trial's ghost at a lap's end (first lap, or faster or slower than the best);
    // nothing without the ghost recorder.
    void GhostVehicleLogic(bool firstLap, bool beatLastLap);
    // A lap exactly as fast as the best: no new ghost, the next lap's recording starts afresh.
    void GhostLapEqualled();

    bool IsPlayer() const;
    // The racer's speed from its kit driving controller (the motorbike's when both exist).
    float CurrentSpeed() const;

private:
    void PassNodes();
    void RunClocks();
    void WatchWrongWay();
    void WatchRespawn();

    engine::Ref<ProgressTracker> tracker_;  // the racer's own, for its speed
};

}  // namespace Kestrix
