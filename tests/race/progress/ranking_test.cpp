// Positions: when ranks are assigned, how ties hold, speed-trap and drift ranking, and the racer
// count after knockouts.
#include "race/progress/ProgressScene.h"

#include <cmath>
#include <random>

using namespace progresstest;

namespace {

class RankingTest : public ProgressTest {};

TEST_F(RankingTest, RanksAreAssignedATenthOfASecondInThenEveryHalfSecond) {
    Load();  // the rank manager started in this first frame
    Racer& a = AddRacer("A", true, 0.0f);
    Racer& b = AddRacer("B", false, 10.0f);
    Frames(4);  // 0.083 s after the start
    EXPECT_EQ(a.stats().rank, 0);
    EXPECT_EQ(b.stats().rank, 0);
    Frames(4);  // 0.15 s
    EXPECT_EQ(b.stats().rank, 1);
    EXPECT_EQ(a.stats().rank, 2);

    // A passes B at 0.15 s; the ranks follow only at the tick at about 0.62 s.
    a.s = 20.0f;
    Place(a);
    Frames(25);  // 0.57 s
    EXPECT_GT(a.tracker().raceCompletion, b.tracker().raceCompletion);
    EXPECT_EQ(ranks().racerRanks[0].racer.get(), a.obj);  // the table is sorted every frame
    EXPECT_EQ(b.stats().rank, 1);
    EXPECT_EQ(a.stats().rank, 2);
    Frames(6);  // 0.67 s
    EXPECT_EQ(a.stats().rank, 1);
    EXPECT_EQ(b.stats().rank, 2);
}

TEST_F(RankingTest, EqualCompletionKeepsThePositionsOnceRanksWereAssigned) {
    Load();
    Racer& a = AddRacer("A", true, 0.0f);  // first in the rank manager's list
    Racer& b = AddRacer("B", false, 10.0f);
    Seconds(0.3f);
    ASSERT_EQ(b.stats().rank, 1);
    // A draws level: same place, and its progress settles on exactly the same value.
    a.s = b.s;
    Place(a);
    Seconds(2.0f);
    ASSERT_EQ(a.tracker().raceCompletion, b.tracker().raceCompletion);
    EXPECT_EQ(b.stats().rank, 1);
    EXPECT_EQ(a.stats().rank, 2);
    // Really passing still takes the place.
    a.s = b.s + 5.0f;
    Place(a);
    Seconds(1.0f);
    EXPECT_EQ(a.stats().rank, 1);
    EXPECT_EQ(b.stats().rank, 2);
}

TEST_F(RankingTest, SpeedTrapRacesRankBySpeedRecordNotByPlaceOnTrack) {
    for (RaceType type : {RaceType::SpeedTrap, RaceType::Circuit}) {
        SCOPED_TRACE(Kestrix::RaceTypeName(type));
        TrackOptions o;
        o.type = type;
        o.checkpoints = {{3, CheckpointType::Speedtrap, 0.0f}};
        Load(o);
        Racer& rear = AddRacer("Rear", true, -30.0f);
        Racer& front = AddRacer("Front", false, -10.0f);
        rear.bike().currentSpeed = 180.0f;
        front.bike().currentSpeed = 90.0f;
        Go();
        // Both through the trap at node 3, the front one staying 20 units ahead.
        Frames(int(std::lround((circuit().distances[3] + 40.0f) / 30.0f / kFrame)), [&] {
            Drive(rear, 30.0f);
            Drive(front, 30.0f);
        });
        Seconds(0.6f);
        if (type == RaceType::SpeedTrap) {
            EXPECT_EQ(rear.stats().speedRecord, 180.0f);
            EXPECT_EQ(front.stats().speedRecord, 90.0f);
            EXPECT_EQ(rear.stats().rank, 1);
            EXPECT_EQ(front.stats().rank, 2);
        } else {
            // Outside speed-trap races the traps are not this race's checkpoints.
            EXPECT_EQ(rear.stats().speedRecord, 0.0f);
            EXPECT_EQ(front.stats().rank, 1);
            EXPECT_EQ(rear.stats().rank, 2);
        }
        racers.clear();
    }
}

TEST_F(RankingTest, DriftRanksFollowThePointThresholdsAndMaySharePlaces) {
    // Without a drift scorer every racer has 0 points, so the thresholds alone decide.
    struct Case {
        float gold, silver, bronze;
        int rank;
    };
    const Case cases[] = {{0, 0, 0, 1}, {10, 0, 0, 2}, {10, 5, 0, 3}, {10000, 5000, 1000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        TrackOptions o;
        o.type = RaceType::Drift;
        o.configure = [c](RaceManager& rm) {
            rm.settings.goldDriftPoints = c.gold;
            rm.settings.silverDriftPoints = c.silver;
            rm.settings.bronzeDriftPoints = c.bronze;
        };
        Load(o);
        Racer& a = AddRacer("A", true, 0.0f);
        Racer& b = AddRacer("B", false, 30.0f);
        Seconds(0.2f);
        EXPECT_EQ(a.stats().rank, c.rank);
        EXPECT_EQ(b.stats().rank, c.rank);
        racers.clear();
    }
}

TEST_F(RankingTest, KnockedOutRacersLeaveTheRankedRacersButKeepTheirSlot) {
    Load();
    Racer& a = AddRacer("A", true, 30.0f);
    Racer& b = AddRacer("B", false, 20.0f);
    Racer& c = AddRacer("C", false, 10.0f);
    Seconds(0.2f);
    ASSERT_EQ(c.stats().rank, 3);
    EXPECT_EQ(race().GetLastPlace(), &c.stats());

    race().KnockoutRacer(&b.stats());  // refreshes the rank manager's count
    EXPECT_EQ(ranks().totalRacers, 3);
    EXPECT_EQ(ranks().currentRacers, 2);
    EXPECT_EQ(ranks().racerStats.size(), 2u);
    EXPECT_EQ(ranks().racerRanks.size(), 3u);
    Seconds(0.6f);
    EXPECT_EQ(a.stats().rank, 1);
    EXPECT_EQ(c.stats().rank, 2);
    EXPECT_EQ(race().GetLastPlace(), &c.stats());
    // Refreshing again adds nobody twice.
    ranks().RefreshRacerCount();
    EXPECT_EQ(ranks().racerStats.size(), 2u);
}

TEST_F(RankingTest, InALapKnockoutTheLastRacerGoesOutWhenTheSecondToLastCompletesALap) {
    TrackOptions o;
    o.type = RaceType::LapKnockout;
    Load(o);
    Racer& a = AddRacer("A", true, -10.0f);
    Racer& b = AddRacer("B", false, -20.0f);
    Racer& c = AddRacer("C", false, -30.0f);
    Go();
    bool leaderLapSafe = false;
    int frames = 0;
    while (b.stats().lap < 2 && frames++ < 7200) {
        Drive(a, 30.0f);
        Drive(b, 30.0f);
        Drive(c, 30.0f);
        engine.Tick(kFrame);
        if (a.stats().lap == 2 && b.stats().lap == 1) leaderLapSafe = !c.stats().knockedOut;
    }
    ASSERT_EQ(b.stats().lap, 2);
    EXPECT_TRUE(leaderLapSafe) << "the leader's lap knocked someone out";
    EXPECT_TRUE(c.stats().knockedOut);
    EXPECT_FALSE(a.stats().knockedOut);
    EXPECT_FALSE(b.stats().knockedOut);
    EXPECT_EQ(ranks().currentRacers, 2);
}

}  // namespace

namespace {

// Completion may pass 100 in the moment before a racer's finish registers; every racer that has
// finished still ranks ahead of it, in finishing order.
TEST_F(RankingTest, ARacerPastTheLineBeforeItsFinishRegistersStaysBehindTheFinished) {
    TrackOptions one;
    one.laps = 1;
    Load(one);
    Racer& done = AddRacer("Done", false, 0.0f);
    Racer& late = AddRacer("Late", true, 0.0f);
    done.stats().finishedRace = true;
    done.stats().finishPosition = 1;
    // Round the lap and on past the line, its lap not yet counted (a node missed).
    while (late.s < 1.02f * Length()) {
        late.stats().passedAllNodes = false;
        Drive(late, 40.0f);
        Frames(1);
    }
    late.stats().passedAllNodes = false;
    Frames(40);
    ASSERT_FALSE(late.stats().finishedRace);
    EXPECT_GT(late.tracker().raceCompletion, 100.0f) << "not held below 100";
    EXPECT_EQ(done.stats().rank, 1);
    EXPECT_EQ(late.stats().rank, 2);
}

// The table is sorted afresh every frame as a stable sort of the racers in the rank manager's
// order would sort it, by falling completion: ties (a NaN among them) in that order, whatever
// order the table was left in the frame before.
TEST_F(RankingTest, TheTableIsEveryFrameTheStableSortOfTheRacersByCompletion) {
    Load();
    constexpr size_t kField = 6;
    for (size_t k = 0; k < kField; ++k) AddRacer("R" + std::to_string(k), k == 0, 10.0f * float(k));
    Frames(2);
    RankManager& rm = ranks();
    ASSERT_EQ(rm.racerStats.size(), kField);
    std::mt19937 rng(41);
    const float completions[] = {0.0f, -0.0f, 12.5f, 12.5f, 40.0f, std::nanf(""), 99.0f};
    for (int frame = 0; frame < 300; ++frame) {
        for (const auto& tracked : rm.racerStats) {
            Kestrix::ProgressTracker* t = tracked.get();
            t->raceCompletion = completions[rng() % 7];
            if (frame % 50 > 45) t->raceCompletion = completions[5];  // a run of NaNs
            t->_statistics->rank = int(rng() % 3);
        }
        // As a stable sort of the racers' slots, in the rank manager's order, would give it.
        std::vector<Kestrix::Ranker> want;
        want.reserve(rm.racerStats.size());
        for (const auto& tracked : rm.racerStats) {
            const Kestrix::ProgressTracker* t = tracked.get();
            want.push_back({Ref<SceneObject>(&t->gameObject()),
                            t->raceCompletion - float(t->_statistics->rank) / 10000.0f, 0.0f});
        }
        for (size_t k = 1; k < want.size(); ++k) {
            size_t j = k;
            while (j > 0 && want[j - 1].raceCompletion < want[k].raceCompletion) --j;
            std::rotate(want.begin() + std::ptrdiff_t(j), want.begin() + std::ptrdiff_t(k),
                        want.begin() + std::ptrdiff_t(k + 1));
        }
        rm.Update();
        ASSERT_EQ(rm.racerRanks.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(rm.racerRanks[k].racer.get(), want[k].racer.get()) << frame << " " << k;
            const float got = rm.racerRanks[k].raceCompletion, expected = want[k].raceCompletion;
            EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
                << frame << " " << k;
        }
    }
}

}  // namespace
