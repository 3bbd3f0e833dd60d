// The rider's pose: hands on the grips and feet on the pegs whatever the tuck, a lower and
// further forward head when tucked, the hips off into a corner; and on a racer, the pose made
// in the animator's IK pass from where the pinning put the goals, tucking with the speed.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "race/Statistics.h"
#include "scenes/BikeMotion.h"
#include "scenes/KitVehicles.h"
#include "scenes/RacerDetail.h"
#include "scenes/RacerLooks.h"
#include "scenes/RiderPose.h"

using namespace engine;
using scenes::RiderGoals;
using scenes::RiderJoints;

namespace {

constexpr float kReach = 0.01f;  // metres

TEST(RiderModel, HandsAndFeetReachTheirGoalsAndTheTuckBringsTheHeadDown) {
    auto mesh = scenes::MakeRiderMesh();
    const MeshData rest = *scenes::RiderMesh();
    RiderJoints upright{}, tucked{};
    for (float tuck : {0.0f, 0.5f, 1.0f}) {
        RiderGoals g;
        g.tuck = tuck;
        const RiderJoints j = scenes::PoseRider(g, *mesh);
        EXPECT_LT(glm::distance(j.leftHand, g.leftGrip), kReach) << tuck;
        EXPECT_LT(glm::distance(j.rightHand, g.rightGrip), kReach) << tuck;
        // The ankles sit just above and behind the pegs.
        EXPECT_LT(glm::distance(j.leftAnkle, g.leftPeg + Vec3(0, 0.06f, -0.03f)), kReach);
        EXPECT_LT(glm::distance(j.rightAnkle, g.rightPeg + Vec3(0, 0.06f, -0.03f)), kReach);
        // Elbows out and knees forward of the line they bend across.
        EXPECT_LT(j.leftElbow.x, j.leftHand.x);
        EXPECT_GT(j.rightElbow.x, j.rightHand.x);
        EXPECT_GT(j.leftKnee.z, j.leftAnkle.z);
        if (tuck == 0.0f) upright = j;
        if (tuck == 1.0f) tucked = j;
    }
    EXPECT_LT(tucked.head.y, upright.head.y - 0.1f);
    EXPECT_GT(tucked.head.z, upright.head.z + 0.05f);
    // Same layout as the shared rest pose: only the vertices move.
    EXPECT_EQ(mesh->indices, rest.indices);
    EXPECT_EQ(mesh->vertices.size(), rest.vertices.size());
    EXPECT_TRUE(mesh->valid());
}

TEST(RiderModel, HipsHangOffIntoTheCornerAndAGripOutOfReachIsReachedForStraight) {
    auto mesh = scenes::MakeRiderMesh();
    RiderGoals g;
    const float middle = scenes::PoseRider(g, *mesh).hips.x;
    g.hangOff = 1.0f;
    EXPECT_GT(scenes::PoseRider(g, *mesh).hips.x, middle + 0.03f);
    g.hangOff = -1.0f;
    EXPECT_LT(scenes::PoseRider(g, *mesh).hips.x, middle - 0.03f);

    g = RiderGoals{};
    g.rightGrip = Vec3(3.0f, 1.0f, 2.0f);  // far away: the arm points at it, at full length
    const RiderJoints j = scenes::PoseRider(g, *mesh);
    const Vec3 towards = glm::normalize(g.rightGrip - j.rightElbow);
    EXPECT_GT(glm::dot(glm::normalize(j.rightHand - j.rightElbow), towards), 0.99f);
    for (const auto& v : mesh->vertices) ASSERT_TRUE(std::isfinite(v.position.x));
}

class RiderPoseOnARacer : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = &engine_.CreateEmptyScene("Race");
        racer_ = &scene_->CreateObject("Racer");
        racer_->AddComponent<Kestrix::Statistics>();
        scenes::AddRacerLook(*racer_);
        rider_ = racer_->Find("Body/Rider");
        ASSERT_TRUE(rider_);
        pose_ = rider_->GetComponent<scenes::RiderPose>();
        ASSERT_TRUE(pose_);
    }
    void TearDown() override { Animator::SetIKPasses(true); }
    // Rides straight ahead at `speed` m/s for `seconds`.
    void Ride(float speed, float seconds) {
        const float dt = 1.0f / 60;
        for (int k = 0; k < int(seconds * 60); ++k) {
            racer_->transform().setPosition(racer_->transform().position() +
                                            racer_->transform().forward() * (speed * dt));
            engine_.Tick(dt);
        }
    }
    Engine engine_;
    Scene* scene_ = nullptr;
    SceneObject *racer_ = nullptr, *rider_ = nullptr;
    scenes::RiderPose* pose_ = nullptr;
};

TEST_F(RiderPoseOnARacer, TheHandsHoldTheGripsWhereverTheBikeGoesAndItTucksAtSpeed) {
    racer_->transform().setEulerAngles(Vec3(0, 70, 0));
    racer_->Find("Body")->transform().setLocalEulerAngles(Vec3(0, 0, -25));  // leaning right
    // Bars set narrower and lower than the rider's own default: the hands follow the pinning.
    racer_->Find("Body/Handlebar/LeftGrip")->transform().setLocalPosition(Vec3(-0.24f, -0.05f, 0));
    Ride(0.0f, 0.2f);
    ASSERT_TRUE(pose_->posedMesh());
    EXPECT_NE(rider_->GetComponent<MeshFilter>()->mesh.data, scenes::RiderMesh());
    EXPECT_EQ(rider_->GetComponent<MeshFilter>()->mesh.data.get(), pose_->posedMesh());
    const Transform& t = rider_->transform();
    for (const auto& [hand, grip] :
         {std::pair{pose_->joints().leftHand, "Body/Handlebar/LeftGrip"},
          std::pair{pose_->joints().rightHand, "Body/Handlebar/RightGrip"}})
        EXPECT_LT(glm::distance(t.TransformPoint(hand), racer_->Find(grip)->transform().position()),
                  kReach)
            << grip;
    EXPECT_LT(pose_->tuck(), 0.05f);
    EXPECT_GT(pose_->hangOff(), 0.2f) << "the hips go to the low side";

    const uint32_t revision = pose_->posedMesh()->revision;
    Ride(35.0f, 2.0f);  // 126 km/h
    EXPECT_GT(pose_->tuck(), 0.8f);
    EXPECT_GT(pose_->posedMesh()->revision, revision) << "posed again every frame";
    Ride(8.0f, 3.0f);  // slowed to 29 km/h: sitting up
    EXPECT_LT(pose_->tuck(), 0.1f);
}

TEST_F(RiderPoseOnARacer, ARunThatDrawsNothingKeepsTheSharedRestPose) {
    Animator::SetIKPasses(false);
    Ride(35.0f, 0.5f);
    EXPECT_EQ(pose_->posedMesh(), nullptr);
    EXPECT_EQ(rider_->GetComponent<MeshFilter>()->mesh.data, scenes::RiderMesh());
}

TEST_F(RiderPoseOnARacer, AFarRacerIsDrawnPlainerAndComesBackInFullAsItNears) {
    SceneObject& view = scene_->CreateObject("View");
    view.AddComponent<Camera>();
    auto* body = racer_->Find("Body")->GetComponent<MeshFilter>();
    auto* wheel = racer_->Find("Body/FrontWheel")->GetComponent<Renderer>();
    struct Step {
        float distance;
        bool far;
    };
    // Out past 30 m, in to 28 (still far: the gap), then within 26 m.
    for (Step s : {Step{10, false}, Step{35, true}, Step{28, true}, Step{20, false}}) {
        view.transform().setPosition(racer_->transform().position() + Vec3(0, 2, -s.distance));
        Ride(0.0f, 0.05f);
        EXPECT_EQ(racer_->GetComponent<scenes::RacerDetail>()->far(), s.far) << s.distance;
        EXPECT_EQ(body->mesh.data, s.far ? scenes::BikeFarMesh() : scenes::BikeMesh(false));
        EXPECT_EQ(wheel->enabled(), !s.far);
        const MeshData* rider = rider_->GetComponent<MeshFilter>()->mesh.data.get();
        EXPECT_EQ(rider, pose_->posedMesh());
        EXPECT_EQ(rider->vertices.size(),
                  (s.far ? scenes::RiderFarMesh() : scenes::RiderMesh())->vertices.size());
        // Either figure holds the bars.
        EXPECT_LT(glm::distance(rider_->transform().TransformPoint(pose_->joints().rightHand),
                                racer_->Find("Body/Handlebar/RightGrip")->transform().position()),
                  kReach);
    }
    EXPECT_LT(scenes::BikeFarMesh()->triangleCount() + scenes::RiderFarMesh()->triangleCount(),
              (scenes::BikeMesh()->triangleCount() + scenes::RiderMesh()->triangleCount()) / 2);
}

TEST(KitCarLooks, ACarHasLampsOfItsOwnAndItsTailGlowsUnderBraking) {
    Engine engine;
    Scene& s = engine.CreateEmptyScene("Race");
    const scenes::KitVehicleInfo* brasca = scenes::FindKitVehicle("Brasca");
    ASSERT_TRUE(brasca);
    SceneObject& car = s.CreateObject("Brasca");
    scenes::KitVehicleTemplate(*brasca, false).build(car);
    SceneObject* tail = car.Find("Body/TailLight");
    ASSERT_TRUE(tail && car.Find("Body/HeadLight"));
    auto* lamp = tail->GetComponent<Renderer>();
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->sharedMaterials()[0]->color, scenes::kTailDim);
    auto* motion = car.GetComponent<scenes::BikeMotion>();
    ASSERT_TRUE(motion);
    const float dt = 1.0f / 60;
    for (int k = 0; k < 30; ++k) {
        car.transform().setPosition(car.transform().position() + Vec3(0, 0, 25.0f * dt));
        engine.Tick(dt);
    }
    EXPECT_EQ(motion->brakeGlow(), 0.0f);
    engine.Tick(dt);  // stopped dead
    EXPECT_GT(motion->brakeGlow(), 0.5f);
    EXPECT_GT(tail->GetComponent<Renderer>()->sharedMaterials()[0]->color.r, scenes::kTailDim.r);
}

}  // namespace

namespace {

// What one racer costs the software renderer in triangles (drawn twice: the view and the
// sun's shadow map), held to the budget docs/rendering.md gives.
TEST(RacerModels, ABikeWithItsRiderAndEachCarStayWithinTheTriangleBudget) {
    constexpr size_t kBudget = 3000;
    const size_t bike =
        scenes::BikeMesh(false)->triangleCount() + 2 * scenes::BikeWheelMesh()->triangleCount() +
        scenes::BikeLampMesh(true)->triangleCount() + scenes::BikeLampMesh(false)->triangleCount();
    const size_t rider = scenes::RiderMesh()->triangleCount();
    std::printf("bike %zu (wheel %zu), rider %zu, together %zu triangles; far %zu + %zu\n", bike,
                scenes::BikeWheelMesh()->triangleCount(), rider, bike + rider,
                scenes::BikeFarMesh()->triangleCount(), scenes::RiderFarMesh()->triangleCount());
    EXPECT_LE(bike + rider, kBudget);
    // The menus' whole bike is the racer's with its lamps built in.
    EXPECT_LE(scenes::BikeMesh()->triangleCount(), bike);
    // A kit car: body, four wheels and its lamps, held to the same budget.
    for (const char* name : {"Brasca", "Ostrel"}) {
        const scenes::CarShape shape = scenes::KitCarShape(name);
        const size_t car = scenes::CarBodyMesh(shape)->triangleCount() +
                           4 * scenes::CarWheelMesh(shape.wheelRadius, 0.24f)->triangleCount() +
                           scenes::CarLampMesh(shape, true)->triangleCount() +
                           scenes::CarLampMesh(shape, false)->triangleCount();
        std::printf("%s: %zu triangles\n", name, car);
        EXPECT_LE(car, kBudget) << name;
    }
}

}  // namespace
