#pragma once
// Drives a computer racer along the look-ahead point of its progress tracker.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "race/RaceTypes.h"

namespace engine {
class SceneObject;
class RigidBody;
class Collider;
class PhysicsWorld;
class RayGroup;
}  // namespace engine

namespace Kestrix {

class Statistics;
class Car_Controller;
class Motorbike_Controller;
class VehicleController;

enum class AiState : int32_t { FollowingPath = 0, Overtaking = 1 };

// A trigger volume that slows opponents to its target speed.
class Brakezone : public engine::Component {
public:
    float targetSpeed = 50.0f;
};

class OpponentControl : public engine::Component {
public:
    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    engine::Ref<Statistics> stats;
    engine::Ref<Car_Controller> car_controller;
    engine::Ref<Motorbike_Controller> bike_controller;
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
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> overtakeTarget;
    engine::Vec3 offsetTargetPos{0.0f};
    engine::Vec3 steerVector{0.0f};
    float newSteer = 0.0f;
    float avoidanceSteer = 0.0f;
    float avoidOffset = 0.0f;
    float randomValue = 0.0f;
    float requiredSpeed = 0.0f;
    float aproachingAngle = 0.0f, spinningAngle = 0.0f, cautionRequired = 0.0f;
    float throttleSensitvity = 0.0f, throttle = 0.0f, targetAngle = 0.0f;
    float stuckTimer = 0.0f, reverseTimer = 0.0f;
    float topSpeed = 0.0f, currentSpeed = 0.0f;
    float brakeSpeed = 50.0f;
    float overtakeCounter = 0.0f;
    bool overtakeNow = false;
    bool reverse = false;
    bool somethingFront = false, somethingLeft = false, somethingRight = false;
    bool brakezone = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void SetDifficulty(AiDifficulty _difficulty);
    void RespawnRacer();

private:
    // The controller the inputs go to: the motorbike's when both exist.
    VehicleController* Controller() const;
    void Navigate();
    void Sense();
    void Look(engine::PhysicsWorld& world);
    void HandleStuck();
    // A sensor ray; true on any hit. `racer` is the racer hit, unless it rides in
    // "IgnoreCollision".
    bool Ray(engine::Vec3 origin, engine::Vec3 direction, float length,
             engine::SceneObject** racer) const;
    void SideRay(engine::Vec3 origin, engine::Vec3 direction, float length, bool& flag,
                 float steer);
    void BeginOvertake(engine::SceneObject& racer);
    void EndOvertake();
    engine::Sequence OvertakeSequence();
    engine::Sequence ReverseSequence();
    engine::Sequence NitroSequence();

    engine::Ref<engine::RigidBody> body_;
    float offRoadTimer_ = 0.0f;  // seconds in a row on a penalty surface
    // While the sensors look around: the rays of this look, cast together.
    engine::RayGroup* sensing_ = nullptr;
};

}  // namespace Kestrix
