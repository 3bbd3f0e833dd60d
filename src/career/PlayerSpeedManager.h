#pragma once
// Gives the player's bike the maximum speed bought in the garage when the race scene starts.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace engine {
class BikePhysicsController;
}

class PlayerSpeedManager : public engine::Component {
public:
    static constexpr int kDefaultSpeed = 70;  // km/h of a bike never upgraded

    engine::Ref<engine::BikePhysicsController> _CarController;
    int32_t CarIndex = 0;

    void Start() override;
};
