// Particles and skid marks follow what the racers do: exhaust always, dust off the road,
// skid marks under hard braking on it, and everything fades away again.
#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "race/Statistics.h"
#include "scenes/RaceEffects.h"

using namespace engine;
using scenes::RaceEffects;

namespace {

class RaceEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& s = engine.CreateEmptyScene("Race");
        SceneObject& scenery = s.CreateObject("Scenery");
        // A long straight road along +z (closed far away), 12 m wide; straight between
        // z = 100 and 250, where the racer rides.
        line = scenes::SampleCentreLine(
            {{0, 0, -50}, {0, 0, 100}, {0, 0, 250}, {0, 0, 500}, {400, 0, 500}, {400, 0, -50}});
        scenes::AddRaceEffects(scenery, line, scenes::TrackProfile{});
        fx = scenery.Find("Effects")->GetComponent<RaceEffects>();
        racer = &s.CreateObject("Racer");
        racer->AddComponent<Kestrix::Statistics>();
        racer->transform().setPosition(Vec3(0, 0, 120));
        engine.Tick(dt);
    }
    // Rides along +z at `speed` m/s for `frames` frames, `lateral` metres off the centre line.
    void Ride(float speed, int frames, float lateral = 0.0f) {
        for (int k = 0; k < frames; ++k) {
            Vec3 p = racer->transform().position();
            p.x = lateral;
            p.z += speed * dt;
            racer->transform().setPosition(p);
            engine.Tick(dt);
        }
    }

    const float dt = 1.0f / 60;
    Engine engine;
    scenes::CentreLine line;
    RaceEffects* fx = nullptr;
    SceneObject* racer = nullptr;
};

TEST_F(RaceEffectsTest, ExhaustAlwaysDustOnlyOffTheRoad) {
    ASSERT_TRUE(fx);
    Ride(2.0f, 60);  // pulling away: thick exhaust
    EXPECT_GT(fx->count(RaceEffects::Kind::Smoke), 5u);
    Ride(20.0f, 60);  // at speed it thins out but never stops
    EXPECT_GT(fx->count(RaceEffects::Kind::Smoke), 0u);
    EXPECT_EQ(fx->count(RaceEffects::Kind::Dust), 0u);
    EXPECT_EQ(fx->count(RaceEffects::Kind::Spark), 0u);
    EXPECT_GT(fx->particles->triangleCount(), 0u);  // drawn, one quad each

    Ride(20.0f, 30, 7.2f);  // on the grass verge
    EXPECT_GT(fx->count(RaceEffects::Kind::Dust), 10u);
    Ride(20.0f, 30, 7.9f);  // scraping the wall
    EXPECT_GT(fx->count(RaceEffects::Kind::Spark), 10u);

    // Standing still off the throttle, everything thrown up settles and fades.
    Ride(0.0f, 150, 0.0f);
    EXPECT_EQ(fx->count(RaceEffects::Kind::Dust), 0u);
    EXPECT_EQ(fx->count(RaceEffects::Kind::Spark), 0u);
    EXPECT_LE(fx->liveParticles(), fx->maxParticles);
}

TEST_F(RaceEffectsTest, HardBrakingOnTheRoadLeavesSkidMarksAndCruisingDoesNot) {
    Ride(25.0f, 60);
    EXPECT_EQ(fx->skidSegments(), 0u);
    // From 25 m/s down at 10 m/s^2.
    float speed = 25.0f;
    for (int k = 0; k < 90 && speed > 5.0f; ++k) {
        speed -= 10.0f * dt;
        Ride(speed, 1);
    }
    EXPECT_GT(fx->skidSegments(), 5u);
    EXPECT_GT(fx->skids->triangleCount(), 0u);
    // Marks stay on the road where they were laid (not culled with the particles).
    const size_t laid = fx->skidSegments();
    Ride(0.0f, 120);
    EXPECT_EQ(fx->skidSegments(), laid);
}

}  // namespace
