// The career can be won: a player who wins each level once, buys the fastest bike the coins allow
// and upgrades its speed with what is left over (the balance report's "upgraded" plan) wins every
// level in most seeds on the game's own simulator, with the computer riding the bike, and the
// winning margin shrinks steadily from the first level to the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/BalanceRace.h"
#include "app/CareerPlan.h"
#include "career/BikeHandling.h"

namespace {

// A sanitizer build runs many times slower: it races three seeds of the first level, the level
// of the Redline's purchase and the last two, for their wins and finishes; the release build
// races every level and also holds each level's margin against the next. Three, not
// two: with two seeds one lost race is a rate of a half, under the 60 % the release build's ten
// seeds are held to.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kSeeds = 3;
constexpr bool kSlowBuild = true;
#else
constexpr unsigned kSeeds = 10;
constexpr bool kSlowBuild = false;
#endif

constexpr double kMinWinRate = 0.6;
// How much harder (in points of the winning margin, per cent of the player's race time) a level
// may be than the next; where the level table makes the next level easier, its larger margin is
// the table's own (tools/balance_report.py holds the same rule).
constexpr double kMarginTolerance = 8.0;

struct LevelResult {
    double winRate = 0.0;
    double medianMargin = 0.0;  // per cent of the player's race time; positive = ahead
    int unfinished = 0;
};

LevelResult RaceLevel(const app::PlanStep& step) {
    LevelResult out;
    std::vector<double> margins;
    int wins = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        const app::RaceRow row =
            app::RunRace({step.level, seed, "upgraded", step.bike, step.speed});
        if (!row.finished) ++out.unfinished;
        if (row.playerRank == 1) ++wins;
        margins.push_back(100.0 * (row.bestOpponentTime - row.playerTime) /
                          std::max(row.playerTime, 1e-3f));
    }
    std::sort(margins.begin(), margins.end());
    const size_t n = margins.size();
    out.medianMargin = n % 2 ? margins[n / 2] : (margins[n / 2 - 1] + margins[n / 2]) / 2.0;
    out.winRate = double(wins) / double(kSeeds);
    return out;
}

const std::vector<app::PlanStep>& Plan() {
    static const auto plan = app::PlanCareer(scenes::CareerBikes(), app::PlanStrategy::Upgraded);
    return plan;
}

class CareerReach : public ::testing::TestWithParam<int> {};

// Each level against the next: both are won often enough, and the first is not harder than the
// second by more than the tolerance.
TEST_P(CareerReach, TheLevelIsWonAndNotHarderThanTheNext) {
    const int level = GetParam();
    if (kSlowBuild && level != 0 && level != 13 && level != 28)
        GTEST_SKIP() << "raced in the release build";
    const auto& plan = Plan();
    ASSERT_EQ(plan.size(), 30u);
    const LevelResult here = RaceLevel(plan[size_t(level)]);
    const LevelResult next = RaceLevel(plan[size_t(level) + 1]);
    EXPECT_EQ(here.unfinished, 0);
    EXPECT_GE(here.winRate, kMinWinRate)
        << "level " << level << " on bike " << plan[size_t(level)].bike << " at "
        << plan[size_t(level)].speed << " km/h";
    if (level + 1 == 29) {
        EXPECT_EQ(next.unfinished, 0);
        EXPECT_GE(next.winRate, kMinWinRate) << "level 29";
    }
    // The margins' order is a ten-seed figure: a median of three moves by more than the
    // tolerance from seed to seed (levels 13 and 14 hold 7.8 of the 8 points over ten seeds and
    // 8.2 over the first three), and the races are the same in every build
    // (scripts/compare_builds.sh), so the release build's ten seeds judge it.
    if (!kSlowBuild &&
        plan[size_t(level) + 1].fastestOpponent >= plan[size_t(level)].fastestOpponent) {
        EXPECT_GE(here.medianMargin, next.medianMargin - kMarginTolerance)
            << "level " << level << " wins by " << here.medianMargin << " %, level " << level + 1
            << " by " << next.medianMargin << " %";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CareerReach, ::testing::Range(0, 29),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

TEST(CareerPlan, CoinsAddUpAndAreNeverSpentBeforeTheyAreEarned) {
    for (const auto strategy : {app::PlanStrategy::Upgraded, app::PlanStrategy::Stock}) {
        const auto plan = app::PlanCareer(scenes::CareerBikes(), strategy);
        long coins = app::kSignUpCoins;
        int lastSpeed = 0;
        for (const app::PlanStep& s : plan) {
            EXPECT_EQ(s.coinsBefore, coins) << s.level;
            EXPECT_LE(s.spent, s.coinsBefore) << s.level;
            EXPECT_EQ(s.coinsAfter, s.coinsBefore - s.spent + s.reward) << s.level;
            EXPECT_GE(s.speed, lastSpeed) << "the raced bike never gets slower, level " << s.level;
            coins = s.coinsAfter;
            lastSpeed = s.speed;
        }
    }
    // Only the upgraded plan upgrades: its last bike is faster than the stock one.
    const auto stock = app::PlanCareer(scenes::CareerBikes(), app::PlanStrategy::Stock);
    const auto upgraded = app::PlanCareer(scenes::CareerBikes(), app::PlanStrategy::Upgraded);
    EXPECT_EQ(stock.back().speed, scenes::CareerBikes().back().speed);
    EXPECT_GT(upgraded.back().speed, stock.back().speed);
}

// The check sees a career that cannot be won: without its upgrades the last level is lost.
TEST(CareerReachCheck, TheLastLevelOnTheStockBikeIsLost) {
    const auto stock = app::PlanCareer(scenes::CareerBikes(), app::PlanStrategy::Stock);
    EXPECT_LT(RaceLevel(stock.back()).winRate, kMinWinRate);
}

TEST(BikeHandlingTest, StatsScaleTheRideAroundTheNeutralBar) {
    struct Case {
        int stat;
        float scale;
    } cases[] = {
        {BikeHandling::kNeutralStat, 1.0f}, {60, 1.1f}, {0, 0.8f}, {-50, 0.8f}, {500, 1.4f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BikeHandling::Scale(c.stat), c.scale) << c.stat;
}

}  // namespace
