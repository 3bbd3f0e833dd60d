#include "career/FreeRideAutopilot.h"

#include <algorithm>
#include <cmath>

#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "race/WaypointCircuit.h"

namespace {

// How far either way of the last progress the nearest point is looked for, and in what steps.
constexpr float kSearchSpan = 40.0f;
constexpr float kSearchStep = 1.0f;
constexpr float kLostSq = 30.0f * 30.0f;
// Above this speed (m/s) a target far to one side calls for the brakes, not just less throttle.
constexpr float kBrakeAbove = 22.0f;
constexpr float kSlowest = 14.0f;  // m/s: the speed any bend can be taken at

float FlatDistanceSq(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

void FreeRideAutopilot::Engage() {
    if (engaged_) return;
    engaged_ = true;
    if (auto* input = gameObject().GetComponent<Kestrix::PlayerControl>()) input->setEnabled(false);
}

Kestrix::WaypointCircuit* FreeRideAutopilot::Circuit() {
    if (!circuit) {
        // The circuit of the level the bike rides on is the only active one.
        circuit = engine::Ref<Kestrix::WaypointCircuit>(
            engine::Engine::Current().FindObjectOfType<Kestrix::WaypointCircuit>());
    }
    Kestrix::WaypointCircuit* c = circuit.get();
    if (c && c->Length <= 0.0f) c->CachePositionsAndDistances();
    return c && c->Length > 0.0f ? c : nullptr;
}

void FreeRideAutopilot::FollowProgress() {
    Kestrix::WaypointCircuit& c = *circuit.get();
    const engine::Vec3 at = transform().position();
    const float length = c.Length;
    float best = progress_, bestSq = FlatDistanceSq(c.GetRoutePosition(progress_), at);
    const auto search = [&](float from, float to) {
        for (float d = from; d <= to; d += kSearchStep) {
            const float wrapped = std::fmod(d + length, length);
            const float sq = FlatDistanceSq(c.GetRoutePosition(wrapped), at);
            if (sq < bestSq) {
                bestSq = sq;
                best = wrapped;
            }
        }
    };
    // The stretch around the last progress; the whole loop at first, or when the bike has run
    // far wide of that stretch (an open area lets it).
    if (placed_) search(progress_ - kSearchSpan, progress_ + kSearchSpan);
    if (!placed_ || bestSq > kLostSq) search(0.0f, length);
    // Forward progress, the loop's start crossed or not, adds up to whole loops.
    if (placed_) {
        float step = best - progress_;
        if (step < -0.5f * length) step += length;
        if (step > 0.5f * length) step -= length;
        ridden_ += step;
        laps_ = std::max(laps_, int(ridden_ / length));
    }
    progress_ = best;
    placed_ = true;
}

void FreeRideAutopilot::Update() {
    if (!engaged_) return;
    auto* vehicle = gameObject().GetComponent<Kestrix::Motorbike_Controller>();
    if (!vehicle || !Circuit()) return;
    FollowProgress();
    const float speed = std::max(0.0f, vehicle->ToMetresPerSecond(vehicle->currentSpeed));
    const float ahead = lookAhead + lookAheadPerMs * speed;
    const engine::Vec3 target =
        circuit->GetRoutePosition(std::fmod(progress_ + ahead, circuit->Length));
    engine::Vec3 to = target - transform().position();
    to.y = 0.0f;
    const engine::Vec3 forward = transform().forward();
    const engine::Vec3 right = transform().right();
    // Angle of the target off the bike's heading, positive to the right.
    const float off = std::atan2(glm::dot(to, right), glm::dot(to, forward));
    vehicle->steerInput = std::clamp(off * steerGain, -1.0f, 1.0f);
    const float share = std::clamp(std::abs(off) / 0.785f, 0.0f, 1.0f);
    // How far the loop turns over the next stretch sets the speed to take it at.
    const engine::Vec3 now = circuit->GetRoutePoint(progress_).direction;
    const engine::Vec3 later =
        circuit->GetRoutePoint(std::fmod(progress_ + 2.0f * ahead, circuit->Length)).direction;
    const float bend =
        std::acos(std::clamp(glm::dot(glm::normalize(engine::Vec3(now.x, 0, now.z)),
                                      glm::normalize(engine::Vec3(later.x, 0, later.z))),
                             -1.0f, 1.0f));
    const float safe =
        std::max(kSlowest, kBrakeAbove * 2.5f * (1.0f - std::min(bend, 1.2f) / 1.2f));
    const bool brake = (speed > kBrakeAbove && std::abs(off) > 0.5f) || speed > safe + 2.0f;
    vehicle->motorInput = brake ? 0.0f : 1.0f - share * (1.0f - cornerThrottle);
    vehicle->brakeInput = brake ? 0.6f : 0.0f;
    vehicle->handbrakeInput = 0.0f;
    vehicle->usingNitro = false;
}
