#pragma once
// The drift race's scorer, on the player's car: points build while the car slides fast enough,
// a multiplier grows with the drift's length, the drift is banked after a pause in the sliding
// or lost in a collision. Cars only: on a motorbike it switches itself off.
//
// The sums are kept exact: the points and the drift time also run in double precision, and a
// banked drift counts every whole point it has reached to within a thousandth, so 2 seconds of
// drifting bank 1000 points at any frame rate (a float sum of 500 x frame time reaches 999.99
// and would truncate to 999).
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class RigidBody;
}

namespace Kestrix {

class Statistics;
class Car_Controller;

class DriftPointController : public engine::Component {
public:
    engine::Ref<Statistics> stats;
    engine::Ref<Car_Controller> controller;
    engine::Ref<engine::RigidBody> rigid;
    bool drifting = false;
    float minDriftSpeed = 10.0f;
    float driftSuccessTime = 3.0f;
    float multiplyRate = 5.0f;
    int32_t maxMultiply = 10;
    int32_t driftMultiplier = 1;
    float lastMultiply = 5.0f;
    float totalDriftPoints = 0.0f;
    float currentDriftPoints = 0.0f;
    float currentDriftTime = 0.0f;
    float bestDrift = 0.0f;
    float longestDrift = 0.0f;
    float driftSuccessCounter = 0.0f;
    float lastcrash = 0.0f;
    bool countedLastDrift = true;
    bool countedFinalDrift = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void SuccessfulDrift();
    void FailedDrift();
    void CountDriftMultiplier();

private:
    void ResetDrift();
    double points_ = 0.0;  // currentDriftPoints, exact
    double time_ = 0.0;    // currentDriftTime, exact
};

// In a drift race driven by the computer (a finished racer, an auto-driven start, `--autoplay`),
// pulls the handbrake through the corners so the car slides as a player would make it.
class DriftDriving : public engine::Component {
public:
    float steerFrom = 0.15f;  // steering input from which the corner is slid
    float minSpeed = 45.0f;   // km/h

    void LateUpdate() override;
};

}  // namespace Kestrix
