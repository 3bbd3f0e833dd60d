#pragma once
// Drives a computer racer along the look-ahead point of its progress tracker.
#include <array>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "race/OpponentTuning.h"
#include "race/RaceTypes.h"

namespace engine {
class SceneObject;
class RigidBody;
class Collider;
class PhysicsWorld;
}  // namespace engine

namespace Kestrix {

class Statistics;
class Car_Controller;
class Motorbike_Controller;
class VehicleController;

// A trigger volume that slows opponents to its target speed.
class Brakezone : public engine::Component {
public:
    float targetSpeed = 50.0f;
};

class OpponentControl : public engine::Component {
public:
    OpponentTuning tuning;
    OpponentLiveState live;
    engine::Ref<Statistics> stats;
    engine::Ref<Car_Controller> car_controller;
    engine::Ref<Motorbike_Controller> bike_controller;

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
    // Casts the sensors' rays from where the racer is now.
    void Cast(engine::PhysicsWorld& world);
    void HandleStuck();
    // Whether sensor ray `ray` hit; `racer` is the racer hit, unless it rides in
    // "IgnoreCollision".
    bool Seen(size_t ray, engine::SceneObject** racer) const;
    void SideRay(size_t ray, bool& flag, float steer);
    void BeginOvertake(engine::SceneObject& racer);
    void EndOvertake();
    engine::Sequence OvertakeSequence();
    engine::Sequence ReverseSequence();
    engine::Sequence NitroSequence();

    engine::Ref<engine::RigidBody> body_;
    float offRoadTimer_ = 0.0f;  // seconds in a row on a penalty surface
    // The sensors' rays as last cast, with what they met: straight ahead from the centre and
    // from either side, angled right and left, right and left.
    static constexpr size_t kRays = 7;
    std::array<engine::BatchRay, kRays> rays_;
    // The sensors look afresh every other physics step, half the racers on the even steps and
    // half on the odd ones; in between a racer goes by what it saw last (a fiftieth of a second
    // old at most), as it does in a frame without a step.
    bool looked_ = false;  // rays_ hold answers
    bool lookDue_ = false;
    uint32_t steps_ = 0;
    uint32_t lookPhase_ = 0;  // the parity of the steps this racer looks on
    // The walls' triangles round the racer, kept from one look to the next.
    engine::RayGroupCache walls_;
};

}  // namespace Kestrix
