// The camera's conversion from the world's axes (y up, +z forward, +x right) to the screen,
// and which camera is the main one.
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

const Vec2 kScreen(1280, 720);

struct ScreenCase {
    const char* what;
    Vec3 cameraEuler;
    Vec3 world;
    int column;  // -1 left half, 0 centre, +1 right half
    int row;     // -1 lower half, 0 centre, +1 upper half
    bool inFront;
};

class CameraProjection : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraProjection, WorldPointsLandWhereTheWorldsAxesSay) {
    const ScreenCase& c = GetParam();
    Engine engine;
    SceneObject& obj = engine.CreateEmptyScene("T").CreateObject("Cam");
    obj.transform().setPosition(Vec3(10, 1, -4));
    obj.transform().setEulerAngles(c.cameraEuler);
    Camera& cam = obj.AddComponent<Camera>();
    const Vec3 p = cam.WorldToScreenPoint(Vec3(10, 1, -4) + c.world, kScreen);
    EXPECT_EQ(p.z > 0.0f, c.inFront) << c.what;
    if (!c.inFront) return;
    auto side = [](float v, float mid) {
        return std::abs(v - mid) < 1.0f ? 0 : (v > mid ? 1 : -1);
    };
    EXPECT_EQ(side(p.x, kScreen.x / 2), c.column) << c.what << " x=" << p.x;
    EXPECT_EQ(side(p.y, kScreen.y / 2), c.row) << c.what << " y=" << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraProjection,
    ::testing::Values(ScreenCase{"ahead", Vec3(0), Vec3(0, 0, 10), 0, 0, true},
                      ScreenCase{"right", Vec3(0), Vec3(3, 0, 10), 1, 0, true},
                      ScreenCase{"above", Vec3(0), Vec3(0, 3, 10), 0, 1, true},
                      ScreenCase{"behind", Vec3(0), Vec3(0, 0, -10), 0, 0, false},
                      // Yaw 90 turns +z towards +x: the camera now looks along +x.
                      ScreenCase{"yawed ahead", Vec3(0, 90, 0), Vec3(10, 0, 0), 0, 0, true},
                      ScreenCase{"yawed right", Vec3(0, 90, 0), Vec3(10, 0, -3), 1, 0, true},
                      // Pitch 30 looks down: a point on the camera's level shows above centre.
                      ScreenCase{"pitched down", Vec3(30, 0, 0), Vec3(0, 0, 10), 0, 1, true}),
    [](const ::testing::TestParamInfo<ScreenCase>& p) {
        std::string n = p.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(Camera, DistanceInFrontIsMetresAlongTheView) {
    Engine engine;
    Camera& cam = engine.CreateEmptyScene("T").CreateObject("Cam").AddComponent<Camera>();
    EXPECT_NEAR(cam.WorldToScreenPoint(Vec3(0, 0, 25), kScreen).z, 25.0f, 1e-3f);
    // Points on the edge of the vertical field of view land on the screen's top edge.
    const float half = glm::radians(cam.fieldOfView * 0.5f);
    EXPECT_NEAR(cam.WorldToScreenPoint(Vec3(0, std::tan(half) * 10.0f, 10), kScreen).y, kScreen.y,
                0.5f);
}

TEST(Camera, MainIsTheLiveCameraWithTheHighestDepth) {
    Engine engine;
    Scene& s = engine.CreateEmptyScene("T");
    Camera& low = s.CreateObject("Low").AddComponent<Camera>();
    Camera& high = s.CreateObject("High").AddComponent<Camera>();
    high.depth = 5;
    Camera& off = s.CreateObject("Off").AddComponent<Camera>();
    off.depth = 10;
    off.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &high);
    high.setEnabled(false);
    EXPECT_EQ(Camera::main(), &low);
    low.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    off.gameObject().SetActive(true);
    EXPECT_EQ(Camera::MainOf(engine), &off);
}

}  // namespace
