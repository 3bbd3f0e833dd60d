#pragma once
// The race manager: sets a race up from the stored preferences and the level table, then runs
// it from the countdown through pauses and knockouts to the end of the player's race.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceSettings.h"
#include "race/RaceTypes.h"

namespace Kestrix {

class Statistics;

class RaceManager : public engine::Component {
public:
    static inline engine::Ref<RaceManager> instance;

    RaceSettings settings;  // set before the race (scene, level table, stored preferences)
    RaceLiveState live;     // changed only by the race as it runs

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
    void RespawnRacer(engine::SceneObject* racer, engine::SceneObject* node,
                      float ignoreCollisionTime);
    void ChangeLayer(engine::SceneObject* racer, const std::string& layerName);
    void DisableRacerInput(engine::SceneObject* racer);
    void AutoStartReplay();
    // The time trial's ghost: a translucent copy of the racer that drives the lap its
    // recorder holds, never counted as a racer.
    void CreateGhostVehicle(engine::SceneObject* racer);
    void ChangeMaterial(engine::SceneObject* ghost);
    // Pays the reward of finishing position pos (1-based).
    void CalculateRaceRewards(int pos);
    // The player's results (the final lap's best time, the reward, the vehicle and track
    // unlocks, the next level) are one write group, written in that order: BeginResults opens
    // it (once), SaveResults commits it. When it cannot be committed nothing of it is kept, the
    // wallet shows the stored balance again and the results screen says "not saved".
    void BeginResults();
    bool SaveResults();

    // Every racer in the scene (objects with racer statistics), in engine order.
    std::vector<Statistics*> Racers() const;

private:
    std::optional<engine::PreferenceStore::WriteGroup> results_;

    void AdjustForRaceType();
    void RunEliminationTimer();
    engine::SceneObject* SpawnPlayer(engine::SceneObject& slot);
    engine::Sequence EndRaceSequence();
    engine::Sequence RespawnSequence(engine::Ref<engine::SceneObject> racer, engine::Vec3 position,
                                     engine::Quat rotation, float ignoreCollisionTime);
};

}  // namespace Kestrix
