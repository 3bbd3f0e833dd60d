// A car's drawn wheels spin with the distance rolled and the front ones turn with the steering.
#include <gtest/gtest.h>

#include "kit/VehicleController.h"
#include "kit/VehicleWheels.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

namespace {

using namespace engine;

// Runs one car with a front and a rear wheel through half a second of frames at a set speed and
// steering input, then reads back the spin angle and the direction of each wheel's local axle.
TEST(VehicleWheels, SpinWithTheRollAndSteerAtTheFront) {
    Engine eng;
    Scene& scene = eng.CreateEmptyScene("Wheels");
    SceneObject& car = scene.CreateObject("Car");
    auto& controller = car.AddComponent<Kestrix::Car_Controller>();
    SceneObject& front = car.CreateChild("Front");
    SceneObject& rear = car.CreateChild("Rear");
    auto& wheels = car.AddComponent<Kestrix::VehicleWheels>();
    wheels.radius = 0.5f;
    wheels.wheels = {{Ref<SceneObject>(&front), true}, {Ref<SceneObject>(&rear), false}};
    controller.speedUnit = Kestrix::SpeedUnit::KPH;
    controller.currentSpeed =
        3.6f * 0.5f * glm::radians(90.0f);  // km/h for a quarter turn a second
    controller.steerInput = 1.0f;
    // 30 frames of 1/60 s make 0.5 s, so 90 degrees a second gives the 45 expected below.
    for (int k = 0; k < 30; ++k) eng.Tick(1.0f / 60.0f);
    EXPECT_NEAR(wheels.spinAngle, 45.0f, 1.0f);
    const Vec3 rearAxle = rear.transform().localRotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(rearAxle.x, 1.0f, 1e-4f)
        << "the rear wheel spins about its axle and does not steer";
    // A yaw of a degrees turns (1, 0, 0) into (cos a, 0, -sin a), so atan2(-z, x) gives the
    // steering angle back whatever the spin.
    const Vec3 frontAxle = front.transform().localRotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-frontAxle.z, frontAxle.x)), wheels.maxSteerAngle, 0.5f);
}

}  // namespace
