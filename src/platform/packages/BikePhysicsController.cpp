#include "platform/packages/BikePhysicsController.h"

#include <algorithm>

namespace engine {

float BikePhysicsController::AddNitrous(float amount) {
    nitrous = std::clamp(nitrous + amount, 0.0f, 100.0f);
    return nitrous;
}

}  // namespace engine
