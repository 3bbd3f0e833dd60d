// Whole career races of the real game, the player's bike under computer control: every racer
// gets round and crosses the line within a bound that follows from the lap length and the
// slowest racer's top speed, stays between the walls, and the same seed runs the same race.
#include <gtest/gtest.h>

#include <algorithm>

#include "career/EnemySpeedHandler.h"
#include "career/RaceStartupScript.h"
#include "platform/runtime/Paths.h"
#include "race/DataLoader.h"
#include "race/driving/CareerRace.h"
#include "scenes/TrackData.h"

namespace {

using drivetest::CareerRace;
using drivetest::RaceOutcome;

// A sanitizer build runs a few times slower: it races a shorter set.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlowBuild = true;
#else
constexpr bool kSlowBuild = false;
#endif

constexpr float kPlayerTopSpeed = 70.0f;       // km/h of a bike never upgraded
constexpr float kSceneTopSpeedFloor = 175.0f;  // the slowest opponent template's own top speed

// Seconds a race may take: the countdown, then every lap at the slowest racer's top speed with
// half as long again for corners, braking and bumps, and room for a respawn or two.
float SimTimeBound(int level, float lapLength) {
    const Kestrix::LevelRow& row = Kestrix::LevelTable()[size_t(level)];
    const auto range = EnemySpeedHandler::RangeForLevel(level);
    const float slowestKph = std::min(kPlayerTopSpeed, range ? range->lower : kSceneTopSpeedFloor);
    const float slowest = slowestKph / 3.6f;
    return 7.0f + float(row.laps) * lapLength / slowest * 1.5f + 25.0f;
}

float WallOffset(const std::string& scene) {
    std::string error;
    auto track = scenes::LoadTrack(engine::Paths::AssetPath("tracks/" + scene + ".json"), error);
    return track ? 0.5f * track->roadWidth + 2.0f : 0.0f;
}

class CareerRaceTest : public ::testing::TestWithParam<int> {};

TEST_P(CareerRaceTest, EveryRacerFinishesWithinTheBoundAndStaysOnTheTrack) {
    const int level = GetParam();
    const unsigned seed = unsigned(level) + 1;
    const std::string sceneName = SceneForLevel(level);
    CareerRace race(level, seed);
    ASSERT_TRUE(race.loaded());
    const float lap = [&] {
        race.Frame();
        return race.Outcome().lapLength;
    }();
    ASSERT_GT(lap, 1000.0f);
    const float bound = SimTimeBound(level, lap);
    const RaceOutcome out = race.Run(bound);
    EXPECT_TRUE(out.raceOver);
    ASSERT_TRUE(out.allIn) << "not everyone finished within " << bound << " s";
    const Kestrix::LevelRow& row = Kestrix::LevelTable()[size_t(level)];
    EXPECT_EQ(out.racers.size(), size_t(row.racers));
    EXPECT_EQ(out.laps, row.laps);
    const float walls = WallOffset(sceneName);
    ASSERT_GT(walls, 0.0f);
    std::vector<int> ranks;
    for (const auto& r : out.racers) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.finished);
        EXPECT_GT(r.totalTime, float(row.laps) * lap / (300.0f / 3.6f))
            << "no faster than 300 km/h";
        EXPECT_LT(r.totalTime, bound);
        EXPECT_LE(r.respawns, 2);
        EXPECT_LT(r.widestLine, walls + 0.5f) << "between the walls";
        ranks.push_back(r.rank);
    }
    std::sort(ranks.begin(), ranks.end());
    for (size_t k = 0; k < ranks.size(); ++k)
        EXPECT_EQ(ranks[k], int(k) + 1) << "every place taken once";
}

// Levels on each of the three tracks, with the slowest and the fastest opponents.
INSTANTIATE_TEST_SUITE_P(Levels, CareerRaceTest, ::testing::Values(0, 10, 19, 29),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

TEST(CareerRaceRepeatTest, TheSameSeedRunsTheSameRaceInProcess) {
    const int level = kSlowBuild ? 4 : 12;
    auto run = [&] {
        CareerRace race(level, 7);
        RaceOutcome out = race.Run(400.0f);
        return out;
    };
    const RaceOutcome a = run();
    const RaceOutcome b = run();
    ASSERT_TRUE(a.allIn);
    ASSERT_EQ(a.racers.size(), b.racers.size());
    EXPECT_EQ(a.simSeconds, b.simSeconds);
    for (size_t k = 0; k < a.racers.size(); ++k) {
        EXPECT_EQ(a.racers[k].name, b.racers[k].name);
        EXPECT_EQ(a.racers[k].rank, b.racers[k].rank);
        EXPECT_EQ(a.racers[k].totalTime, b.racers[k].totalTime);
    }
}

}  // namespace
