/*
 * Drives the player's bike and the camera behind it. FixedUpdate settles the nitrous boost first
 * and then steps the ride model with the resulting maximum speed, while Update only handles the
 * reserve log and the booster flame. A boost changes shared values, the bike's maxSpeed and the
 * level's target camera distance, and takes the same amounts off again when it ends. ChaseCamera
 * turns towards the bike's heading in LateUpdate and uses ClearViewPoint to stay in front of walls
 * and scenery.
 */
#include "platform/packages/BikePhysicsController.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Slider.h"

namespace engine {
namespace {

// Callers see null both for a hook that was not installed and for one that has nothing to give, so
// one test covers both.
template <class T>
T* Hook(T* (*hook)()) {
    return hook ? hook() : nullptr;
}

}  // namespace

// --- chase camera ---------------------------------------------------------------------------

namespace {
// Relaxed access is enough for these two switches, because no other data is published through
// them.
std::atomic<bool> g_viewChecks{true};
std::atomic<bool> g_camerasFollow{true};
}  // namespace

void SetViewChecks(bool on) { g_viewChecks.store(on, std::memory_order_relaxed); }

void SetCamerasFollow(bool on) { g_camerasFollow.store(on, std::memory_order_relaxed); }

Vec3 ClearViewPoint(Vec3 focus, Vec3 wanted, float radius) {
    if (!g_viewChecks.load(std::memory_order_relaxed)) return wanted;
    const Vec3 way = wanted - focus;
    const float length = glm::length(way);
    // Written as a negated comparison so that a NaN length also returns here, before the division
    // below.
    if (!(length > 1e-3f)) return wanted;
    const Vec3 dir = way / length;
    RaycastHit hit;
    const uint32_t solid = (1u << LayerMask::kTrack) | (1u << LayerMask::kScenery);
    // Scenery is trigger volumes (no racer reacts to it), so triggers count here.
    if (!Physics::SphereCast(focus, radius, dir, hit, length, solid, QueryTriggers::Collide))
        return wanted;
    // Stops 0.05 short of the contact: a hit at 3.0 puts the camera 2.95 from the focus, and one
    // at 0.02 puts it on the focus, not behind it.
    return focus + dir * std::max(0.0f, hit.distance - 0.05f);
}

namespace {

// The signed difference a - b in degrees, in -180..180.
float AngleBetween(float a, float b) {
    // fmod keeps the sign of a - b, so one correction by a full turn is enough: 350 and 10 give
    // 340, then -20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void ChaseCamera::LateUpdate() {
    if (!g_camerasFollow.load(std::memory_order_relaxed)) return;
    if (!target) {
        auto* bike = Engine::Current().FindObjectOfType<BikePhysicsController>();
        if (!bike) return;
        target = Ref<SceneObject>(&bike->gameObject());
    }
    const Transform& t = target->transform();
    Vec3 heading = t.forward();
    heading.y = 0.0f;
    // A bike pointing straight up or down has no horizontal heading to normalize, so the world's
    // forward direction stands in.
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : math::Forward;
    const float wantedYaw = glm::degrees(std::atan2(heading.x, heading.z));
    const float dt = Time::deltaTime();
    const float behind = AngleBetween(yaw_, wantedYaw);
    // followed_ starts as null, so the first frame with a target also takes this branch and begins
    // exactly behind the bike.
    if (followed_ != target.get() || std::fabs(behind) > 120.0f) {
        // A new bike, or one put back on the track facing elsewhere: no swing across the view.
        followed_ = target.get();
        yaw_ = wantedYaw;
        yawVelocity_ = 0.0f;
    } else if (dt > 0.0f) {
        // The exact step of a critically damped spring towards the heading (stable at any dt).
        const float w = std::max(yawStiffness, 0.1f);
        // With w = 9, dt = 1/60, no yaw velocity and the camera 10 degrees off, decay is about
        // 0.861 and carry is 1.5. The new offset is 11.5 x 0.861, about 9.9 degrees, and the
        // velocity becomes about -11.6 degrees per second. The velocity line must come before the
        // yaw line only in that both use the old `behind` and `carry`; neither may be recomputed
        // in between.
        const float decay = std::exp(-w * dt);
        const float carry = (yawVelocity_ + w * behind) * dt;
        yawVelocity_ = (yawVelocity_ - w * carry) * decay;
        yaw_ = wantedYaw + (behind + carry) * decay;
    }
    const float r = glm::radians(yaw_);
    const Vec3 back(std::sin(r), 0.0f, std::cos(r));
    const Vec3 focus = t.position() + math::Up * 1.0f;
    const Vec3 wanted = t.position() - back * distance + math::Up * height;
    transform().setPosition(ClearViewPoint(focus, wanted));
    // Aims from the position just set, which ClearViewPoint may have pulled in, so the focus stays
    // centred even when a wall shortens the distance.
    transform().setRotation(math::LookRotation(focus - transform().position()));
}

// --- bike -----------------------------------------------------------------------------------

float BikePhysicsController::AddNitrous(float amount) {
    // A NaN or infinite amount is ignored, since it would spoil the reserve for good or fill or
    // empty it at once. Otherwise 95 + 20 gives 100, and 3 - 10 gives 0.
    if (std::isfinite(amount)) nitrous = std::clamp(nitrous + amount, 0.0f, kMaxReserve);
    return nitrous;
}

void BikePhysicsController::PickUpNitrous(float amount) {
    AddNitrous(amount);
    if (ui::Slider* gauge = Hook(gameLink.nitrousGauge)) gauge->SetValue(nitrous);
}

void BikePhysicsController::FixedUpdate() {
    if (!body_) body_ = Ref<RigidBody>(gameObject().GetComponent<RigidBody>());
    const float dt = Time::fixedDeltaTime();
    const bool on = controlEnabled;
    // Runs before the body check and with zero inputs when control is off, so a running boost
    // still ends and hands back its speed and camera distance. Running before ride.Step also lets
    // a new boost count in the same step.
    RunNitrous(on ? throttleInput : 0.0f, on ? boostInput : 0.0f, dt);
    RigidBody* body = body_.get();
    if (!body || body->isKinematic) return;
    RideInputs in;
    if (on) {
        in.throttle = throttleInput;
        in.brake = brakeInput;
        in.steer = steerInput;
        in.handbrake = handbrakeInput;
    } else {
        in.handbrake = 1.0f;  // parked on the grid: no drive, no steering
    }
    // maxSpeed is in km/h while the model takes metres per second; the clamp keeps a negative
    // maximum from reaching it.
    ride.Step(*body, in, std::max(0.0f, maxSpeed) / RideModel::kKphPerMs, dt);
    currentSpeed = ride.state().forwardSpeed * RideModel::kKphPerMs;
    if (SceneObject* lean = leanBody.get(); lean && RideModel::leansShown())
        lean->transform().setLocalRotation(math::AngleAxis(-ride.state().lean, math::Forward));
}

void BikePhysicsController::RunNitrous(float throttle, float boost, float dt) {
    const bool wanted = boost >= kBoostInputThreshold && throttle >= kBoostInputThreshold &&
                        nitrous > kReserveFloor;
    if (wanted) {
        if (!boosting_) BeginBoost();
        nitrous = std::max(0.0f, nitrous - nitrousConsumption * dt);
        ChaseCamera* cam = Hook(gameLink.camera);
        const float* target = Hook(gameLink.tpsDistance);
        // Only ever moves the camera outwards, by 8% of the gap per fixed step: a gap of 3 closes
        // by 0.24 first, then by 0.22. After the boost the camera returns at 5% per step.
        if (cam && target && cam->distance < *target)
            cam->distance += (*target - cam->distance) * 0.08f;
        if (ui::Slider* gauge = Hook(gameLink.nitrousGauge)) gauge->SetValue(nitrous);
        return;
    }
    if (boosting_) EndBoost();
    ChaseCamera* cam = Hook(gameLink.camera);
    const float* target = Hook(gameLink.tpsDistance);
    if (cam && target && cam->distance > *target)
        cam->distance += (*target - cam->distance) * 0.05f;
}

void BikePhysicsController::BeginBoost() {
    boosting_ = true;
    if (AudioSource* s = boostSound.get()) {
        s->loop = true;
        s->Play();
    }
    // Added rather than assigned, so a change someone else makes to maxSpeed during the boost
    // survives it: 70 becomes 90, then 70 again. This holds only while each BeginBoost is matched
    // by one EndBoost, which boosting_ ensures in RunNitrous.
    maxSpeed += kBoostSpeed;
    if (float* target = Hook(gameLink.tpsDistance)) *target += kBoostCameraDistance;
}

void BikePhysicsController::EndBoost() {
    boosting_ = false;
    if (AudioSource* s = boostSound.get()) s->Stop();
    if (!blowOffClips.empty()) {
        const AudioClipRef& clip = blowOffClips[size_t(Random::Range(0, int(blowOffClips.size())))];
        if (AudioSource* s = exhaustSound.get()) s->PlayOneShot(clip);
    }
    maxSpeed -= kBoostSpeed;
    if (float* target = Hook(gameLink.tpsDistance)) *target -= kBoostCameraDistance;
}

void BikePhysicsController::Update() {
    if (!controlEnabled) return;  // the engine is off: the exhaust changes nothing
    // The reserve goes to the log when its whole part changes, not every frame: a line per
    // frame would bury everything else in the log file.
    const int reserve = int(std::floor(nitrous));
    // loggedReserve_ starts at -1, which no clamped reserve can equal, so the first update logs.
    // After that, 99.9 and 99.1 both count as 99.
    if (reserve != loggedReserve_) {
        Log::Info("BIKE: nitrous reserve " + std::to_string(reserve));
        loggedReserve_ = reserve;
    }
    // The flame needs less input than the boost and does not look at the throttle, so a boost
    // input of 0.78 shows it while no boost runs.
    const bool flame = boostInput >= kFlameInputThreshold && nitrous > kReserveFloor;
    if (flame && !flameShown_) ShowFlame(true);
    else if (!flame && flameShown_) ShowFlame(false);
}

void BikePhysicsController::ShowFlame(bool on) {
    flameShown_ = on;
    if (SceneObject* f = boosterFlame.get()) f->SetActive(on);
    if (SceneObject* img = Hook(gameLink.turboImage)) img->SetActive(on);
}

}  // namespace engine
