#pragma once
// The two halves of a race manager's data. RaceSettings is what the scene, the level table and
// the stored race preferences set before the race (set-up may still adjust it to the race type,
// before the first racer spawns); RaceLiveState is what the race itself changes while it runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"
#include "race/RaceTypes.h"

namespace engine {
class Material;
}

namespace Kestrix {

class Statistics;

struct RaceSettings {
    AiDifficulty aiDifficulty = AiDifficulty::Hard;
    RaceType _raceType = RaceType::Circuit;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int32_t totalLaps = 3;
    int32_t totalRacers = 4;
    int32_t playerStartRank = 4;
    int32_t countdownFrom = 3;
    float countdownDelay = 3.0f;
    float initialCheckpointTime = 10.0f;
    float driftTimeLimit = 60.0f;
    float eliminationTime = 30.0f;
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000.0f;
    float silverDriftPoints = 5000.0f;
    float bronzeDriftPoints = 1000.0f;
    engine::Ref<engine::SceneObject> pathContainer;
    engine::Ref<engine::SceneObject> spawnpointContainer;
    engine::Ref<engine::SceneObject> checkpointContainer;
    engine::Ref<engine::SceneObject> timeTrialStartPoint;
    engine::ObjectTemplate playerCar;
    engine::ObjectTemplate playerPointer;
    engine::ObjectTemplate opponentPointer;
    engine::ObjectTemplate racerName;
    std::vector<engine::ObjectTemplate> opponentCars;
    std::vector<RaceRewards> raceRewards;
    std::string playerName = "You";
    std::string ghostShader = "Transparent/Diffuse";
    std::shared_ptr<engine::Material> ghostMaterial;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool timeLimit = false;
};

struct RaceLiveState {
    RaceState _raceState = RaceState::StartingGrid;
    int32_t currentCountdownTime = 0;
    float raceDistance = 0.0f;  // one lap along the path, from the path's waypoint circuit
    float countdownTimer = 1.0f;
    float eliminationCounter = 0.0f;
    engine::Ref<engine::SceneObject> activeGhostCar;
    std::vector<engine::Ref<engine::SceneObject>> spawnpoints;
    std::vector<std::string> opponentNamesList;  // names not yet handed to a racer
    std::vector<engine::Ref<Statistics>> eliminationList;
    std::string opponentNames;  // the loaded names text
    bool startCountdown = false;
    bool raceStarted = false;
    bool raceCompleted = false;
};

}  // namespace Kestrix
