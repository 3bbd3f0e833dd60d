#pragma once
// Gives the player's bike the maximum speed bought in the garage when the race scene starts.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class BikePhysicsController;
}

class PlayerSpeedManager : public engine::Component {
public:
    static constexpr int kDefaultSpeed = 70;  // km/h, for a bike the scene gives no speed
    // Stored top speeds outside these are not used as they are (see core/StoredNumber.h).
    static constexpr int kMinSpeed = 20;
    static constexpr int kMaxSpeed = 500;
    // Far above any real bike index, and far enough from the int limit that index + 1 is safe.
    static constexpr int kMaxStoredBike = 1 << 20;

    engine::Ref<engine::BikePhysicsController> _CarController;
    int32_t CarIndex = 0;
    // The bike table's top speed per bike index (set by the scene): what a bike without a
    // stored "Speed" rides at, so a fresh store races the speed the garage shows.
    std::vector<int> bikeSpeeds;

    void Start() override;
};
