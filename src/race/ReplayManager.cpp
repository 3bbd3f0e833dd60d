/*
 * Captures one state per racer in each physics step and later walks through those lists to pose
 * the racers again. replayState decides whether FixedUpdate records, plays or does nothing, and
 * CurrentFrame is the one index used for all racers' lists. The calls go in order:
 * GetRacersAndStartRecording, then StopRecording, which fixes TotalFrames, then ViewReplay, which
 * does not start while that count is below one. The speed and restart methods change shared values
 * that Play picks up at its next step.
 */
#include "race/ReplayManager.h"

#include "kit/CameraManager.h"
#include "kit/SkidMarks.h"
#include "kit/VehicleController.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"

namespace Kestrix {

using engine::SceneObject;

void ReplayManager::Awake() {
    instance = engine::Ref<ReplayManager>(this);
    replayState = ReplayState::NONE;
}

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    // One record per racer: a race of more racers than the prepared records gets more records
    // rather than writing past the list.
    racers.resize(allRacers.size());
    for (size_t k = 0; k < allRacers.size(); ++k) {
        Racer& r = racers[k];
        // Assigning a blank record drops the states of an earlier race, so the first step recorded
        // now is index 0 in both lists.
        r = Racer{};
        SceneObject& obj = allRacers[k]->gameObject();
        r.racer = engine::Ref<SceneObject>(&obj);
        r.carController = engine::Ref<Car_Controller>(obj.GetComponent<Car_Controller>());
        r.body = engine::Ref<engine::RigidBody>(obj.GetComponent<engine::RigidBody>());
        // For a car both motorbike references stay empty, and Record and Play then leave the
        // chassis list alone.
        if (auto* bike = obj.GetComponent<Motorbike_Controller>()) {
            r.motorbikeController = engine::Ref<Motorbike_Controller>(bike);
            r.motorbikeChassis = bike->chassis;
        }
    }
    CurrentFrame = 0;
    replayState = ReplayState::Recording;
}

void ReplayManager::StopRecording() {
    replayState = ReplayState::NONE;
    TotalFrames = GetTotalFrames();
}

// The first racer's list sets the length of the whole replay; a racer with a longer list is shown
// only up to that length.
int32_t ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : int32_t(racers.front().vehicleState.size());
}

void ReplayManager::FixedUpdate() {
    if (replayState == ReplayState::Recording) Record();
    else if (replayState == ReplayState::Playing) Play();
}

void ReplayManager::Record() {
    for (Racer& r : racers) {
        SceneObject* obj = r.racer.get();
        Car_Controller* car = r.carController.get();
        Motorbike_Controller* bike = r.motorbikeController.get();
        if (!obj || (!car && !bike)) continue;
        r.vehicleState.push_back(CaptureVehicleState(*obj, car, bike, r.body.get()));
        // The chassis turn is pushed in the same step as the vehicle state, so one frame index
        // fits both lists.
        if (SceneObject* chassis = r.motorbikeChassis.get())
            r.motorbikeChassisState.push_back({chassis->transform().localRotation()});
    }
}

void ReplayManager::Play() {
    CurrentFrame += PlaybackSpeed;
    // A rewinding speed stops at the first frame.
    if (CurrentFrame < 0) CurrentFrame = 0;
    // Frames 0 to 2 go back to normal speed. A rewind that reaches the start therefore turns into
    // forward play.
    if (CurrentFrame < 3) AdjustPlaybackSpeed(1);
    // With 100 recorded frames, 98 is the last one applied; reaching 99 wraps to frame 0, and no
    // pose is set in that step.
    if (CurrentFrame >= TotalFrames - 1) {
        RestartReplay();
    } else {
        const bool normalSpeed = PlaybackSpeed == 1;
        const size_t frame = size_t(CurrentFrame);
        for (Racer& r : racers) {
            SceneObject* obj = r.racer.get();
            // Each record is read within its own length (a racer recorded for fewer steps
            // keeps its last place).
            if (!obj || frame >= r.vehicleState.size()) continue;
            ApplyVehicleState(*obj, r.carController.get(), r.motorbikeController.get(),
                              r.vehicleState[frame], normalSpeed);
            if (SceneObject* chassis = r.motorbikeChassis.get())
                if (frame < r.motorbikeChassisState.size())
                    chassis->transform().setLocalRotation(
                        r.motorbikeChassisState[frame].chassisRot);
        }
    }
    ReplayPercent = TotalFrames > 0 ? float(CurrentFrame) / float(TotalFrames) : 0.0f;
}

void ReplayManager::ViewReplay() {
    if (TotalFrames < 1) return;
    CameraManager::SwitchToCinematic();
    RaceManager* race = RaceManager::instance.get();
    for (Racer& r : racers)
        if (race) race->DisableRacerInput(r.racer.get());
    if (race) race->SwitchRaceState(RaceState::Replay);
    replayState = ReplayState::Playing;
    if (CurrentFrame <= 2) ClearSkidMarks();
}

// Asking for the speed already in use returns to 1: a first call with 4 sets 4, a second sets 1. A
// pause leaves the time scale at 0, so picking a speed has to lift it as well.
void ReplayManager::AdjustPlaybackSpeed(int32_t s) {
    PlaybackSpeed = PlaybackSpeed == s ? 1 : s;
    if (engine::Time::timeScale() < 1.0f) engine::Time::setTimeScale(1.0f);
}

// Resuming gives speed 1 whatever ran before the pause: 4, pause, resume ends at 1.
void ReplayManager::PauseReplay() {
    if (PlaybackSpeed != 0) {
        PlaybackSpeed = 0;
        engine::Time::setTimeScale(0.0f);
    } else {
        PlaybackSpeed = 1;
        engine::Time::setTimeScale(1.0f);
    }
}

void ReplayManager::RestartReplay() {
    if (RaceUI* ui = RaceUI::instance.get()) ui->ScreenFadeOut(0.3f);
    ClearSkidMarks();
    CurrentFrame = 0;
}

void ReplayManager::ExitReplay() {
    if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(RaceState::Complete);
    PlaybackSpeed = 1;
    if (engine::Time::timeScale() < 1.0f) engine::Time::setTimeScale(1.0f);
}

size_t ReplayManager::BytesRecorded() const {
    size_t bytes = 0;
    for (const Racer& r : racers)
        bytes += r.vehicleState.bytesHeld() + r.motorbikeChassisState.bytesHeld();
    return bytes;
}

void ReplayManager::ClearSkidMarks() {
    if (SkidMarks* marks = SkidMarks::instance.get()) marks->Clear();
}

}  // namespace Kestrix
