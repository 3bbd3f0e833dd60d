#include "race/OpponentControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/VehicleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Kestrix {

using engine::SceneObject;
using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr float kStuckSpeed = 3.0f;    // speed unit of the controller
constexpr float kReverseAfter = 3.0f;  // seconds stuck before backing off
constexpr float kReverseFor = 3.0f;    // seconds of backing off
constexpr float kNitroFor = 5.0f;      // seconds of nitrous at a nitro trigger
// The sensors look for what is around the racer, not for the road under it.
constexpr uint32_t kSensorMask =
    engine::LayerMask::kEverything & ~(1u << engine::LayerMask::kTrack);

SceneObject& Root(SceneObject& obj) {
    SceneObject* o = &obj;
    while (o->parent()) o = o->parent();
    return *o;
}

float SignOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// Angle in degrees of a world point from straight ahead of `t`, positive to the right.
float BearingOf(const engine::Transform& t, Vec3 point) {
    const Vec3 local = t.InverseTransformPoint(point);
    return glm::degrees(std::atan2(local.x, local.z));
}

}  // namespace

void OpponentControl::Awake() {
    stats = engine::Ref<Statistics>(gameObject().GetComponent<Statistics>());
    car_controller = engine::Ref<Car_Controller>(gameObject().GetComponent<Car_Controller>());
    bike_controller =
        engine::Ref<Motorbike_Controller>(gameObject().GetComponent<Motorbike_Controller>());
    body_ = engine::Ref<engine::RigidBody>(gameObject().GetComponent<engine::RigidBody>());
    randomValue = engine::Random::Range(0.0f, 100.0f);
}

void OpponentControl::Start() {
    SetDifficulty(difficulty);
    if (randomBehaviour) {
        wanderRate = engine::Random::Range(0.01f, 0.25f);
        accelerationFluctationRate = engine::Random::Range(0.1f, 1.0f);
    }
}

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    switch (_difficulty) {
        case AiDifficulty::Easy:
            brakeSensitivity = 0.5f;
            accelerationSensitivity = 0.5f;
            accelerationWander = engine::Random::Range(0.5f, 0.75f);
            nitroProbability = engine::Random::Range(0.0f, 0.25f);
            break;
        case AiDifficulty::Meduim:
            brakeSensitivity = 0.8f;
            accelerationSensitivity = 0.8f;
            accelerationWander = engine::Random::Range(0.1f, 0.25f);
            nitroProbability = engine::Random::Range(0.25f, 0.75f);
            break;
        case AiDifficulty::Hard:
            brakeSensitivity = 1.0f;
            accelerationSensitivity = 1.0f;
            accelerationWander = 0.0f;
            nitroProbability = engine::Random::Range(0.5f, 1.0f);
            break;
        case AiDifficulty::Custom:
            return;
    }
    difficulty = _difficulty;
}

void OpponentControl::RespawnRacer() {
    RaceManager* race = RaceManager::instance.get();
    Statistics* s = stats.get();
    if (race && s) race->RespawnRacer(&gameObject(), s->lastPassedNode.get(), 3.0f);
}

VehicleController* OpponentControl::Controller() const {
    if (Motorbike_Controller* bike = bike_controller.get()) return bike;
    return car_controller.get();
}

// --- navigation, each physics step ------------------------------------------------------------

void OpponentControl::FixedUpdate() {
    Navigate();
}

void OpponentControl::Navigate() {
    Statistics* s = stats.get();
    if (!s) return;
    VehicleController* vehicle = Controller();
    if (vehicle) {
        currentSpeed = vehicle->currentSpeed;
        topSpeed = (brakezone || s->knockedOut) ? brakeSpeed : vehicle->topSpeed;
    }
    target = s->target;
    SceneObject* point = target.get();
    if (!point || !vehicle) return;

    const engine::Transform& self = transform();
    const engine::Transform& ahead = point->transform();
    aproachingAngle = math::Angle(ahead.forward(), self.forward());
    const engine::RigidBody* body = body_.get();
    spinningAngle = body ? glm::length(body->angularVelocity()) * cautionAmount : 0.0f;
    cautionRequired =
        math::InverseLerp(0.0f, cautionAngle, std::max(aproachingAngle, spinningAngle));
    requiredSpeed = math::Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);

    const float now = float(engine::Time::time());
    const float sideways =
        aiState == AiState::FollowingPath
            ? maxWanderDistance * (2.0f * math::PerlinNoise(now * wanderRate, randomValue) - 1.0f)
            : avoidOffset;
    offsetTargetPos = ahead.position() + ahead.right() * sideways;

    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    throttle =
        std::clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f) *
        ((1.0f - accelerationWander) +
         math::PerlinNoise(now * accelerationFluctationRate, randomValue) * accelerationWander);

    steerVector = self.InverseTransformPoint(offsetTargetPos);
    targetAngle = glm::degrees(std::atan2(steerVector.x, steerVector.z));
    newSteer = std::clamp(targetAngle * steerSensitivity, -1.0f, 1.0f) * SignOf(currentSpeed);

    float steer = newSteer;
    if (!reverse) {
        vehicle->motorInput = std::clamp(throttle, 0.0f, 1.0f);
        vehicle->brakeInput = -std::clamp(throttle, -1.0f, 0.0f);
    } else {
        vehicle->motorInput = 0.0f;
        vehicle->brakeInput = 1.0f;
        steer = -newSteer;
    }
    vehicle->steerInput = steer + 2.0f * avoidanceSteer;
    if (Car_Controller* car = car_controller.get()) car->handbrakeInput = 0.0f;
}

// --- sensing and stuck handling, each frame ---------------------------------------------------

void OpponentControl::Update() {
    Sense();
    HandleStuck();
}

bool OpponentControl::Ray(Vec3 origin, Vec3 direction, float length, SceneObject** racer) const {
    engine::RaycastHit hit;
    // The rays start inside the racer's own body, which they leave out (see Look).
    if (!sensing_ || !sensing_->Raycast(origin, direction, hit, length)) return false;
    if (racer) {
        *racer = nullptr;
        engine::Collider* c = hit.collider.get();
        if (c && c->gameObject().layer() != engine::LayerMask::kIgnoreCollision) {
            SceneObject& root = Root(c->gameObject());
            if (&root != &gameObject() && root.GetComponent<Statistics>()) *racer = &root;
        }
    }
    return true;
}

void OpponentControl::SideRay(Vec3 origin, Vec3 direction, float length, bool& flag, float steer) {
    SceneObject* racer = nullptr;
    if (!Ray(origin, direction, length, &racer)) return;
    flag = true;
    if (racer) avoidanceSteer = steer * avoidanceSensitivity;
}

void OpponentControl::Sense() {
    avoidanceSteer = 0.0f;
    somethingFront = somethingLeft = somethingRight = false;
    // Only the racer's own scene can hold what it drives into.
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Of(gameObject())) Look(*world);
}

void OpponentControl::Look(engine::PhysicsWorld& world) {
    const engine::Transform& self = transform();
    const Vec3 origin = self.position() + self.up() * sensorHeight;
    const Vec3 forward = self.forward();
    const Vec3 right = self.right();
    // The 30-degree turns about the racer's up axis, as math::AngleAxis builds them, with the
    // half-angle's sine and cosine worked out once instead of twice a frame for every racer.
    static const float halfAngle = glm::radians(30.0f) * 0.5f;
    static const float c = std::cos(halfAngle), s = std::sin(halfAngle);
    const Vec3 up = glm::normalize(self.up());
    const Vec3 angledRight = engine::Quat(c, up * s) * forward;
    const Vec3 angledLeft = engine::Quat(c, up * -s) * forward;

    // The seven rays reach no further than this box round the racer: the world rules out once
    // what lies outside it (the other racers, mostly) instead of for every ray.
    const Vec3 aside = right * forwardLateralDistance;
    Vec3 lo = origin, hi = origin;
    for (const Vec3 p :
         {origin + aside, origin - aside, origin + forward * forwardDistance,
          origin + aside + forward * forwardDistance, origin - aside + forward * forwardDistance,
          origin + angledRight * angleDistance, origin + angledLeft * angleDistance,
          origin + right * sidewayDistance, origin - right * sidewayDistance}) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 margin(0.05f);
    engine::RayGroup group(world, lo - margin, hi + margin, kSensorMask,
                           engine::QueryTriggers::Ignore, body_.get());
    sensing_ = &group;

    SceneObject* ahead = nullptr;
    if (Ray(origin, forward, forwardDistance, &ahead)) {
        somethingFront = true;
        if (ahead) {
            overtakeTarget = engine::Ref<SceneObject>(ahead);
            if (!overtakeNow) BeginOvertake(*ahead);
        }
    }
    // The outer forward rays only set the flag: once it is set they could not change anything.
    if (!somethingFront && Ray(origin + aside, forward, forwardDistance, nullptr))
        somethingFront = true;
    if (!somethingFront && Ray(origin - aside, forward, forwardDistance, nullptr))
        somethingFront = true;

    SideRay(origin, angledRight, angleDistance, somethingRight, -0.5f);
    SideRay(origin, angledLeft, angleDistance, somethingLeft, 0.5f);
    SideRay(origin, right, sidewayDistance, somethingRight, -0.5f);
    SideRay(origin, -right, sidewayDistance, somethingLeft, 0.5f);
    sensing_ = nullptr;
}

void OpponentControl::HandleStuck() {
    const RaceManager* race = RaceManager::instance.get();
    const Statistics* s = stats.get();
    if (!race || !race->raceStarted || !s || s->finishedRace || s->knockedOut) return;
    if (currentSpeed <= kStuckSpeed) {
        stuckTimer += engine::Time::deltaTime();
        if (stuckTimer >= kReverseAfter && !reverse && somethingFront)
            StartSequence(ReverseSequence());
    } else {
        stuckTimer = 0.0f;
    }
    if (stuckTimer >= respawnTime) {
        stuckTimer = 0.0f;
        RespawnRacer();
    }
    // The walls keep racers on the road; one that got past them would drive on for ever beside
    // the track. Off the road as long as a stuck racer waits, it goes back to its last node.
    const VehicleController* vehicle = Controller();
    if (vehicle && vehicle->onPenaltySurface)
        offRoadTimer_ += engine::Time::deltaTime();
    else
        offRoadTimer_ = 0.0f;
    if (offRoadTimer_ >= respawnTime) {
        offRoadTimer_ = 0.0f;
        RespawnRacer();
    }
}

engine::Sequence OpponentControl::ReverseSequence() {
    reverse = true;
    for (;;) {
        reverseTimer += engine::Time::deltaTime();
        if (reverseTimer >= kReverseFor) {
            reverse = false;
            reverseTimer = 0.0f;
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// --- overtaking -------------------------------------------------------------------------------

void OpponentControl::BeginOvertake(SceneObject& racer) {
    overtakeTarget = engine::Ref<SceneObject>(&racer);
    StartSequence(OvertakeSequence());
}

void OpponentControl::EndOvertake() {
    overtakeNow = false;
    overtakeCounter = 0.0f;
    aiState = AiState::FollowingPath;
}

engine::Sequence OpponentControl::OvertakeSequence() {
    aiState = AiState::Overtaking;
    overtakeNow = true;
    while (overtakeNow) {
        overtakeCounter += engine::Time::deltaTime();
        SceneObject* other = overtakeTarget.get();
        if (!other || overtakeCounter > maxOvertakeTime) {
            EndOvertake();
            co_return;
        }
        const Vec3 there = other->transform().position();
        const float bearing = BearingOf(transform(), there);
        avoidOffset = -overtakeStrength * SignOf(bearing);  // pass on the other side
        const float distance = glm::distance(transform().position(), there);
        if ((std::abs(bearing) > 90.0f && distance > 5.0f) || distance > 20.0f) {
            EndOvertake();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void OpponentControl::OnCollisionEnter(const engine::Collision& collision) {
    SceneObject* hit = collision.gameObject();
    if (!hit) return;
    SceneObject& other = Root(*hit);
    if (&other == &gameObject() || !other.GetComponent<Statistics>()) return;
    const Vec3 toOther = other.transform().position() - transform().position();
    if (math::Angle(transform().forward(), toOther) >= 90.0f) return;
    overtakeTarget = engine::Ref<SceneObject>(&other);
    if (!overtakeNow) BeginOvertake(other);
}

// --- trigger volumes --------------------------------------------------------------------------

void OpponentControl::OnTriggerEnter(engine::Collider& other) {
    SceneObject& volume = other.gameObject();
    if (const Brakezone* zone = volume.GetComponent<Brakezone>()) {
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
    if (!volume.CompareTag("NitroTrigger")) return;
    if (engine::Random::value() <= nitroProbability) StartSequence(NitroSequence());
}

void OpponentControl::OnTriggerStay(engine::Collider& other) {
    if (const Brakezone* zone = other.gameObject().GetComponent<Brakezone>()) {
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().GetComponent<Brakezone>()) brakezone = false;
}

engine::Sequence OpponentControl::NitroSequence() {
    const Statistics* s = stats.get();
    if (!enabled() || (s && s->knockedOut)) co_return;
    if (Motorbike_Controller* bike = bike_controller.get()) {
        if (bike->usingNitro) co_return;
        bike->usingNitro = true;
        co_await engine::WaitSeconds(kNitroFor);
        if (Motorbike_Controller* still = bike_controller.get()) still->usingNitro = false;
        co_return;
    }
    if (Car_Controller* car = car_controller.get()) {
        if (car->usingNitro) co_return;
        car->usingNitro = !somethingFront;  // no boost into something ahead
        co_await engine::WaitSeconds(kNitroFor);
        if (Car_Controller* still = car_controller.get()) still->usingNitro = false;
    }
}

void OpponentControl::OnDisable() {
    // Whoever drives next starts from released controls, not from this driver's last throttle.
    if (VehicleController* v = Controller()) {
        v->motorInput = v->brakeInput = v->steerInput = v->handbrakeInput = 0.0f;
        v->usingNitro = false;
    }
}

}  // namespace Kestrix
