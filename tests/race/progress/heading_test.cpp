// The wrong-way and flip checks read single Euler angles; each must be the very value the full
// conversion gives, or racers near the thresholds would be judged differently.
#include "race/Heading.h"

#include <gtest/gtest.h>

#include "platform/runtime/SceneObject.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using engine::Quat;

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(HeadingTest, SingleAnglesMatchTheFullConversionToTheBit) {
    std::vector<Quat> rotations = {
        Quat(1, 0, 0, 0),
        Quat(2, 0, 0, 0),                           // not of unit length
        Quat(0, 0, 0, 0),                           // no rotation at all: both read NaN
        engine::math::Euler(90.0f, 30.0f, 10.0f),   // pitched straight up: gimbal lock
        engine::math::Euler(-90.0f, 200.0f, 0.0f),  // straight down
        engine::math::Euler(89.99f, 45.0f, 5.0f),   // at the edge of the lock test
        engine::math::Euler(0.0f, 180.0f, 180.0f),  // upside down, facing back
    };
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> deg(-360.0f, 360.0f);
    for (int k = 0; k < 2000; ++k) {
        rotations.emplace_back(unit(rng), unit(rng), unit(rng), unit(rng));
        rotations.push_back(engine::math::Euler(deg(rng), deg(rng), deg(rng)));
        // Near the lock, where the branch is decided.
        rotations.push_back(engine::math::Euler(89.9f + 0.2f * unit(rng), deg(rng), deg(rng)));
    }
    for (const Quat& q : rotations) {
        const engine::Vec3 full = engine::math::EulerAngles(q);
        EXPECT_TRUE(Same(Kestrix::EulerY(q), full.y))
            << q.w << " " << q.x << " " << q.y << " " << q.z;
        EXPECT_TRUE(Same(Kestrix::EulerZ(q), full.z))
            << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

// The quick tests that let the checks skip the angles must never skip a case the angles would
// decide the other way: no rotation they pass over reads a heading difference of 120..230
// degrees, or a roll of 80..280.
TEST(HeadingTest, TheQuickTestsOnlyPassOverRotationsTheAnglesWouldPassOverToo) {
    std::vector<Quat> rotations = {Quat(1, 0, 0, 0),
                                   Quat(2, 0, 0, 0),
                                   Quat(0, 0, 0, 0),
                                   Quat(std::nanf(""), 0, 0, 0),
                                   engine::math::Euler(90.0f, 30.0f, 10.0f),
                                   engine::math::Euler(-90.0f, 200.0f, 0.0f),
                                   engine::math::Euler(0.0f, 180.0f, 180.0f)};
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> deg(-360.0f, 360.0f), near(-3.0f, 3.0f);
    for (int k = 0; k < 3000; ++k) {
        rotations.emplace_back(unit(rng), unit(rng), unit(rng), unit(rng));
        rotations.push_back(engine::math::Euler(deg(rng), deg(rng), deg(rng)));
        // Round the thresholds: headings a right angle apart, rolls of 45 and 80 degrees.
        rotations.push_back(engine::math::Euler(near(rng), 90.0f + near(rng), 45.0f + near(rng)));
        rotations.push_back(engine::math::Euler(near(rng), 0.0f, 80.0f + near(rng)));
        rotations.push_back(engine::math::Euler(89.9f + 0.2f * unit(rng), deg(rng), deg(rng)));
    }
    int opposed = 0, passed = 0, rolled = 0, upright = 0;
    const Quat ahead = engine::math::Euler(0.0f, 0.0f, 0.0f);
    for (size_t k = 0; k < rotations.size(); ++k) {
        const Quat& q = rotations[k];
        const Quat& other = k % 3 == 0 ? ahead : rotations[(k * 7919) % rotations.size()];
        const float d = std::abs(Kestrix::EulerY(q) - Kestrix::EulerY(other));
        const bool opposite = d >= 120.0f && d <= 230.0f;
        opposed += opposite;
        if (!Kestrix::HeadingsMayOppose(q, other)) {
            ++passed;
            EXPECT_FALSE(opposite) << q.w << " " << q.x << " " << q.y << " " << q.z;
        }
        const float roll = Kestrix::EulerZ(q);
        const bool over = roll > 80.0f && roll < 280.0f;
        rolled += over;
        if (!Kestrix::MayRollOver(q)) {
            ++upright;
            EXPECT_FALSE(over) << q.w << " " << q.x << " " << q.y << " " << q.z;
        }
    }
    // Both sides of each test are met often enough to mean something.
    EXPECT_GT(opposed, 1000);
    EXPECT_GT(passed, 3000);
    EXPECT_GT(rolled, 1000);
    EXPECT_GT(upright, 3000);
    EXPECT_TRUE(Kestrix::HeadingsMayOppose(Quat(std::nanf(""), 0, 0, 0), ahead));
    EXPECT_TRUE(Kestrix::MayRollOver(Quat(std::nanf(""), 0, 0, 0)));
}

}  // namespace

// The node check's quick answer must be the full measure's: points round the reach, on and off
// the quick path (a parent, a scale, a rotation not of unit length), every way round.
TEST(HeadingTest, TheReachCheckAnswersAsTheFullMeasureDoes) {
    engine::SceneObject parent("Parent");
    parent.transform().setPosition(engine::Vec3(5.0f, 1.0f, -3.0f));
    std::mt19937 rng(37);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), near(-0.004f, 0.004f);
    int inside = 0, outside = 0;
    for (int k = 0; k < 4000; ++k) {
        engine::SceneObject lone("Point");
        engine::SceneObject& point = k % 7 == 3 ? parent.CreateChild("Point") : lone;
        const engine::Vec3 at(300.0f * unit(rng), 20.0f * unit(rng), 300.0f * unit(rng));
        point.transform().setPosition(at);
        point.transform().setRotation(engine::math::LookRotation(
            engine::Vec3(unit(rng), 0.2f * unit(rng), unit(rng)), engine::math::Up));
        if (k % 7 == 1) point.transform().setLocalScale(engine::Vec3(1.0f, 1.5f, 1.0f));
        if (k % 7 == 2)
            point.transform().setLocalRotation(engine::Quat(1.0f, 0.01f * unit(rng), 0.0f, 0.0f));
        const float reach = k % 11 == 0 ? 0.0f : 10.0f * (1.0f + unit(rng));
        const engine::Vec3 way = glm::normalize(engine::Vec3(unit(rng), unit(rng), unit(rng)));
        const float ratio = k % 5 == 0 ? 1.0f + 0.5f * unit(rng) : 1.0f + near(rng);
        const engine::Vec3 world = point.transform().TransformPoint(way * reach * ratio);
        const bool full = glm::length(point.transform().InverseTransformPoint(world)) <= reach;
        (full ? inside : outside) += 1;
        EXPECT_EQ(Kestrix::WithinReach(point.transform(), world, reach), full)
            << k << " reach " << reach << " ratio " << ratio;
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
    engine::SceneObject lone("Lone");
    EXPECT_FALSE(Kestrix::WithinReach(lone.transform(), engine::Vec3(1.0f), -1.0f));
    EXPECT_FALSE(Kestrix::WithinReach(lone.transform(), engine::Vec3(std::nanf("")), 5.0f));
}

// The overtaking check reads which side a racer is on and whether behind; the quick answer
// must be the arc tangent's, also near the lines ahead and across and for odd numbers.
TEST(HeadingTest, BearingSidesMatchTheArcTangent) {
    std::vector<engine::Vec3> points = {{0.0f, 0.0f, 0.0f},
                                        {-0.0f, 0.0f, 1.0f},
                                        {-0.0f, 0.0f, -1.0f},
                                        {0.0f, 0.0f, -0.0f},
                                        {1e-38f, 0.0f, 1e38f},
                                        {-1e-38f, 0.0f, 1e38f},
                                        {1e30f, 0.0f, -1e-30f},
                                        {-5.0f, 0.0f, 0.0f},
                                        {std::nanf(""), 0.0f, 1.0f},
                                        {1.0f, 0.0f, std::numeric_limits<float>::infinity()},
                                        {-std::numeric_limits<float>::infinity(), 0.0f, -1.0f}};
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), tiny(-2e-3f, 2e-3f);
    for (int k = 0; k < 20000; ++k) {
        const float r = 50.0f * std::abs(unit(rng)) + 1e-3f;
        points.push_back({r * unit(rng), 0.0f, r * unit(rng)});
        // Round the lines ahead and across, where the quick answer hands over.
        points.push_back({r * tiny(rng), 0.0f, r * unit(rng)});
        points.push_back({r * unit(rng), 0.0f, r * tiny(rng)});
    }
    for (const engine::Vec3& p : points) {
        const float b = glm::degrees(std::atan2(p.x, p.z));
        const Kestrix::BearingSides s = Kestrix::SidesOf(p);
        EXPECT_EQ(s.left, b < 0.0f) << p.x << " " << p.z;
        EXPECT_EQ(s.behind, std::abs(b) > 90.0f) << p.x << " " << p.z;
    }
}
