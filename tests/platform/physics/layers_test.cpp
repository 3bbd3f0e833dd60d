// The layer table, and bodies on "IgnoreCollision" passing through other bodies but not the
// track.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST(LayerTable, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Track"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreCollision"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("ignorecollision"), -1) << "names are exact";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(2), "IgnoreCollision");
    EXPECT_EQ(LayerMask::LayerToName(99), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "IgnoreCollision"), 0b101u);
    EXPECT_EQ(LayerMask::GetMask(std::string("Track")), 0b10u);
    LogCapture cap;
    EXPECT_EQ(LayerMask::GetMask("Default", "NoSuchLayer"), 0b1u);
    EXPECT_TRUE(
        cap.Contains("PHYSICS: no layer is named 'NoSuchLayer'; it adds nothing to the mask"));
}

struct DropCase {
    const char* name;
    int layer;          // of the dropped racer
    bool landsOnRacer;  // else it goes through to the track
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class IgnoreCollisionTest : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(IgnoreCollisionTest, DroppedRacerRestsOnTheTrackOrOnTheOtherRacer) {
    FlatTrack(0.0f);
    auto& below = BodyBox("Below", Vec3(0, 0.5f, 0), Vec3(2, 1, 2), 1.0f, LayerMask::kDefault);
    // The racer's parts are children, so its layer is theirs (the race code moves the parts).
    SceneObject& racer = scene->CreateObject("Racer");
    racer.transform().setPosition(Vec3(0, 4, 0));
    auto& rb = racer.AddComponent<RigidBody>();
    SceneObject& part = racer.CreateChild("Body");
    part.setLayer(GetParam().layer);
    part.AddComponent<BoxCollider>().size = Vec3(1);
    Step(150);
    const float y = rb.transform().position().y;
    if (GetParam().landsOnRacer) EXPECT_NEAR(y, 1.5f, 0.05f);
    else EXPECT_NEAR(y, 0.5f, 0.05f);
    EXPECT_NEAR(below.transform().position().y, 0.5f, 0.05f)
        << "the racer below stays on the track";
    EXPECT_NEAR(below.transform().position().x, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Layers, IgnoreCollisionTest,
                         ::testing::Values(DropCase{"Default", LayerMask::kDefault, true},
                                           DropCase{"IgnoreCollision", LayerMask::kIgnoreCollision,
                                                    false},
                                           DropCase{"NumberedLayer", 5, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PhysicsTest, SwitchingLayersAtRunTimeTakesEffectOnTheNextStep) {
    FlatTrack(0.0f);
    // Two parked racers in a row; a third drives through the first as a ghost, then turns
    // solid again before reaching the second.
    auto& first = BodyBox("First", Vec3(0, 0.5f, 4), Vec3(1), 1.0f);
    auto& second = BodyBox("Second", Vec3(0, 0.5f, 12), Vec3(1), 1.0f);
    auto& ghost = BodyBox("Ghost", Vec3(0, 0.5f, 0), Vec3(1), 1.0f);
    ghost.gameObject().AddComponent<EventLog>(&events, "ghost");
    ghost.constraints = kFreezeRotation;
    for (auto* rb : {&first, &second, &ghost}) {
        auto& m = rb->gameObject().GetComponent<BoxCollider>()->material;
        m.friction = 0.0f;
        m.frictionCombine =
            MaterialCombine::Minimum;  // sliding on ice, so nothing but racers stops it
    }
    Step(5);
    events.clear();
    ghost.gameObject().setLayer(LayerMask::kIgnoreCollision);
    ghost.setVelocity(Vec3(0, 0, 5));
    bool solidAgain = false;
    for (int i = 0; i < 200; ++i) {
        if (!solidAgain && ghost.transform().position().z > 6.0f) {
            ghost.gameObject().setLayer(LayerMask::kDefault);
            solidAgain = true;
        }
        Step();
    }
    EXPECT_NEAR(first.transform().position().z, 4.0f, 0.01f) << "the ghost went through";
    EXPECT_EQ(Count("ghost.hit:First"), 0u);
    EXPECT_EQ(Count("ghost.hit:Second"), 1u);
    EXPECT_GT(second.transform().position().z, 12.5f) << "the solid racer pushed the second one";
}

TEST_F(PhysicsTest, ABodyCarriedOnALayerIsNeitherStoppedNorPushedByItsStaticColliders) {
    // Each body slides at 5 m/s into a 45-degree ramp of the Track layer that stands across its
    // way, then a Default wall beyond; the first is carried on the Track layer, the second not.
    auto make = [&](const std::string& name, float x, uint32_t carried) {
        SceneObject& ramp =
            StaticBox(name + "Ramp", Vec3(x, 0, 6), Vec3(4, 1, 1), LayerMask::kTrack);
        ramp.transform().setRotation(math::Euler(45, 0, 0));
        StaticBox(name + "Wall", Vec3(x, 0, 14), Vec3(4, 4, 1), LayerMask::kDefault);
        RigidBody& rb = BodySphere(name, Vec3(x, 0, 0), 0.5f);
        rb.useGravity = false;
        rb.constraints = kFreezePositionY | kFreezeRotation;
        rb.carriedOnLayers = carried;
        rb.gameObject().AddComponent<EventLog>(&events, name);
        rb.setVelocity(Vec3(0, 0, 5));
        return &rb;
    };
    RigidBody* carried = make("Carried", -10.0f, 1u << LayerMask::kTrack);
    RigidBody* pushed = make("Pushed", 10.0f, 0u);
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_EQ(Count("Carried.hit:CarriedRamp"), 0u);
    EXPECT_EQ(Count("Carried.hit:CarriedWall"), 1u) << "walls on other layers still stop it";
    EXPECT_LT(carried->transform().position().z, 13.5f);
    EXPECT_GT(carried->transform().position().z, 12.0f) << "through the ramp, up to the wall";
    EXPECT_EQ(Count("Pushed.hit:PushedRamp"), 1u);
    EXPECT_LT(pushed->transform().position().z, 6.0f) << "the ramp stopped it";
    // Carried no more: the ramp is solid again from the next step.
    carried->carriedOnLayers = 0;
    carried->transform().setPosition(Vec3(-10.0f, 0, 0));
    carried->setVelocity(Vec3(0, 0, 5));
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(Count("Carried.hit:CarriedRamp"), 1u);
    EXPECT_LT(carried->transform().position().z, 6.0f);
}

TEST_F(PhysicsTest, RefreshLayerAppliesTheNewFilterAtOnce) {
    // Two bodies overlapping while on IgnoreCollision; back on Default they push apart in the
    // very next step whether the change is noticed or refreshed by hand.
    auto& a = BodyBox("A", Vec3(0, 0, 0), Vec3(1), 1.0f, LayerMask::kIgnoreCollision);
    auto& b = BodyBox("B", Vec3(0.5f, 0, 0), Vec3(1), 1.0f, LayerMask::kIgnoreCollision);
    a.useGravity = b.useGravity = false;
    Step(3);
    EXPECT_NEAR(b.transform().position().x, 0.5f, 1e-5f) << "no push while ignoring each other";
    a.gameObject().setLayer(LayerMask::kDefault);
    b.gameObject().setLayer(LayerMask::kDefault);
    a.RefreshLayer();
    Step();
    EXPECT_GT(b.transform().position().x, 0.5f);
    EXPECT_LT(a.transform().position().x, 0.0f);
}

TEST_F(PhysicsTest, LayerOutsideTheTableCountsAsDefaultWithAWarning) {
    LogCapture cap;
    FlatTrack(0.0f);
    auto& rb = BodyBox("Odd", Vec3(0, 2, 0), Vec3(1), 1.0f, 40);
    Step(100);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(
        cap.Contains("PHYSICS: 'Odd' is on layer 40, outside 0-15; physics treats it as Default"));
}

}  // namespace
}  // namespace physics_test
