// The wrong-way and flip checks read single Euler angles; each must be the very value the full
// conversion gives, or racers near the thresholds would be judged differently.
#include "race/Heading.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
