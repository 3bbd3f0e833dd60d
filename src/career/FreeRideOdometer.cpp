/*
 * Adds up the ride one physics step at a time, starting from the position Start records; without
 * it the first step would be measured from the origin.
 */
#include "career/FreeRideOdometer.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"

void FreeRideOdometer::Start() {
    last_ = transform().position();
    lowest = last_.y;
}

void FreeRideOdometer::FixedUpdate() {
    const engine::Vec3 now = transform().position();
    // Height is left out: 3 m along x and 4 m along z add 5 m.
    distance += std::hypot(now.x - last_.x, now.z - last_.z);
    last_ = now;
    lowest = std::min(lowest, now.y);
    seconds += engine::Time::fixedDeltaTime();
    if (const auto* bike = gameObject().GetComponent<engine::BikePhysicsController>())
        topSpeed = std::max(topSpeed, std::abs(bike->currentSpeed));
}
