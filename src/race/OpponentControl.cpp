/*
 * Drives a computer racer by turning the next track node and the hits of its sensor rays into
 * throttle, brake and steering. In each physics step Navigate works out a speed and an aim point
 * from the target held by Statistics and writes the controller's inputs. In each frame Sense
 * refreshes what lies around the racer, then HandleStuck uses that to back off or respawn. The two
 * sides meet in live: sensing, triggers and the overtake and reverse sequences set its values, and
 * Navigate reads them at its next step.
 */
#include "race/OpponentControl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "race/Heading.h"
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

// Colliders can sit on child objects while a racer's components are looked up on its topmost
// object, so hits are traced up to the root before they are compared or tested for Statistics.
SceneObject& Root(SceneObject& obj) {
    SceneObject* o = &obj;
    while (o->parent()) o = o->parent();
    return *o;
}

// Zero counts as positive, so a racer standing still keeps its steering instead of having it
// multiplied away.
float SignOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// Which side of `t` a world point lies on, and whether behind it: the signs of its bearing
// (degrees from straight ahead, positive to the right).
BearingSides SidesOf(const engine::Transform& t, Vec3 point) {
    return Kestrix::SidesOf(t.InverseTransformPoint(point));
}

}  // namespace

void OpponentControl::Awake() {
    stats = engine::Ref<Statistics>(gameObject().GetComponent<Statistics>());
    car_controller = engine::Ref<Car_Controller>(gameObject().GetComponent<Car_Controller>());
    bike_controller =
        engine::Ref<Motorbike_Controller>(gameObject().GetComponent<Motorbike_Controller>());
    body_ = engine::Ref<engine::RigidBody>(gameObject().GetComponent<engine::RigidBody>());
    // A separate place in the noise for each driver, so that drivers with equal settings do not
    // wander and vary their throttle in step.
    tuning.randomValue = engine::Random::Range(0.0f, 100.0f);
}

void OpponentControl::Start() {
    // Drivers take turns looking, by their place among the scene's objects: every second one
    // looks on the odd steps.
    const SceneObject& root = Root(gameObject());
    if (const engine::Scene* scene = root.scene()) {
        uint32_t before = 0;
        for (const auto& r : scene->roots()) {
            if (r.get() == &root) break;
            if (r->GetComponent<OpponentControl>()) ++before;
        }
        // Only the lowest bit is kept: with two other drivers earlier in the scene, before is 2
        // and this one looks on even steps; with three it looks on odd ones.
        lookPhase_ = before & 1u;
    }
    SetDifficulty(tuning.difficulty);
    if (tuning.randomBehaviour) {
        tuning.wanderRate = engine::Random::Range(0.01f, 0.25f);
        tuning.accelerationFluctationRate = engine::Random::Range(0.1f, 1.0f);
    }
}

// accelerationWander is the share of the throttle left to noise, so Hard's 0 gives a steady
// throttle and Easy's 0.5 to 0.75 a very uneven one. Custom returns early, which leaves both the
// hand-set values and the stored difficulty untouched.
void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    switch (_difficulty) {
        case AiDifficulty::Easy:
            tuning.brakeSensitivity = 0.5f;
            tuning.accelerationSensitivity = 0.5f;
            tuning.accelerationWander = engine::Random::Range(0.5f, 0.75f);
            tuning.nitroProbability = engine::Random::Range(0.0f, 0.25f);
            break;
        case AiDifficulty::Meduim:
            tuning.brakeSensitivity = 0.8f;
            tuning.accelerationSensitivity = 0.8f;
            tuning.accelerationWander = engine::Random::Range(0.1f, 0.25f);
            tuning.nitroProbability = engine::Random::Range(0.25f, 0.75f);
            break;
        case AiDifficulty::Hard:
            tuning.brakeSensitivity = 1.0f;
            tuning.accelerationSensitivity = 1.0f;
            tuning.accelerationWander = 0.0f;
            tuning.nitroProbability = engine::Random::Range(0.5f, 1.0f);
            break;
        case AiDifficulty::Custom: return;
    }
    tuning.difficulty = _difficulty;
}

void OpponentControl::RespawnRacer() {
    RaceManager* race = RaceManager::instance.get();
    Statistics* s = stats.get();
    // Goes back to the last node passed; without a race manager or Statistics the racer stays
    // where it is.
    if (race && s) race->RespawnRacer(&gameObject(), s->lastPassedNode.get(), 3.0f);
}

VehicleController* OpponentControl::Controller() const {
    if (Motorbike_Controller* bike = bike_controller.get()) return bike;
    return car_controller.get();
}

// --- navigation, each physics step ------------------------------------------------------------

void OpponentControl::FixedUpdate() {
    // The flag stays up until Cast lowers it, so several physics steps within one frame still lead
    // to a single cast.
    if ((++steps_ & 1u) == lookPhase_) lookDue_ = true;
    Navigate();
}

void OpponentControl::Navigate() {
    Statistics* s = stats.get();
    if (!s) return;
    VehicleController* vehicle = Controller();
    if (vehicle) {
        live.currentSpeed = vehicle->currentSpeed;
        // A brake zone or a knock-out swaps the vehicle's own top speed for brakeSpeed, and the
        // caution, required speed and throttle below all follow from it.
        live.topSpeed = (live.brakezone || s->knockedOut) ? live.brakeSpeed : vehicle->topSpeed;
    }
    live.target = s->target;
    SceneObject* point = live.target.get();
    // Without a target or a vehicle the inputs keep the values of the last step that had both.
    if (!point || !vehicle) return;

    const engine::Transform& self = transform();
    const engine::Transform& ahead = point->transform();
    // The angle between the node's direction and the racer's own, in degrees: it grows as the road
    // bends away or the racer slews round.
    live.aproachingAngle = math::Angle(ahead.forward(), self.forward());
    const engine::RigidBody* body = body_.get();
    live.spinningAngle = body ? glm::length(body->angularVelocity()) * tuning.cautionAmount : 0.0f;
    // The worse of bend and spin sets the caution. For instance, with a cautionAngle of 50, an
    // angle of 25 gives 0.5; a top speed of 100 and a cautionSpeed of 0.4 then give a required
    // speed halfway between 100 and 40, which is 70.
    live.cautionRequired = math::InverseLerp(0.0f, tuning.cautionAngle,
                                             std::max(live.aproachingAngle, live.spinningAngle));
    live.requiredSpeed =
        math::Lerp(live.topSpeed, live.topSpeed * tuning.cautionSpeed, live.cautionRequired);

    const float now = float(engine::Time::time());
    // On the normal path the noise, about 0 to 1, is stretched to -1 to 1 and scaled: 0.75 with a
    // maxWanderDistance of 4 aims 2 to the right of the node. During an overtake the offset chosen
    // by OvertakeSequence takes its place.
    const float sideways =
        live.aiState == AiState::FollowingPath
            ? tuning.maxWanderDistance *
                  (2.0f * math::PerlinNoise(now * tuning.wanderRate, tuning.randomValue) - 1.0f)
            : live.avoidOffset;
    live.offsetTargetPos = ahead.position() + ahead.right() * sideways;

    live.throttleSensitvity = live.requiredSpeed < live.currentSpeed
                                  ? tuning.brakeSensitivity
                                  : tuning.accelerationSensitivity;
    // The speed gap times the sensitivity, clamped, then scaled by the noise. Being 1 too fast
    // with a brakeSensitivity of 0.5 gives -0.5; an accelerationWander of 0.2 then scales that by
    // about 0.8 to 1.
    live.throttle =
        std::clamp((live.requiredSpeed - live.currentSpeed) * live.throttleSensitvity, -1.0f,
                   1.0f) *
        ((1.0f - tuning.accelerationWander) +
         math::PerlinNoise(now * tuning.accelerationFluctationRate, tuning.randomValue) *
             tuning.accelerationWander);

    // In the racer's own frame x is to the right and z ahead, so the angle is positive for a
    // target on the right and 0 for one straight ahead.
    live.steerVector = self.InverseTransformPoint(live.offsetTargetPos);
    live.targetAngle = glm::degrees(std::atan2(live.steerVector.x, live.steerVector.z));
    live.newSteer = std::clamp(live.targetAngle * tuning.steerSensitivity, -1.0f, 1.0f) *
                    SignOf(live.currentSpeed);

    float steer = live.newSteer;
    if (!live.reverse) {
        // One signed throttle is split over two inputs that are never both above zero: -0.4
        // becomes motor 0 and brake 0.4.
        vehicle->motorInput = std::clamp(live.throttle, 0.0f, 1.0f);
        vehicle->brakeInput = -std::clamp(live.throttle, -1.0f, 0.0f);
    } else {
        vehicle->motorInput = 0.0f;
        vehicle->brakeInput = 1.0f;
        steer = -live.newSteer;
    }
    // The avoidance comes in doubled and after the clamp, so the sum can leave the range -1 to 1.
    // With an avoidanceSensitivity of 1, a racer alongside adds 0.5 times 2, enough to cancel full
    // steering towards it.
    vehicle->steerInput = steer + 2.0f * live.avoidanceSteer;
    if (Car_Controller* car = car_controller.get()) car->handbrakeInput = 0.0f;
}

// --- sensing and stuck handling, each frame ---------------------------------------------------

void OpponentControl::Update() {
    // Sensing comes first because HandleStuck reads somethingFront, which Sense clears and sets
    // anew in this same frame.
    Sense();
    HandleStuck();
}

// Tells whether the ray hit anything at all, walls included; racer is filled only when the hit
// belongs to another object that has Statistics. It reads the stored answers of the last cast and
// casts nothing itself.
bool OpponentControl::Seen(size_t ray, SceneObject** racer) const {
    const engine::BatchRay& r = rays_[ray];
    if (!r.hit) return false;
    if (racer) {
        *racer = nullptr;
        const engine::Collider* c = r.info.collider.get();
        if (c && c->gameObject().layer() != engine::LayerMask::kIgnoreCollision) {
            SceneObject& root = Root(c->gameObject());
            if (&root != &gameObject() && root.GetComponent<Statistics>()) *racer = &root;
        }
    }
    return true;
}

// A wall raises the flag without steering; only a racer changes avoidanceSteer. A later ray
// overwrites an earlier one, so with racers on both sides the left ray, read last, decides.
void OpponentControl::SideRay(size_t ray, bool& flag, float steer) {
    SceneObject* racer = nullptr;
    if (!Seen(ray, &racer)) return;
    flag = true;
    if (racer) live.avoidanceSteer = steer * tuning.avoidanceSensitivity;
}

void OpponentControl::Sense() {
    // Cleared in each frame, so a flag lasts only as long as the stored ray answers still support
    // it.
    live.avoidanceSteer = 0.0f;
    live.somethingFront = live.somethingLeft = live.somethingRight = false;
    // Only the racer's own scene can hold what it drives into.
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Of(gameObject())) Look(*world);
}

void OpponentControl::Cast(engine::PhysicsWorld& world) {
    const engine::Transform& self = transform();
    const engine::Quat rotation = self.rotation();  // the axes as Transform works them out
    const Vec3 upAxis = rotation * math::Up;
    const Vec3 origin = self.position() + upAxis * tuning.sensorHeight;
    const Vec3 forward = rotation * math::Forward;
    const Vec3 right = rotation * math::Right;
    // The 30-degree turns about the racer's up axis, as math::AngleAxis builds them, with the
    // half-angle's sine and cosine worked out once instead of at every look of every racer.
    static const float halfAngle = glm::radians(30.0f) * 0.5f;
    static const float c = std::cos(halfAngle), s = std::sin(halfAngle);
    const Vec3 up = glm::normalize(upAxis);
    // A turn by a positive angle about the up axis swings forward to the right; negating the sine
    // gives the mirrored turn to the left.
    const Vec3 angledRight = engine::Quat(c, up * s) * forward;
    const Vec3 angledLeft = engine::Quat(c, up * -s) * forward;
    const Vec3 aside = right * tuning.forwardLateralDistance;
    struct Ray {
        Vec3 origin, direction;
        float length;
    };
    // Look reads the answers by index, so this order is fixed: 0 ahead, 1 and 2 the offset forward
    // pair, 3 and 4 the angled right and left, 5 and 6 the sides.
    const Ray rays[kRays] = {{origin, forward, tuning.forwardDistance},
                             {origin + aside, forward, tuning.forwardDistance},
                             {origin - aside, forward, tuning.forwardDistance},
                             {origin, angledRight, tuning.angleDistance},
                             {origin, angledLeft, tuning.angleDistance},
                             {origin, right, tuning.sidewayDistance},
                             {origin, -right, tuning.sidewayDistance}};
    for (size_t i = 0; i < kRays; ++i) {  // the last answers' hits are left in place
        rays_[i].origin = rays[i].origin;
        rays_[i].direction = rays[i].direction;
        rays_[i].maxDistance = rays[i].length;
    }
    // The rays start inside the racer's own body, which they leave out.
    world.RaycastBatch(rays_, kSensorMask, engine::QueryTriggers::Ignore, body_.get(), &walls_);
    looked_ = true;
    // Lowered only once the answers are in; FixedUpdate raises it again on this driver's next
    // turn.
    lookDue_ = false;
}

void OpponentControl::Look(engine::PhysicsWorld& world) {
    // The first call casts whatever the turn, since there are no answers to read yet. On frames
    // without a cast the code below applies the previous answers again.
    if (lookDue_ || !looked_) Cast(world);

    SceneObject* ahead = nullptr;
    if (Seen(0, &ahead)) {
        live.somethingFront = true;
        if (ahead) {
            // The target follows the racer now ahead even in the middle of an overtake, while the
            // check on overtakeNow keeps a second sequence from starting.
            live.overtakeTarget = engine::Ref<SceneObject>(ahead);
            if (!live.overtakeNow) BeginOvertake(*ahead);
        }
    }
    // The offset pair only reports an obstacle; an overtake from sensing starts from the middle
    // ray alone.
    if (rays_[1].hit || rays_[2].hit) live.somethingFront = true;
    // The steering points away from the side that was hit: negative, to the left, for something on
    // the right.
    SideRay(3, live.somethingRight, -0.5f);
    SideRay(4, live.somethingLeft, 0.5f);
    SideRay(5, live.somethingRight, -0.5f);
    SideRay(6, live.somethingLeft, 0.5f);
}

void OpponentControl::HandleStuck() {
    const RaceManager* race = RaceManager::instance.get();
    const Statistics* s = stats.get();
    if (!race || !race->live.raceStarted || !s || s->finishedRace || s->knockedOut) return;
    // The speed is the one Navigate stored at its last physics step. The test is one-sided, so a
    // negative speed counts as stuck too.
    if (live.currentSpeed <= kStuckSpeed) {
        // The timer runs on through a reverse that stays slow: backing off starts at 3 seconds and
        // ends about 3 seconds later, and may then start again if something is still in front.
        // Rising above kStuckSpeed sets it back to 0.
        live.stuckTimer += engine::Time::deltaTime();
        if (live.stuckTimer >= kReverseAfter && !live.reverse && live.somethingFront)
            StartSequence(ReverseSequence());
    } else {
        live.stuckTimer = 0.0f;
    }
    if (live.stuckTimer >= tuning.respawnTime) {
        live.stuckTimer = 0.0f;
        RespawnRacer();
    }
    // The walls keep racers on the road; one that got past them would drive on for ever beside
    // the track. Off the road as long as a stuck racer waits, it goes back to its last node.
    const VehicleController* vehicle = Controller();
    // The time must be unbroken: a single frame off the penalty surface starts the count again.
    if (vehicle && vehicle->onPenaltySurface) offRoadTimer_ += engine::Time::deltaTime();
    else offRoadTimer_ = 0.0f;
    if (offRoadTimer_ >= tuning.respawnTime) {
        offRoadTimer_ = 0.0f;
        RespawnRacer();
    }
}

engine::Sequence OpponentControl::ReverseSequence() {
    // HandleStuck tests this flag before starting the sequence, so it stays up for the whole run
    // to prevent a second one, and Navigate holds full brake meanwhile.
    live.reverse = true;
    for (;;) {
        live.reverseTimer += engine::Time::deltaTime();
        if (live.reverseTimer >= kReverseFor) {
            live.reverse = false;
            live.reverseTimer = 0.0f;
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// --- overtaking -------------------------------------------------------------------------------

void OpponentControl::BeginOvertake(SceneObject& racer) {
    // Set before the sequence starts, because OvertakeSequence gives up at once when it finds no
    // target.
    live.overtakeTarget = engine::Ref<SceneObject>(&racer);
    StartSequence(OvertakeSequence());
}

// Clearing the counter gives the next overtake its full time, and the state change hands the
// sideways offset back to the wander noise in Navigate.
void OpponentControl::EndOvertake() {
    live.overtakeNow = false;
    live.overtakeCounter = 0.0f;
    live.aiState = AiState::FollowingPath;
}

engine::Sequence OpponentControl::OvertakeSequence() {
    live.aiState = AiState::Overtaking;
    live.overtakeNow = true;
    while (live.overtakeNow) {
        live.overtakeCounter += engine::Time::deltaTime();
        SceneObject* other = live.overtakeTarget.get();
        // Ends when the other racer is gone or the pass takes too long, so a driver cannot stay
        // off its line for ever behind an equally fast one.
        if (!other || live.overtakeCounter > tuning.maxOvertakeTime) {
            EndOvertake();
            co_return;
        }
        const Vec3 there = other->transform().position();
        // The side is judged afresh in each frame. With an overtakeStrength of 3, a racer on the
        // left gives an offset of +3, to the right of the node, and one on the right gives -3.
        const BearingSides bearing = SidesOf(transform(), there);
        // Pass on the other side.
        live.avoidOffset = -tuning.overtakeStrength * (bearing.left ? -1.0f : 1.0f);
        const float distance = glm::distance(transform().position(), there);
        // Over once the other is more than 5 behind or more than 20 away in any direction: at a
        // distance of 8 the pass goes on while the other is ahead and ends when it is behind.
        if ((bearing.behind && distance > 5.0f) || distance > 20.0f) {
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
    // Contact from the side or rear is ignored; only a racer within 90 degrees of straight ahead
    // is worth passing.
    if (math::Angle(transform().forward(), toOther) >= 90.0f) return;
    live.overtakeTarget = engine::Ref<SceneObject>(&other);
    if (!live.overtakeNow) BeginOvertake(other);
}

// --- trigger volumes --------------------------------------------------------------------------

void OpponentControl::OnTriggerEnter(engine::Collider& other) {
    SceneObject& volume = other.gameObject();
    if (const Brakezone* zone = volume.GetComponent<Brakezone>()) {
        live.brakezone = true;
        live.brakeSpeed = zone->targetSpeed;
    }
    if (!volume.CompareTag("NitroTrigger")) return;
    // A draw from 0 to 1 against the driver's probability: at 0.25 about one trigger in four
    // starts a boost.
    if (engine::Random::value() <= tuning.nitroProbability) StartSequence(NitroSequence());
}

void OpponentControl::OnTriggerStay(engine::Collider& other) {
    // Renewed while inside, so leaving one of two overlapping zones, which lowers the flag in
    // OnTriggerExit, does not end the braking for the other.
    if (const Brakezone* zone = other.gameObject().GetComponent<Brakezone>()) {
        live.brakezone = true;
        live.brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(engine::Collider& other) {
    // brakeSpeed is left as it was, and Navigate still uses it for a knocked-out racer.
    if (other.gameObject().GetComponent<Brakezone>()) live.brakezone = false;
}

engine::Sequence OpponentControl::NitroSequence() {
    const Statistics* s = stats.get();
    if (!enabled() || (s && s->knockedOut)) co_return;
    if (Motorbike_Controller* bike = bike_controller.get()) {
        // A boost already running is left to finish; a second sequence would otherwise overlap it,
        // and the first to end would cut the other short.
        if (bike->usingNitro) co_return;
        bike->usingNitro = true;
        co_await engine::WaitSeconds(kNitroFor);
        // The controller is fetched again because it may have gone during the wait.
        if (Motorbike_Controller* still = bike_controller.get()) still->usingNitro = false;
        co_return;
    }
    if (Car_Controller* car = car_controller.get()) {
        if (car->usingNitro) co_return;
        car->usingNitro = !live.somethingFront;  // no boost into something ahead
        co_await engine::WaitSeconds(kNitroFor);
        if (Car_Controller* still = car_controller.get()) still->usingNitro = false;
    }
}

void OpponentControl::OnDisable() {
    // Whoever drives next starts from released controls, not from this driver's last throttle.
    if (VehicleController* v = Controller()) {
        v->motorInput = v->brakeInput = v->steerInput = v->handbrakeInput = 0.0f;
        // The boost is dropped with the controls, so one begun by NitroSequence does not carry
        // over to the next driver.
        v->usingNitro = false;
    }
}

}  // namespace Kestrix
