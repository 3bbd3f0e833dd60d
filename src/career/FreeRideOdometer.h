#pragma once
// What a free ride has covered so far: distance ridden, top speed, riding time, and the lowest
// height the bike has been at (a bike that left the level's ground falls). Read by the
// headless run's report and by tests.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

class FreeRideOdometer : public engine::Component {
public:
    double distance = 0.0;  // metres, in the ground plane
    float topSpeed = 0.0f;  // km/h
    double seconds = 0.0;   // game time ridden
    float lowest = 0.0f;    // lowest height seen, metres

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Vec3 last_{0.0f};
};
