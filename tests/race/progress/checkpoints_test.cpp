// Checkpoints and speed traps, and what happens when a count-down clock runs out.
#include "race/progress/ProgressScene.h"

using namespace progresstest;

namespace {

class CheckpointTest : public ProgressTest {};

TEST_F(CheckpointTest, TimeCheckpointsAddTheirTimeOncePerLap) {
    TrackOptions o;
    o.type = RaceType::Checkpoints;
    // The starting clock is far longer than the drive below, so the racer cannot time out before
    // the counts are checked.
    o.configure = [](RaceManager& rm) { rm.settings.initialCheckpointTime = 100.0f; };
    o.checkpoints = {{3, CheckpointType::TimeCheckpoint, 10.0f},
                     {6, CheckpointType::TimeCheckpoint, 5.0f},
                     {9, CheckpointType::Speedtrap, 0.0f}};  // not this race's kind
    Load(o);
    Racer& r = AddRacer("Rider", true, -30.0f);
    // The racer is added after the track's first frame, so one more frame runs before its
    // checkpoint list is read. Only the two time checkpoints may be in it.
    Frames(1);
    ASSERT_EQ(r.stats().checkpoints.size(), 2u);
    Go();
    LogCapture cap;

    DriveTo(r, circuit().distances[6] + 5.0f, 30.0f);
    EXPECT_EQ(r.stats().checkpoint, 2);
    // Passing nodes 3 and 6 adds 10 and 5 seconds, hence the 15. The tolerance of 0.05 is three
    // frames.
    EXPECT_NEAR(r.stats().lapTimeCounter, 100.0f - float(Elapsed()) + 15.0f, 0.05f);
    // Back over the last one and through it again: already passed this lap.
    DriveTo(r, circuit().distances[6] - 5.0f, -20.0f);
    DriveTo(r, circuit().distances[6] + 5.0f, 20.0f);
    EXPECT_EQ(r.stats().checkpoint, 2);
    EXPECT_NEAR(r.stats().lapTimeCounter, 100.0f - float(Elapsed()) + 15.0f, 0.05f);
    // One line per checkpoint of the race each time a checkpoint volume is entered (five
    // entries so far, the speed trap's included), the second line only when one counts.
    DriveTo(r, circuit().distances[9] + 5.0f, 30.0f);
    // The five entries are node 3, node 6, node 6 backwards, node 6 again and the trap at node 9.
    // Each logs a line for both listed checkpoints, which makes ten.
    EXPECT_EQ(cap.Count("CheckPoint Added "), 2u * 5u);
    EXPECT_EQ(cap.Count("CheckPoint Added33 "), 2u);

    // A new lap opens them again.
    DriveTo(r, Length() + circuit().distances[6] + 5.0f, 30.0f);
    EXPECT_EQ(r.stats().lap, 2);
    // The count runs on across laps: two from the first lap and two from the second.
    EXPECT_EQ(r.stats().checkpoint, 4);
}

TEST_F(CheckpointTest, SpeedTrapsAddTheSpeedOfTheRacersDrivingController) {
    struct Case {
        const char* what;
        bool bike, car;
        float expected;
    };
    const Case cases[] = {{"motorbike", true, false, 120.0f},
                          {"car", false, true, 80.0f},
                          {"both: the motorbike counts", true, true, 120.0f},
                          {"neither", false, false, 0.0f}};
    TrackOptions o;
    o.type = RaceType::SpeedTrap;
    Load(o);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Racer& r = AddRacer(c.what, true, 0.0f, {c.bike, c.car, true, false});
        // The speeds are set by hand and no frame runs before the check, so the controllers get no
        // update in which to change them.
        if (auto* bike = r.obj->GetComponent<Kestrix::Motorbike_Controller>())
            bike->currentSpeed = 120.0f;
        if (auto* car = r.obj->GetComponent<Kestrix::Car_Controller>()) car->currentSpeed = 80.0f;
        r.stats().RegisterCheckpoint(CheckpointType::Speedtrap, 0.0f);
        // Registering twice shows that speeds are summed, not replaced: the motorbike reaches 240
        // and the car 160.
        r.stats().RegisterCheckpoint(CheckpointType::Speedtrap, 0.0f);
        EXPECT_EQ(r.stats().speedRecord, 2.0f * c.expected);
    }
}

TEST_F(CheckpointTest, RacersOutOfTheRaceRegisterNothing) {
    TrackOptions o;
    o.type = RaceType::SpeedTrap;
    Load(o);
    for (bool finished : {true, false}) {
        Racer& r = AddRacer(finished ? "Finished" : "Out", false, 0.0f);
        r.bike().currentSpeed = 100.0f;
        (finished ? r.stats().finishedRace : r.stats().knockedOut) = true;
        const float clock = r.stats().lapTimeCounter;
        r.stats().RegisterCheckpoint(CheckpointType::Speedtrap, 0.0f);
        // Both kinds are sent, the second with 10 seconds to add, so a change to the speed record,
        // the count or the clock would show.
        r.stats().RegisterCheckpoint(CheckpointType::TimeCheckpoint, 10.0f);
        EXPECT_EQ(r.stats().speedRecord, 0.0f);
        EXPECT_EQ(r.stats().checkpoint, 0);
        EXPECT_EQ(r.stats().lapTimeCounter, clock);
    }
}

TEST_F(CheckpointTest, ARunOutClockTimesOutACheckpointRacerAndFinishesATimedDrift) {
    struct Case {
        RaceType type;
        bool knockedOut, finished;
    };
    const Case cases[] = {{RaceType::Checkpoints, true, false}, {RaceType::Drift, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::RaceTypeName(c.type));
        TrackOptions o;
        o.type = c.type;
        // One setup serves both race types: the checkpoint race and the timed drift each have
        // their own limit, and both are set to one second.
        o.configure = [](RaceManager& rm) {
            rm.settings.initialCheckpointTime = 1.0f;
            rm.settings.timeLimit = true;
            rm.settings.driftTimeLimit = 1.0f;
        };
        Load(o);
        // The racer is never driven, so only the clock can end its race.
        Racer& r = AddRacer("Rider", true, 0.0f);
        Frames(1);
        EXPECT_EQ(r.stats().lapTimeCounter, 1.0f);
        Go();
        // This is 57 frames and the next wait is 6, so the two checks stand at 0.95 and 1.05
        // seconds, on either side of the one-second limit.
        Seconds(0.95f);
        EXPECT_FALSE(r.stats().knockedOut || r.stats().finishedRace);
        Seconds(0.1f);
        EXPECT_EQ(r.stats().knockedOut, c.knockedOut);
        EXPECT_EQ(r.stats().finishedRace, c.finished);
        // The player's race is over either way: timed out, or finished and ended.
        if (c.knockedOut) {
            EXPECT_EQ(race().live._raceState, Kestrix::RaceState::KnockedOut);
        }
        // Only the drift counts as a completed race; a racer that times out leaves this flag
        // false.
        EXPECT_EQ(race().live.raceCompleted, c.finished);
        // The clock stops with the racer.
        const float clock = r.stats().lapTimeCounter;
        // The last frame's step may carry the clock slightly below zero, so the check does not ask
        // for exactly zero. The value is then compared with itself a second later.
        EXPECT_LE(clock, 0.0f);
        Seconds(1.0f);
        EXPECT_EQ(r.stats().lapTimeCounter, clock);
        racers.clear();
    }
}

}  // namespace
