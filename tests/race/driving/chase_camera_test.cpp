// The chase camera follows the bike's heading closely, as a critically damped spring on yaw
// (a small lag in a turn, no overshoot after it), and no race camera ends inside a wall or the
// finish gantry.
#include <gtest/gtest.h>

#include <cmath>

#include "CareerRace.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

// Degrees between two directions, looked at from above.
float YawGap(Vec3 a, Vec3 b) {
    const float ya = std::atan2(a.x, a.z), yb = std::atan2(b.x, b.z);
    float d = glm::degrees(ya - yb);
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

TEST(ChaseCameraTest, ATurnIsFollowedCloselyAndSettlesWithoutOvershoot) {
    Engine engine;
    InstallPhysics(engine);
    Scene& s = engine.CreateEmptyScene("Turn");
    SceneObject& bike = s.CreateObject("Bike");
    SceneObject& camObj = s.CreateObject("Camera");
    auto& cam = camObj.AddComponent<ChaseCamera>();
    cam.target = Ref<SceneObject>(&bike);
    const float dt = 1.0f / 60.0f;
    engine.Tick(dt);
    EXPECT_NEAR(YawGap(camObj.transform().forward(), bike.transform().forward()), 0.0f, 0.01f);

    // A sweeping bend at 60 degrees a second for two seconds, riding forward at 25 m/s.
    float yaw = 0.0f, worst = 0.0f;
    for (int f = 0; f < 120; ++f) {
        yaw += 60.0f * dt;
        bike.transform().setEulerAngles(Vec3(0, yaw, 0));
        bike.transform().setPosition(bike.transform().position() +
                                     bike.transform().forward() * (25.0f * dt));
        engine.Tick(dt);
        const float gap = YawGap(bike.transform().forward(), camObj.transform().forward());
        EXPECT_GE(gap, -0.01f) << "the camera never turns ahead of the bike, frame " << f;
        worst = std::max(worst, gap);
    }
    // Steady lag of a critically damped spring: 2 x rate / stiffness.
    EXPECT_GT(worst, 5.0f) << "a spring, not a rigid mount";
    EXPECT_LT(worst, 2.0f * 60.0f / cam.yawStiffness + 1.0f);
    // Out of the bend: back behind the bike within half a second, and never past it.
    float settled = 999.0f;
    for (int f = 0; f < 30; ++f) {
        bike.transform().setPosition(bike.transform().position() +
                                     bike.transform().forward() * (25.0f * dt));
        engine.Tick(dt);
        const float gap = YawGap(bike.transform().forward(), camObj.transform().forward());
        EXPECT_GE(gap, -0.05f) << "overshoot at frame " << f;
        settled = std::fabs(gap);
    }
    EXPECT_LT(settled, 1.0f);

    // Put back facing the other way (a respawn): the camera is behind it at once.
    bike.transform().setEulerAngles(Vec3(0, yaw + 180.0f, 0));
    engine.Tick(dt);
    EXPECT_NEAR(YawGap(bike.transform().forward(), camObj.transform().forward()), 0.0f, 0.01f);
}

TEST(ChaseCameraTest, TheCameraStaysOutOfWallsAndScenery) {
    Engine engine;
    InstallPhysics(engine);
    Scene& s = engine.CreateEmptyScene("Walls");
    SceneObject& bike = s.CreateObject("Bike");
    auto& cam = s.CreateObject("Camera").AddComponent<ChaseCamera>();
    cam.distance = 6.0f;
    cam.height = 2.0f;
    cam.target = Ref<SceneObject>(&bike);
    engine.Tick(1.0f / 60);
    const Vec3 free = cam.transform().position();
    EXPECT_NEAR(free.z, -6.0f, 0.01f);

    struct Case {
        const char* what;
        int layer;
        bool trigger;
        bool blocks;
    };
    for (const Case c : {Case{"a track wall", LayerMask::kTrack, false, true},
                         Case{"the gantry (scenery)", LayerMask::kScenery, true, true},
                         Case{"a racer's trigger volume", LayerMask::kDefault, true, false}}) {
        SCOPED_TRACE(c.what);
        SceneObject& wall = s.CreateObject("Wall");
        wall.setLayer(c.layer);
        wall.transform().setPosition(Vec3(0, 1.5f, -4.0f));  // between bike and camera
        auto& box = wall.AddComponent<BoxCollider>();
        box.size = Vec3(10.0f, 6.0f, 0.5f);
        box.isTrigger = c.trigger;
        engine.Tick(1.0f / 60);
        const Vec3 p = cam.transform().position();
        if (c.blocks) {
            EXPECT_GT(p.z, -4.0f + 0.25f) << "in front of the wall, not in or behind it";
            EXPECT_LT(glm::distance(p, Vec3(0, 1, 0)), glm::distance(free, Vec3(0, 1, 0)));
        } else {
            EXPECT_NEAR(p.z, free.z, 0.01f);
        }
        engine.DestroyImmediate(&wall);
        engine.Tick(1.0f / 60);
    }
}

// In a real career race the bike's heading and the camera's stay close the whole way round.
TEST(ChaseCameraTest, InARealRaceTheBikeIsSeenFromBehind) {
    drivetest::CareerRace race(3, 7);
    ASSERT_TRUE(race.loaded());
    float worst = 0.0f, sum = 0.0f;
    int samples = 0;
    for (int f = 0; f < 60 * 60 && !race.Over(); ++f) {
        race.Frame();
        SceneObject* player = race.engine().FindWithTag("Player");
        auto* chase = race.engine().activeScene()->FindObjectOfType<ChaseCamera>(true);
        auto* bike = player ? player->GetComponent<BikePhysicsController>() : nullptr;
        if (!chase || !bike || bike->currentSpeed < 30.0f) continue;
        const float gap =
            std::fabs(YawGap(player->transform().forward(), chase->transform().forward()));
        worst = std::max(worst, gap);
        sum += gap;
        ++samples;
    }
    ASSERT_GT(samples, 600);
    EXPECT_LT(worst, 12.0f) << "mean " << sum / float(samples);  // measured: 5.9
    EXPECT_LT(sum / float(samples), 4.0f);                       // measured: 2.3
}

}  // namespace
