#pragma once
// Drives a computer racer along the look-ahead point of its progress tracker.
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
class RayGroup;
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
    void HandleStuck();
    // A sensor ray; true on any hit. `racer` is the racer hit, unless it rides in
    // "IgnoreCollision".
    bool Ray(engine::Vec3 origin, engine::Vec3 direction, float length,
             engine::SceneObject** racer);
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

    // What the last look saw, ray by ray in the order cast. A look from the same place along
    // the same axes with the same reaches, in a world with the same query stamp (no step since:
    // a frame between two fixed steps), would cast the same rays and meet the same things, so it
    // replays these answers instead.
    struct SensorMemo {
        static constexpr size_t kRays = 7;
        struct Seen {
            bool hit = false;
            engine::Ref<engine::Collider> collider;
        };
        bool valid = false;
        bool replaying = false;
        engine::QueryStamp stamp;
        engine::Vec3 origin{0.0f}, forward{0.0f}, right{0.0f}, up{0.0f};
        float reach[4] = {};  // forward, lateral, angled, sideways
        const engine::RigidBody* ignore = nullptr;
        size_t count = 0;  // rays recorded, or replayed so far
        Seen rays[kRays];
    };
    SensorMemo memo_;
    // The walls' triangles round the racer, kept from one look to the next.
    engine::RayGroupCache walls_;
};

}  // namespace Kestrix
