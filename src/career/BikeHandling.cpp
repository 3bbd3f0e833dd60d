/*
 * Turns a bike's stored stats into multipliers on its ride settings, once, when the component
 * starts. RaceStats reads each stat with the scene value as fallback, and Apply scales the
 * package's settings through Scale.
 */
#include "career/BikeHandling.h"

#include <algorithm>
#include <string>

#include "core/Keys.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"

namespace {

int32_t StoredStat(const std::string& key, int32_t fallback) {
    const int32_t stored = engine::Prefs::GetInt(key, fallback);
    // The scene fallback passes through this clamp too. The stored value isn't rewritten, so the
    // warning returns on each read.
    const int32_t clamped = std::clamp<int32_t>(stored, 0, BikeHandling::kMaxStat);
    if (clamped != stored)
        engine::Log::Warning("BIKE: stored " + key + " " + std::to_string(stored) +
                             " is outside 0.." + std::to_string(BikeHandling::kMaxStat) +
                             "; the bike rides with " + std::to_string(clamped));
    return clamped;
}

}  // namespace

BikeStats BikeHandling::RaceStats() const {
    return {StoredStat(Keys::Breaking(bike), sceneStats.braking),
            StoredStat(Keys::Handling(bike), sceneStats.handling),
            StoredStat(Keys::Torque(bike), sceneStats.torque)};
}

float BikeHandling::Scale(int32_t stat) {
    // A stat of 0 gives 0.8, 40 gives 1.0, 100 gives 1.3 and the top value of 120 gives 1.4.
    return 1.0f + float(std::clamp<int32_t>(stat, 0, kMaxStat) - kNeutralStat) / 200.0f;
}

void BikeHandling::Apply(const BikeStats& stats, engine::RideSettings& ride) {
    // These multiply in place, so applying stats twice to the same settings would compound them.
    ride.brakeDeceleration *= Scale(stats.braking);
    ride.grip *= Scale(stats.handling);
    ride.acceleration *= Scale(stats.torque);
}

void BikeHandling::Start() {
    if (auto* package = gameObject().GetComponent<engine::BikePhysicsController>())
        Apply(RaceStats(), package->ride.settings);
}
