#include "platform/packages/RideModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// The wheel still touches while the origin floats this far above its ride height.
constexpr float kWheelReach = 0.15f;

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

std::atomic<bool> g_leansShown{true};

}  // namespace

void RideModel::SetLeansShown(bool shown) { g_leansShown.store(shown, std::memory_order_relaxed); }

bool RideModel::leansShown() { return g_leansShown.load(std::memory_order_relaxed); }

RideModel::Frame RideModel::Read(RigidBody& body) const {
    Frame f;
    f.position = body.position();
    Vec3 fwd = body.rotation() * math::Forward;
    fwd.y = 0.0f;
    const float len = glm::length(fwd);
    f.forward = len > 1e-4f ? fwd / len : math::Forward;
    f.right = glm::cross(math::Up, f.forward);
    f.velocity = body.velocity();
    return f;
}

void RideModel::Probe(PhysicsWorld* world, const Frame& f) {
    RaycastHit hit;
    const float reach = settings.probeLift + settings.travel;
    const Vec3 from = f.position + math::Up * settings.probeLift;
    // On the road strip it stood on last, the vehicle finds the road under it by walking along
    // the strip; anywhere else (grass, banks, a jump) the ray searches everything below. The
    // vehicle's own world: no other scene's ground can carry it.
    const Collider* strip = state_.ground.get();
    if (strip && !LayerMask::Contains(settings.groundMask, strip->gameObject().layer()))
        strip = nullptr;
    state_.grounded =
        world && strip && world->RaycastDownOnStrip(*strip, from, reach, stripQuad_, hit);
    if (!state_.grounded && world) {
        state_.grounded =
            world->Raycast(from, -math::Up, hit, reach, settings.groundMask, QueryTriggers::Ignore);
        if (state_.grounded) stripQuad_ = hit.triangleIndex / 2;
    }
    state_.groundNormal = state_.grounded ? hit.normal : math::Up;
    groundGap_ = state_.grounded ? hit.distance - settings.probeLift : settings.travel;
    groundHeight_ = state_.grounded ? hit.point.y : 0.0f;
    state_.wheelContact = state_.grounded && groundGap_ <= settings.rideHeight + kWheelReach;
    state_.ground = state_.grounded ? hit.collider : Ref<Collider>();
    const Collider* ground = state_.ground.get();
    state_.onPenaltySurface = ground && ground->gameObject().CompareTag(kPenaltySurfaceTag);
    state_.forwardSpeed = glm::dot(f.velocity, f.forward);
    state_.lateralSpeed = glm::dot(f.velocity, f.right);
    const float ground2 = f.velocity.x * f.velocity.x + f.velocity.z * f.velocity.z;
    state_.slip =
        ground2 > 1.0f ? std::min(1.0f, std::abs(state_.lateralSpeed) / std::sqrt(ground2)) : 0.0f;
}

void RideModel::HoldHeight(RigidBody& body, Frame& f, float dt) {
    const bool frozen = (body.constraints & kFreezePositionY) != 0;
    float y = f.position.y;
    if (state_.grounded) {
        // Ground within the probe's reach: the wheels are on it.
        y = groundHeight_ + settings.rideHeight;
        groundGap_ = settings.rideHeight;
        state_.wheelContact = true;
        fallSpeed_ = 0.0f;
    } else if (frozen) {
        // Off the ground: the body cannot fall by itself, so the ride lets it.
        fallSpeed_ += kGravity * dt;
        y -= fallSpeed_ * dt;
    } else {
        return;  // a free body falls under the world's gravity
    }
    if (f.velocity.y != 0.0f) {
        f.velocity.y = 0.0f;
        body.setVelocity(f.velocity);
    }
    if (y != f.position.y) {
        Transform& t = body.transform();
        const Vec3 p = t.position();
        t.setPosition(Vec3(p.x, y, p.z));
        f.position.y = y;
    }
}

void RideModel::Observe(RigidBody& body) {
    body.carriedOnLayers = settings.groundMask;
    if (body.isKinematic) return;
    Probe(body.world(), Read(body));
}

float RideModel::DriveAcceleration(float vf, const RideInputs& in, float top) const {
    const RideSettings& s = settings;
    const float throttle = std::clamp(in.throttle, 0.0f, 1.0f);
    const float brake = std::clamp(in.brake, 0.0f, 1.0f);
    float a = 0.0f;
    if (throttle > 0.0f) {
        if (vf < -0.5f) {
            a += throttle * s.brakeDeceleration;  // rolling backwards: the throttle brakes first
        } else if (vf < top) {
            const float pull = s.acceleration + s.accelerationPerTopSpeed * top;
            const float ease = std::max(0.5f, s.topSpeedEase * top);
            a += throttle * pull * std::min(1.0f, (top - vf) / ease);
        }
    }
    if (brake > 0.0f) {
        if (vf > 0.5f) a -= brake * s.brakeDeceleration;
        else if (vf > -s.reverseSpeed) a -= brake * s.reverseAcceleration;
    }
    if (vf > top) a -= s.overspeedDeceleration * std::min(1.0f, (vf - top) / 2.0f);
    if (throttle <= 0.0f && brake <= 0.0f)
        a -= Sign(vf) * std::min(s.coastDeceleration, std::abs(vf) * 5.0f);
    return a;
}

void RideModel::Step(RigidBody& body, const RideInputs& in, float topSpeed, float dt) {
    // The ride holds the height over the ground: the ground only carries the body.
    body.carriedOnLayers = settings.groundMask;
    if (body.isKinematic || !(dt > 0.0f) || !body.world()) return;
    const RideSettings& s = settings;
    Frame f = Read(body);
    Probe(body.world(), f);
    HoldHeight(body, f, dt);

    Vec3 accel(0.0f);

    const float vf = state_.forwardSpeed;
    const float steer = std::clamp(in.steer, -1.0f, 1.0f);
    float yawTarget = state_.yawRate;
    if (state_.wheelContact) {
        float top = std::max(0.0f, topSpeed);
        float grip = s.grip;
        if (state_.onPenaltySurface) {
            top *= s.penaltyTopSpeedShare;
            grip *= s.penaltyGripShare;
        }
        const float handbrake = std::clamp(in.handbrake, 0.0f, 1.0f);
        grip *= 1.0f - handbrake * (1.0f - s.handbrakeGripShare);

        float along = DriveAcceleration(vf, in, top);
        if (state_.onPenaltySurface && std::abs(vf) > 0.1f) along -= Sign(vf) * s.penaltyDrag;
        // Gravity along the ground: a climb slows the vehicle, a descent speeds it up, a bank
        // pulls it towards its low side. The body moves in the level plane (its height is the
        // ride's), so what acts on it is the level share of the pull along the ground,
        // g n.y (n.x, 0, n.z) for the ground's normal n.
        const Vec3 n = state_.groundNormal;
        float slope = kGravity * n.y * glm::dot(n, f.forward);
        const float bank = kGravity * n.y * glm::dot(n, f.right);
        if (handbrake > 0.0f && std::abs(vf) < 0.5f && in.throttle <= 0.0f) {
            // The handbrake holds a vehicle standing on a slope (a grid on a hill).
            const float hold = handbrake * s.brakeDeceleration;
            slope -= std::clamp(slope, -hold, hold);
        }
        along += slope;
        // Braking never carries through a standstill within one step; reverse starts after.
        if (vf > 0.0f && vf + along * dt < 0.0f && in.throttle <= 0.0f) along = -vf / dt;
        accel += f.forward * along;
        // The tyres hold the bank's pull as well as the sideways slide, up to their grip.
        accel += f.right * (bank + std::clamp(-state_.lateralSpeed / dt - bank, -grip, grip));

        const float fade = std::clamp(std::abs(vf) / s.steerFadeSpeed, 0.0f, 1.0f);
        const float lock =
            glm::radians(s.maxSteerAngle) * (1.0f + (s.highSpeedSteerShare - 1.0f) * fade);
        yawTarget = vf * std::tan(steer * lock) / s.wheelbase;
        // More yaw than the grip can turn the path by would only spin the vehicle.
        if (std::abs(vf) > 1.0f) {
            const float limit = grip * (1.0f + handbrake) / std::abs(vf);
            yawTarget = std::clamp(yawTarget, -limit, limit);
        }
    }
    const Vec3 spin = body.angularVelocity();
    const float yaw = spin.y + (yawTarget - spin.y) * std::min(1.0f, s.yawResponse * dt);
    state_.yawRate = yaw;
    body.setAngularVelocity(Vec3(0.0f, yaw, 0.0f));
    body.AddForce(accel, ForceMode::Acceleration);

    if (s.lean && leansShown()) {
        const float wanted =
            state_.wheelContact ? glm::degrees(std::atan2(vf * yaw, kGravity)) : 0.0f;
        const float target = std::clamp(wanted, -s.maxLean, s.maxLean);
        state_.lean += (target - state_.lean) * std::min(1.0f, s.leanResponse * dt);
    } else {
        state_.lean = 0.0f;
    }
}

}  // namespace engine
