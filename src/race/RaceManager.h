#pragma once
// The race manager: sets a race up from the stored preferences and the level table, then runs
// it from the countdown through pauses and knockouts to the end of the player's race.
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

class RaceManager : public engine::Component {
public:
    static inline engine::Ref<RaceManager> instance;

    // --- scene values and state, in declaration order ---
    AiDifficulty aiDifficulty = AiDifficulty::Hard;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int32_t totalLaps = 3;
    int32_t totalRacers = 4;
    int32_t playerStartRank = 4;
    int32_t countdownFrom = 3;
    int32_t currentCountdownTime = 0;
    float raceDistance = 0.0f;
    float countdownDelay = 3.0f;
    float countdownTimer = 1.0f;
    float initialCheckpointTime = 10.0f;
    float driftTimeLimit = 60.0f;
    float eliminationTime = 30.0f;
    float eliminationCounter = 0.0f;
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
    engine::Ref<engine::SceneObject> activeGhostCar;
    std::vector<engine::ObjectTemplate> opponentCars;
    std::vector<engine::Ref<engine::SceneObject>> spawnpoints;
    std::vector<RaceRewards> raceRewards;
    std::vector<std::string> opponentNamesList;
    std::vector<engine::Ref<Statistics>> eliminationList;
    std::string opponentNames;  // the loaded names text
    std::string playerName = "You";
    std::string ghostShader = "Transparent/Diffuse";
    std::shared_ptr<engine::Material> ghostMaterial;
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;
    bool raceCompleted = false;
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

    // --- engine callbacks ---
    void Awake() override;
    void Start() override;
    void Update() override;

    // --- set-up ---
    void ConfigureNodes();
    void SpawnRacers();
    void SetRacerPreferences();
    void LoadRacerNames();
    static std::string ReplaceString(std::string stringValue, const std::string& toRemove);
    // The path nodes: every object below the path container, in hierarchy order.
    std::vector<engine::SceneObject*> PathNodes() const;

    // --- flow ---
    engine::Sequence Countdown(float delay);
    void StartRace();
    void SwitchRaceState(RaceState state);
    void PauseRace();
    void KnockoutRacer(Statistics* racer);
    Statistics* GetLastPlace();
    void EndRace(int rank);
    void RespawnRacer(engine::SceneObject* racer, engine::SceneObject* node, float ignoreCollisionTime);
    void ChangeLayer(engine::SceneObject* racer, const std::string& layerName);
    void DisableRacerInput(engine::SceneObject* racer);
    void AutoStartReplay();
    // The time trial's ghost: a translucent copy of the racer that drives the lap its
    // recorder holds, never counted as a racer.
    void CreateGhostVehicle(engine::SceneObject* racer);
    void ChangeMaterial(engine::SceneObject* ghost);
    // Pays the reward of finishing position pos (1-based).
    void CalculateRaceRewards(int pos);
    // A clock reading, "mm:ss:hh". The text depends only on the three whole numbers SplitTime
    // gives, so a caller that shows a clock every frame can keep the text while they stay put.
    struct ClockParts {
        long long minutes = 0;
        long long seconds = 0;
        long long hundredths = 0;
        bool operator==(const ClockParts&) const = default;
    };
    static ClockParts SplitTime(float time);
    static std::string FormatClock(const ClockParts& parts);
    // The same text written over out, keeping out's storage.
    static void FormatClock(const ClockParts& parts, std::string& out);
    static std::string FormatTime(float time) { return FormatClock(SplitTime(time)); }

    // Every racer in the scene (objects with racer statistics), in engine order.
    std::vector<Statistics*> Racers() const;

private:
    void AdjustForRaceType();
    void RunEliminationTimer();
    engine::SceneObject* SpawnPlayer(engine::SceneObject& slot);
    engine::Sequence EndRaceSequence();
    engine::Sequence RespawnSequence(engine::Ref<engine::SceneObject> racer, engine::Vec3 position,
                                     engine::Quat rotation, float ignoreCollisionTime);
};

}  // namespace Kestrix
