// Wrong-way detection and the respawn watch for flipped and wrong-way racers.
#include "platform/physics/Layers.h"
#include "race/progress/ProgressScene.h"

using namespace progresstest;

namespace {

class WrongWayTest : public ProgressTest {
protected:
    // A racer that drove to s = 100 and has stood there long enough to read as at rest.
    Racer& SettledRacer() {
        Racer& r = AddRacer("Rider", true, -30.0f);
        Go();
        DriveTo(r, 100.0f, 30.0f);
        Seconds(5.0f);
        return r;
    }
    // Seconds of driving until goingWrongway first reads true; -1 when it never does.
    float SecondsUntilWrongWay(Racer& r, float speed, float heading, float limit) {
        for (int frame = 1; frame <= int(limit / kFrame); ++frame) {
            Drive(r, speed, heading);
            engine.Tick(kFrame);
            if (r.stats().goingWrongway) return float(frame) * kFrame;
        }
        return -1.0f;
    }
};

TEST_F(WrongWayTest, AgainstThePathAtSpeedForASecondIsWrongWay) {
    struct Case {
        const char* what;
        float speed, heading;
        bool wrongWay;
    };
    const Case cases[] = {
        {"backwards at speed", -20.0f, 180.0f, true},
        {"backwards below 5 units per second", -3.0f, 180.0f, false},
        {"along the path at speed", 20.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        Racer& r = SettledRacer();
        const float t = SecondsUntilWrongWay(r, c.speed, c.heading, 4.0f);
        if (c.wrongWay) {
            // The smoothed speed needs about 0.3 s to pass 5, then one full second against the
            // path.
            EXPECT_GT(t, 1.2f);
            EXPECT_LT(t, 1.5f);
        } else {
            EXPECT_EQ(t, -1.0f);
            EXPECT_EQ(r.stats().wrongwayTimer, 0.0f);
        }
        racers.clear();
    }
}

TEST_F(WrongWayTest, TurningBackOntoThePathClearsWrongWay) {
    Load();
    Racer& r = SettledRacer();
    ASSERT_GT(SecondsUntilWrongWay(r, -20.0f, 180.0f, 3.0f), 0.0f);
    Frames(2, [&] { Drive(r, 20.0f); });
    EXPECT_FALSE(r.stats().goingWrongway);
    EXPECT_EQ(r.stats().wrongwayTimer, 0.0f);
}

TEST_F(WrongWayTest, WrongWayRespawnsOnlyWhenTheRaceForcesIt) {
    for (bool force : {true, false}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        TrackOptions o;
        o.configure = [force](RaceManager& rm) { rm.settings.forceWrongwayRespawn = force; };
        Load(o);
        Racer& r = SettledRacer();
        SceneObject* node = r.stats().lastPassedNode.get();
        ASSERT_NE(node, nullptr);
        float respawnedAt = -1.0f;
        for (int frame = 1; frame <= int(9.0f / kFrame); ++frame) {
            Drive(r, -20.0f, 180.0f);
            engine.Tick(kFrame);
            if (r.obj->transform().position().y > 0.05f) {  // driving keeps it at y = 0
                respawnedAt = float(frame) * kFrame;
                break;
            }
        }
        if (force) {
            // About 1.3 s to count as wrong way, then 5 s more.
            EXPECT_NEAR(respawnedAt, 6.3f, 0.2f);
            const Vec3 expected = node->transform().position() + Vec3(0, 0.1f, 0);
            EXPECT_LT(glm::distance(r.obj->transform().position(), expected), 1e-3f);
            EXPECT_EQ(r.stats().reviveTimer, 0.0f);
        } else {
            EXPECT_EQ(respawnedAt, -1.0f);
        }
        racers.clear();
    }
}

class FlipTest : public ProgressTest {
protected:
    // A racer that drove part of a lap and then came to rest with the given roll.
    Racer& RestingRacer(float roll) {
        Racer& r = AddRacer("Rider", true, -30.0f);
        Go();
        DriveTo(r, 120.0f, 30.0f);
        Seconds(1.5f);  // coast to a stop as far as the tracker's speed is concerned
        r.obj->transform().setRotation(r.obj->transform().rotation() *
                                       math::Euler(0.0f, 0.0f, roll));
        return r;
    }
};

TEST_F(FlipTest, RollBetween80And280DegreesCountsAsFlipped) {
    const std::pair<float, bool> cases[] = {{0.0f, false},  {79.0f, false}, {81.0f, true},
                                            {180.0f, true}, {279.0f, true}, {281.0f, false}};
    for (const auto& [roll, flipped] : cases) {
        SCOPED_TRACE(roll);
        Load();
        Racer& r = RestingRacer(roll);
        Seconds(1.0f);
        if (flipped) EXPECT_NEAR(r.stats().reviveTimer, 1.0f, 0.05f);
        else EXPECT_EQ(r.stats().reviveTimer, 0.0f);
        racers.clear();
    }
}

TEST_F(FlipTest, AFlippedRacerIsPutBackUprightAtItsLastPassedNodeAfterFiveSeconds) {
    Load();
    Racer& r = RestingRacer(180.0f);
    const Vec3 restingAt = r.obj->transform().position();
    SceneObject* node = r.stats().lastPassedNode.get();
    ASSERT_NE(node, nullptr);
    // The node before the one most recently reached: behind the look-ahead point's node.
    const auto& path = r.stats().path;
    const size_t next = size_t(r.stats().currentNodeNumber);
    const size_t mostRecent = (next + path.size() - 1) % path.size();
    EXPECT_EQ(node, path[(mostRecent + path.size() - 1) % path.size()].get());

    Seconds(4.9f);
    EXPECT_EQ(r.obj->transform().position(), restingAt);
    Seconds(0.2f);
    EXPECT_LT(glm::distance(r.obj->transform().position(),
                            node->transform().position() + Vec3(0, 0.1f, 0)),
              1e-3f);
    const Vec3 euler = r.obj->transform().eulerAngles();
    EXPECT_NEAR(euler.y, node->transform().eulerAngles().y, 0.1f);
    EXPECT_TRUE(euler.z < 0.1f || euler.z > 359.9f) << "still rolled: " << euler.z;

    // Its parts pass through other racers for 3 seconds; the root keeps its own layer.
    const int ignore = LayerMask::NameToLayer("IgnoreCollision");
    SceneObject* wheel = r.obj->Find("Body/Wheel");
    EXPECT_EQ(wheel->layer(), ignore);
    EXPECT_EQ(r.obj->layer(), LayerMask::NameToLayer("Default"));
    Seconds(3.0f);
    EXPECT_EQ(wheel->layer(), LayerMask::NameToLayer("Default"));
    EXPECT_EQ(r.stats().reviveTimer, 0.0f);
}

}  // namespace
