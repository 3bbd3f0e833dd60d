/*
 * Scores drifts from frame to frame while the race is running. Sliding frames add points and time
 * to the open drift and reset the pause counter; other frames advance that counter until
 * SuccessfulDrift banks the drift. A hard enough collision discards it through FailedDrift
 * instead, and both ways end in ResetDrift. The second component, DriftDriving, works the
 * handbrake of a computer-driven car.
 */
#include "race/DriftPointController.h"

#include <cmath>

#include "core/NumberFormat.h"
#include "kit/VehicleController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/UiTypes.h"
#include "race/OpponentControl.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"

namespace Kestrix {

namespace {
constexpr float kMphPerUnit = 2.237f;
// A drift's points are whole once they are this close below the next whole number.
constexpr double kWholeSlack = 1e-3;
const engine::ui::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::ui::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void DriftPointController::OnEnable() {
    if (gameObject().GetComponent<Motorbike_Controller>()) setEnabled(false);
}

void DriftPointController::Start() {
    controller = engine::Ref<Car_Controller>(gameObject().GetComponent<Car_Controller>());
    stats = engine::Ref<Statistics>(gameObject().GetComponent<Statistics>());
    rigid = engine::Ref<engine::RigidBody>(gameObject().GetComponent<engine::RigidBody>());
    countedLastDrift = true;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

void DriftPointController::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || race->live._raceState != RaceState::Racing) return;
    const Statistics* s = stats.get();
    // After the finish no more points build; a drift still open is banked at once, without waiting
    // for the pause.
    if (s && s->finishedRace) {
        if (currentDriftPoints > 0.0f && !countedFinalDrift) {
            countedFinalDrift = true;
            SuccessfulDrift();
        }
        return;
    }
    const Car_Controller* car = controller.get();
    if (car) drifting = car->drifting;
    const engine::RigidBody* body = rigid.get();
    const float speed = body ? glm::length(body->velocity()) * kMphPerUnit : 0.0f;
    const bool wrongWay = s && s->goingWrongway;
    const float dt = engine::Time::deltaTime();
    if (drifting && speed > minDriftSpeed && !wrongWay) {
        // On a penalty surface the slide neither earns points nor counts as a pause, so the open
        // drift is held as it was.
        if (car && car->onPenaltySurface) return;
        countedLastDrift = false;
        points_ += 500.0 * double(dt);
        time_ += double(dt);
        currentDriftPoints = float(points_);
        currentDriftTime = float(time_);
        driftSuccessCounter = 0.0f;
        CountDriftMultiplier();
        return;
    }
    // The counter returns to zero on each scoring frame, so slides less than driftSuccessTime
    // apart join into one drift.
    if (driftSuccessCounter >= driftSuccessTime) {
        if (!countedLastDrift) {
            countedLastDrift = true;
            SuccessfulDrift();
        }
    } else {
        driftSuccessCounter += dt;
    }
}

void DriftPointController::CountDriftMultiplier() {
    // With the defaults the factor becomes 2 once the drift passes 5 seconds and 3 once it passes
    // 10, up to maxMultiply.
    if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
        driftMultiplier += 1;
        lastMultiply += multiplyRate;
    }
}

void DriftPointController::SuccessfulDrift() {
    // After a failed drift countedLastDrift is still false, so Update calls this once the pause is
    // over; with zero points nothing is banked or shown.
    if (!(currentDriftPoints > 0.0f)) return;
    longestDrift = std::max(longestDrift, currentDriftTime);
    // A sum of 2999.9996 floors to 3000 thanks to the slack; with a multiplier of 2 the drift
    // banks 6000.
    const double whole = std::floor(points_ + kWholeSlack);
    const float value = float(whole) * float(driftMultiplier);
    bestDrift = std::max(bestDrift, value);
    if (RaceUI* ui = RaceUI::instance.get())
        ui->ShowDriftRaceInfo("+ " + core::FormatN0((long long)std::llround(value)), kGreen);
    totalDriftPoints += float(driftMultiplier) * float(whole);
    ResetDrift();
}

void DriftPointController::FailedDrift() {
    if (RaceUI* ui = RaceUI::instance.get()) ui->ShowDriftRaceInfo("Drift Failed!", kRed);
    ResetDrift();
}

void DriftPointController::ResetDrift() {
    points_ = 0.0;
    time_ = 0.0;
    currentDriftPoints = 0.0f;
    currentDriftTime = 0.0f;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

void DriftPointController::OnCollisionEnter(const engine::Collision& collision) {
    const float now = float(engine::Time::time());
    // Contacts within a second of the last counted one are ignored, so one crash with several
    // contacts is judged once.
    if (now <= lastcrash) return;
    lastcrash = now + 1.0f;
    if (currentDriftTime > 0.0f && collision.relativeSpeed() >= 5.0f) FailedDrift();
}

void DriftDriving::LateUpdate() {
    auto* ai = gameObject().GetComponent<OpponentControl>();
    auto* car = gameObject().GetComponent<Car_Controller>();
    if (!car || !ai || !ai->isActiveAndEnabled()) return;
    const float kph = car->ToMetresPerSecond(car->currentSpeed) * 3.6f;
    // Written on each pass, so the brake is released as soon as the steering eases or the speed
    // drops below minSpeed.
    car->handbrakeInput = std::abs(car->steerInput) >= steerFrom && kph >= minSpeed ? 1.0f : 0.0f;
}

}  // namespace Kestrix
