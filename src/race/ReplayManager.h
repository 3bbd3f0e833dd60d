#pragma once
// The race's replay: records every racer's motion once per physics step from "GO!" to the
// player's finish or knockout, and plays the whole race back on the replay screen at normal,
// double or quadruple speed, with pause, restart (the replay loops, with a fade) and exit.
// Nothing is written to storage.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "race/VehicleState.h"

namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

namespace Kestrix {

class Car_Controller;
class Motorbike_Controller;
class Statistics;

enum class ReplayState : int32_t { Recording = 0, Playing = 1, NONE = 2 };

class ReplayManager : public engine::Component {
public:
    static inline engine::Ref<ReplayManager> instance;
    static constexpr size_t kPreparedRecords = 100;

    struct Racer {
        engine::Ref<engine::SceneObject> racer;
        StateList<VehicleState> vehicleState;
        engine::Ref<Car_Controller> carController;
        engine::Ref<Motorbike_Controller> motorbikeController;
        engine::Ref<engine::SceneObject> motorbikeChassis;
        StateList<MotorbikeChassisState> motorbikeChassisState;
        engine::Ref<engine::RigidBody> body;  // the racer's, kept for the recording
    };

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(kPreparedRecords);
    int32_t CurrentFrame = 0;
    int32_t TotalFrames = 0;
    float ReplayPercent = 0.0f;
    int32_t PlaybackSpeed = 1;

    void Awake() override;
    void FixedUpdate() override;

    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    void StopRecording();
    int32_t GetTotalFrames() const;

    // The replay screen's buttons.
    void ViewReplay();
    void AdjustPlaybackSpeed(int32_t s);
    void PauseReplay();
    void RestartReplay();
    void ExitReplay();

    // Bytes held by the recorded states of every record.
    size_t BytesRecorded() const;

private:
    void Record();
    void Play();
    static void ClearSkidMarks();
};

}  // namespace Kestrix
