#pragma once
// The garage's braking, handling and torque bars as the player's bike rides them: when the race
// starts, the bike's stored stats (its scene values when none are stored) scale the ride's
// brakes, sideways grip and pull. A stat of kNeutralStat rides as the ride model's own figures;
// each point above it adds half a per cent.
#include <cstdint>

#include "platform/runtime/Component.h"

namespace engine {
class BikePhysicsController;
struct RideSettings;
}  // namespace engine

struct BikeStats {
    int32_t braking = 0;
    int32_t handling = 0;
    int32_t torque = 0;
};

class BikeHandling : public engine::Component {
public:
    static constexpr int32_t kNeutralStat = 40;
    // Stored stats are garage bars (0..100, the last upgrade may take one a little past 100);
    // anything outside this range is taken as its nearer end.
    static constexpr int32_t kMaxStat = 120;

    int32_t bike = 0;      // the garage index whose stored stats apply
    BikeStats sceneStats;  // the bike's stats as it comes, used when none are stored

    void Start() override;

    // The stats the bike races with: the stored ones, clamped, or the scene values.
    BikeStats RaceStats() const;
    // The share of the ride's own figure that a stat gives.
    static float Scale(int32_t stat);
    static void Apply(const BikeStats& stats, engine::RideSettings& ride);
};
