#pragma once
// The two halves of a computer racer's data. OpponentTuning is how it drives, set by the racer's
// template and its difficulty before the race (random draws included, made once per racer);
// OpponentLiveState is what its sensors and navigation work out every physics step.
#include <cstdint>

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "race/RaceTypes.h"

namespace engine {
class SceneObject;
}

namespace Kestrix {

enum class AiState : int32_t { FollowingPath = 0, Overtaking = 1 };

struct OpponentTuning {
    AiDifficulty difficulty = AiDifficulty::Meduim;
    float accelerationSensitivity = 1.0f;
    float accelerationWander = 0.1f;
    float accelerationFluctationRate = 0.5f;
    float brakeSensitivity = 1.0f;
    float steerSensitivity = 0.01f;
    float avoidanceSensitivity = 0.1f;
    float maxWanderDistance = 3.0f;
    float wanderRate = 0.1f;
    float cautionSpeed = 0.3f;
    float overtakeStrength = 1.5f;
    float nitroProbability = 0.5f;
    float cautionAngle = 45.0f;
    float cautionAmount = 30.0f;
    float maxOvertakeTime = 5.0f;
    bool randomBehaviour = true;
    float forwardDistance = 18.0f;
    float forwardLateralDistance = 1.5f;
    float sidewayDistance = 2.5f;
    float angleDistance = 8.0f;
    float sensorHeight = 0.5f;
    float respawnTime = 10.0f;
    float randomValue = 0.0f;  // this racer's own phase of the wander, drawn once
};

struct OpponentLiveState {
    AiState aiState = AiState::FollowingPath;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> overtakeTarget;
    engine::Vec3 offsetTargetPos{0.0f};
    engine::Vec3 steerVector{0.0f};
    float newSteer = 0.0f;
    float avoidanceSteer = 0.0f;
    float avoidOffset = 0.0f;
    float requiredSpeed = 0.0f;
    float aproachingAngle = 0.0f, spinningAngle = 0.0f, cautionRequired = 0.0f;
    float throttleSensitvity = 0.0f, throttle = 0.0f, targetAngle = 0.0f;
    float stuckTimer = 0.0f, reverseTimer = 0.0f;
    float topSpeed = 0.0f, currentSpeed = 0.0f;
    float brakeSpeed = 50.0f;  // the last brake zone's target speed
    float overtakeCounter = 0.0f;
    bool overtakeNow = false;
    bool reverse = false;
    bool somethingFront = false, somethingLeft = false, somethingRight = false;
    bool brakezone = false;
};

}  // namespace Kestrix
