#pragma once
// How far along the track a racer is, measured along the circuit curve over the whole race.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "race/WaypointCircuit.h"

namespace Kestrix {

class Statistics;

class ProgressTracker : public engine::Component {
public:
    engine::Ref<WaypointCircuit> circuit;
    float lookAheadForTargetOffset = 20.0f;
    float lookAheadForTargetFactor = 0.1f;
    float lookAheadForSpeedOffset = 20.0f;
    float lookAheadForSpeedFactor = 0.5f;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Statistics> _statistics;
    float progressDistance = 0.0f;
    float raceCompletion = 0.0f;
    engine::Vec3 lastPosition{0.0f};
    float speed = 0.0f;
    RoutePoint progressPoint;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // value to the nearest hundredth; an exact half goes to the even neighbour.
    static float RoundToHundredths(float value);

private:
    bool warnedNoCircuit_ = false;
    // Where on the curve each of the three points looked up every frame was last.
    size_t targetHint_ = 0, steerHint_ = 0, progressHint_ = 0;
};

}  // namespace Kestrix
