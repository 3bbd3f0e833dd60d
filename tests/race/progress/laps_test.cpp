// Laps: a lap counts only after every path node was reached, lap clocks reset or carry over by
// timer type, and the last lap ends the racer's race once.
#include "race/RaceClock.h"
#include "race/progress/ProgressScene.h"

using namespace progresstest;

namespace {

class LapTest : public ProgressTest {};

TEST_F(LapTest, FinishBeforeTheLastNodeIsNoLapAndAFullLapIs) {
    Load();
    Racer& r = AddRacer("Rider", true, -30.0f);
    Go();
    LogCapture cap;
    // From the grid over the line: the finish is touched, but this lap's nodes are not done.
    DriveTo(r, FinishS() + 5.0f, 30.0f);
    EXPECT_EQ(cap.Count("Finish Lap Is Called "), 1u);
    EXPECT_EQ(r.stats().lap, 1);
    // Once round: every node reached, so the next touch completes the lap.
    DriveTo(r, FinishS() + Length() - 5.0f, 30.0f);
    EXPECT_TRUE(r.stats().passedAllNodes);
    EXPECT_EQ(r.stats().lap, 1);
    DriveTo(r, FinishS() + Length() + 5.0f, 30.0f);
    EXPECT_EQ(cap.Count("Finish Lap Is Called "), 2u);
    EXPECT_EQ(r.stats().lap, 2);
    EXPECT_FALSE(r.stats().passedAllNodes);
    EXPECT_FALSE(r.stats().passednodes.back());
}

TEST_F(LapTest, ALapThatSkipsANodeDoesNotCountUntilTheNodeIsReached) {
    Load();
    Racer& r = AddRacer("Rider", true, -30.0f);
    Go();
    DriveTo(r, Length() * 0.3f, 30.0f);
    // A jump ahead: the look-ahead point catches up in big steps and steps over a node.
    r.s += 70.0f;
    Place(r);
    DriveTo(r, FinishS() + Length() + 5.0f, 30.0f);
    const auto& passed = r.stats().passednodes;
    ASSERT_NE(std::find(passed.begin(), passed.end(), false), passed.end())
        << "the jump skipped no node";
    EXPECT_FALSE(r.stats().passedAllNodes);
    EXPECT_EQ(r.stats().lap, 1);
    // The next time round the skipped node is reached, and the lap after that counts.
    DriveTo(r, FinishS() + 2.0f * Length() + 5.0f, 30.0f);
    EXPECT_EQ(r.stats().lap, 2);
}

TEST_F(LapTest, ARacerOfTwoCollidersCompletesOneLapPerCrossing) {
    Load();
    Racer& r = AddRacer("Rider", true, -30.0f);
    // The rider's own collider spans the bike's: both touch the finish in the same step.
    auto& rider = r.obj->CreateChild("Rider").AddComponent<SphereCollider>();
    rider.radius = 1.0f;
    Go();
    LogCapture cap;
    DriveTo(r, FinishS() + Length() + 5.0f, 30.0f);
    EXPECT_EQ(cap.Count("Finish Lap Is Called "), 4u);  // two touches at the grid, two at the lap
    EXPECT_EQ(r.stats().lap, 2);
}

TEST_F(LapTest, CountUpClocksResetEachLapAndCountDownClocksCarryOver) {
    struct Case {
        RaceType type;
        float startClock;
        bool resets;
    };
    const Case cases[] = {{RaceType::Circuit, 0.0f, true}, {RaceType::Checkpoints, 100.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::RaceTypeName(c.type));
        TrackOptions o;
        o.type = c.type;
        o.configure = [](RaceManager& rm) { rm.settings.initialCheckpointTime = 100.0f; };
        Load(o);
        Racer& r = AddRacer("Rider", true, -30.0f);
        Frames(1);
        EXPECT_EQ(r.stats().lapTimeCounter, c.startClock);
        Go();
        DriveTo(r, FinishS() + Length() - 2.0f, 30.0f);
        ASSERT_EQ(r.stats().lap, 1);
        int frames = 0;
        while (r.stats().lap == 1 && frames++ < 600) {
            Drive(r, 30.0f);
            engine.Tick(kFrame);
        }
        ASSERT_EQ(r.stats().lap, 2);
        const float lapTime = float(Elapsed());
        const float expected = c.resets ? lapTime : c.startClock - lapTime;
        EXPECT_NEAR(r.stats().prevLapCounter, expected, 0.05f);
        EXPECT_EQ(r.stats().prevLapTime, RaceClock::FormatTime(r.stats().prevLapCounter));
        EXPECT_NEAR(r.stats().lapTimeCounter, c.resets ? 0.0f : expected, 0.05f);
        EXPECT_NEAR(r.stats().totalTimeCounter, lapTime, 0.05f);
        EXPECT_EQ(r.stats().totalRaceTime, RaceClock::FormatTime(r.stats().totalTimeCounter));
        racers.clear();
    }
}

TEST_F(LapTest, ClockTextsFollowTheirCountersAndReplaceTextsSetFromOutside) {
    Load();
    Racer& r = AddRacer("Rider", true, -30.0f);
    Statistics& s = r.stats();
    const auto expectShown = [&](const char* when) {
        EXPECT_EQ(s.currentLapTime, RaceClock::FormatTime(s.lapTimeCounter)) << when;
        EXPECT_EQ(s.totalRaceTime, RaceClock::FormatTime(s.totalTimeCounter)) << when;
    };
    Frames(3);
    expectShown("before the start");
    s.currentLapTime = "held";  // a stopped clock still replaces a text it did not write
    s.totalRaceTime.clear();
    Frames(1);
    expectShown("stopped clock, text set from outside");
    Go();
    for (int i = 0; i < 90; ++i) {
        Drive(r, 30.0f);
        engine.Tick(kFrame);
        expectShown("running");
    }
    s.lapTimeCounter += 12.5f;  // a checkpoint's bonus moves the clock between frames
    Frames(1);
    expectShown("after a jump of the counter");
    s.currentLapTime = "held";
    Frames(1);
    expectShown("running clock, text set from outside");
}

TEST_F(LapTest, TimeTrialLapsNeverEndTheRace) {
    TrackOptions o;
    o.type = RaceType::TimeTrial;
    o.laps = 1;
    Load(o);
    Racer& r = AddRacer("Rider", true, -30.0f);
    Go();
    DriveTo(r, FinishS() + 2.0f * Length() + 5.0f, 40.0f);
    EXPECT_EQ(r.stats().lap, 3);
    EXPECT_FALSE(r.stats().finishedRace);
    EXPECT_FALSE(race().live.raceCompleted);
}

// The last lap finishes the racer; only the player's finish ends the race, and only once.
TEST_F(LapTest, FinishingTheLastLapEndsThePlayersRaceOnceWithItsRank) {
    TrackOptions o;
    o.laps = 1;
    o.levelController = true;
    o.configure = [](RaceManager& rm) { rm.settings.raceRewards = {{500, "", ""}, {200, "", ""}}; };
    Load(o);
    Racer& player = AddRacer("Rider", true, -30.0f);
    Racer& rival = AddRacer("Rival", false, -20.0f);
    Go();
    LogCapture cap;
    // The rival leads all the way and finishes first: that ends nothing but its own race.
    Frames(int(std::lround((FinishS() + Length() + 40.0f) / 30.0f / kFrame)), [&] {
        Drive(rival, 30.0f);
        Drive(player, 30.0f);
    });
    EXPECT_TRUE(rival.stats().finishedRace);
    EXPECT_EQ(rival.stats().rank, 1);
    ASSERT_TRUE(player.stats().finishedRace);
    EXPECT_TRUE(race().live.raceCompleted);
    EXPECT_EQ(cap.Count("Reward Currency : 200"), 1u);  // second place's reward
    EXPECT_EQ(cap.Count("Reward Currency : 500"), 0u);
    // Finishing again, by call or over the line, pays nothing more.
    player.stats().FinishRace();
    DriveTo(player, player.s + Length(), 40.0f);
    EXPECT_EQ(cap.Count("Reward Currency : 200"), 1u);
}

TEST_F(LapTest, AFinishedRacerDrivesOnUnderComputerControlOrStops) {
    for (bool continueAfterFinish : {true, false}) {
        SCOPED_TRACE(continueAfterFinish ? "continue" : "stop");
        TrackOptions o;
        o.laps = 1;
        o.configure = [continueAfterFinish](RaceManager& rm) {
            rm.settings.continueAfterFinish = continueAfterFinish;
        };
        Load(o);
        Racer& r = AddRacer("Rider", true, -30.0f);
        Go();
        DriveTo(r, FinishS() + Length() + 5.0f, 40.0f);
        ASSERT_TRUE(r.stats().finishedRace);
        auto* input = r.obj->GetComponent<Kestrix::PlayerControl>();
        auto* ai = r.obj->GetComponent<Kestrix::OpponentControl>();
        EXPECT_FALSE(input->enabled());
        EXPECT_EQ(ai != nullptr && ai->enabled(), continueAfterFinish);
        racers.clear();
    }
}

}  // namespace
