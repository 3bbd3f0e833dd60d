#include "race/ProgressTracker.h"

#include <algorithm>

#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Kestrix {

using engine::SceneObject;
using engine::Vec3;

void ProgressTracker::Awake() {
    engine::Engine& engine = engine::Engine::Current();
    engine::Scene* scene = gameObject().scene() ? gameObject().scene() : engine.activeScene();
    if (scene) target = engine::Ref<SceneObject>(&scene->CreateObject("pt"));
    if (!circuit)
        circuit = engine::Ref<WaypointCircuit>(engine.FindObjectOfType<WaypointCircuit>());
    _statistics = engine::Ref<Statistics>(gameObject().GetComponent<Statistics>());
    if (Statistics* stats = _statistics.get()) stats->target = target;
}

void ProgressTracker::Start() {
    if (SceneObject* point = target.get())
        point->setName(gameObject().name() + " Progress Tracker");
    // Measuring the first frame's speed from here, not from the world origin, keeps a racer
    // spawned far from the origin from starting with a phantom speed of that distance.
    lastPosition = transform().position();
}

void ProgressTracker::OnDestroy() {
    if (SceneObject* point = target.get())
        if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->Destroy(point);
}

void ProgressTracker::Update() {
    const RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    WaypointCircuit* curve = circuit.get();
    if (!curve) {
        if (!warnedNoCircuit_)
            engine::Log::Warning("RACE: no track curve in the scene; progress stays at 0");
        warnedNoCircuit_ = true;
        return;
    }

    const Vec3 position = transform().position();
    const float dt = engine::Time::deltaTime();
    if (dt > 0.0f)
        speed = engine::math::Lerp(speed, glm::distance(lastPosition, position) / dt, dt);

    if (SceneObject* point = target.get()) {
        const float ahead = lookAheadForTargetOffset + lookAheadForTargetFactor * speed;
        const float steer = lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed;
        point->transform().setPosition(
            curve->GetRoutePosition(progressDistance + ahead, targetHint_));
        point->transform().setRotation(engine::math::LookRotation(
            curve->GetRoutePoint(progressDistance + steer, steerHint_).direction));
    }

    progressPoint = curve->GetRoutePoint(progressDistance, progressHint_);
    const Vec3 delta = progressPoint.position - position;
    const float dot = glm::dot(delta, progressPoint.direction);
    if (dot < 0.0f) progressDistance += 0.5f * glm::length(delta);  // the racer is ahead
    if (dot > 5.0f) progressDistance -= 0.5f * glm::length(delta);  // well behind
    lastPosition = position;

    const Statistics* stats = _statistics.get();
    if (stats && stats->finishedRace) {
        raceCompletion = 100.0f;
    } else if (!stats || !stats->knockedOut) {
        const float raceLength = curve->Length * float(race->settings.totalLaps);
        // A track without length gives no progress rather than a division by zero.
        // It may pass 100 just before the finish registers; the ranking still puts every
        // finished racer first (RankManager keys them by finishing order, above 100).
        raceCompletion = raceLength > 0.0f ? progressDistance / raceLength * 100.0f : 0.0f;
    }
    raceCompletion = RoundToHundredths(raceCompletion);
}

float ProgressTracker::RoundToHundredths(float value) {
    const float scaled = value * 100.0f;
    float whole = std::round(scaled);
    if (std::abs(scaled - std::trunc(scaled)) == 0.5f) whole = 2.0f * std::round(scaled * 0.5f);
    return whole / 100.0f;
}

}  // namespace Kestrix
