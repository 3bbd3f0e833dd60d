// Every race type raced to its end on the kit's own tracks, headless with the computer driving
// the player, checking what each type decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/runtime/Log.h"
#include "race/DriftPointController.h"
#include "race/GhostVehicle.h"
#include "race/KitRaceSetup.h"
#include "race/OpponentControl.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/TimeTrialConfig.h"
#include "race/kit/KitRace.h"

namespace {

using Kestrix::Statistics;
using kittest::KitLaunch;
using kittest::KitRace;
namespace fs = std::filesystem;

// Returns a copy of the list, so a test can sort it without changing the race's own order.
std::vector<Statistics*> Racers(KitRace& r) { return r.race().Racers(); }

// RunToEnd waits for every racer and not just the player, so all four places are settled when they
// are read.
TEST(KitRaceTypes, ACircuitRaceEndsWithEveryoneInAndThePlacesAsTheyCrossed) {
    KitRace r({.track = "HarbourLoop", .raceType = "Circuit", .opponents = 3, .laps = 2});
    ASSERT_TRUE(r.loaded());
    ASSERT_TRUE(r.RunToEnd());
    auto racers = Racers(r);
    ASSERT_EQ(racers.size(), 4u);
    std::sort(racers.begin(), racers.end(),
              [](auto* a, auto* b) { return a->finishPosition < b->finishPosition; });
    for (size_t k = 0; k < racers.size(); ++k) {
        EXPECT_EQ(racers[k]->finishPosition, int(k + 1));
        // The counter starts at 1 and moves on at each completed lap, so finishing the second of
        // two laps leaves it at 3.
        EXPECT_EQ(racers[k]->lap, 3);
        // Equal times are allowed, since two racers may cross within the same frame.
        if (k > 0) EXPECT_GE(racers[k]->totalTimeCounter, racers[k - 1]->totalTimeCounter);
    }
}

// Asks for 9 laps on purpose. The race must replace that number with its own: four racers need
// three knockouts to leave one, hence three laps.
TEST(KitRaceTypes, ALapKnockoutPutsOutTheLastRacerEachLapUntilOneIsLeft) {
    KitRace r({.track = "PineValley", .raceType = "LapKnockout", .opponents = 3, .laps = 9});
    ASSERT_TRUE(r.loaded());
    // One frame runs before the lap count is read, so the race has had its first update.
    r.Frame();
    EXPECT_EQ(r.race().settings.totalLaps, 3) << "one lap per knockout";
    ASSERT_TRUE(r.RunToEnd());
    // A set, so two racers sharing a knockout order would leave it short of {1, 2, 3}.
    std::set<int> orders;
    int finished = 0;
    for (const Statistics* s : Racers(r)) {
        if (s->knockedOut) {
            orders.insert(s->knockoutOrder);
            // A racer who is out may not be marked as finished and hold a place at the same time.
            EXPECT_FALSE(s->finishedRace && s->finishPosition > 0) << s->racerDetails.racerName;
        } else {
            ++finished;
            EXPECT_TRUE(s->finishedRace);
        }
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(orders, (std::set<int>{1, 2, 3}));
}

// Racers are ranked by the sum of their trap speeds and not by who crosses first. Two laps with
// three traps each give six readings, so the bound of 6 x 60 = 360 asks for more than 60 on
// average.
TEST(KitRaceTypes, ASpeedTrapRaceRanksBySpeedsAtTheTraps) {
    KitRace r({.track = "CanyonRun", .raceType = "SpeedTrap", .opponents = 3, .laps = 2});
    ASSERT_TRUE(r.loaded());
    ASSERT_TRUE(r.RunToEnd());
    // A condition that never holds turns RunUntil into a plain wait, here of one second.
    r.RunUntil([] { return false; }, 1.0f);  // the ranks settle twice a second
    auto racers = Racers(r);
    std::sort(racers.begin(), racers.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    for (size_t k = 0; k < racers.size(); ++k) {
        // Ranks must run 1, 2, 3, 4 with no gap and no tie, even where two speed totals are equal.
        EXPECT_EQ(racers[k]->rank, int(k + 1));
        // Three traps a lap, at racing speed.
        EXPECT_GT(racers[k]->speedRecord, 6.0f * 60.0f) << racers[k]->racerDetails.racerName;
        if (k > 0) EXPECT_GE(racers[k - 1]->speedRecord, racers[k]->speedRecord);
    }
}

// In this race type lapTimeCounter is a clock that runs down, not a lap time that grows. The test
// rebuilds its final value from the starting time, the checkpoints passed and the time raced.
TEST(KitRaceTypes, ACheckpointRaceClockRunsDownAndEachCheckpointAddsItsTime) {
    KitRace r({.track = "HarbourLoop", .raceType = "Checkpoints", .opponents = 2, .laps = 2});
    ASSERT_TRUE(r.loaded());
    ASSERT_TRUE(r.RunToEnd());
    const float start = r.race().settings.initialCheckpointTime;
    EXPECT_GT(start, 10.0f);
    int finishers = 0;
    for (const Statistics* s : Racers(r)) {
        // Racers who are out are skipped, as the sum below is meant for a full race.
        if (!s->finishedRace || s->knockedOut) continue;
        ++finishers;
        EXPECT_EQ(s->checkpoint, 8) << "four time checkpoints a lap";
        // Clock = start + what the checkpoints gave - the time raced.
        const float given = float(s->checkpoint) * s->gameObject()
                                                       .scene()
                                                       ->Find("Checkpoints/Checkpoint1")
                                                       ->GetComponent<Kestrix::Checkpoint>()
                                                       ->timeToAdd;
        // The tolerance is three frames of 1/60 s.
        EXPECT_NEAR(s->lapTimeCounter, start + given - s->totalTimeCounter, 0.05f);
        EXPECT_GT(s->lapTimeCounter, 0.0f);
    }
    // Without a finisher the loop above would have checked nothing.
    EXPECT_GE(finishers, 1);
}

// Knockouts are timed from outside, by watching how many racers are out after each frame, and the
// gaps between them are compared with the race's own period.
TEST(KitRaceTypes, AnEliminationRacePutsOutTheLastRacerEveryPeriod) {
    KitRace r({.track = "CanyonRun", .raceType = "Elimination", .opponents = 3, .laps = 3});
    ASSERT_TRUE(r.loaded());
    const float period = r.race().settings.eliminationTime;
    std::vector<float> outAt;
    size_t out = 0;
    r.onFrame = [&] {
        size_t now = 0;
        for (const Statistics* s : r.race().Racers()) now += s->knockedOut ? 1 : 0;
        // Adds one time for each frame in which the number grows. Two racers put out in the same
        // frame would give a single time, and the final comparison of the two sizes would then
        // fail.
        if (now > out) outAt.push_back(float(engine::Time::time()));
        out = now;
    };
    ASSERT_TRUE(r.RunToEnd());
    // The race may reach its last lap before all three opponents' worth of periods have passed, so
    // one knockout is enough here.
    ASSERT_GE(outAt.size(), 1u);
    for (size_t k = 1; k < outAt.size(); ++k) EXPECT_NEAR(outAt[k] - outAt[k - 1], period, 0.1f);
    std::set<int> orders;
    // insert().second is false for a value already in the set, so a repeated knockout order fails
    // at once.
    for (const Statistics* s : Racers(r))
        if (s->knockedOut) EXPECT_TRUE(orders.insert(s->knockoutOrder).second);
    EXPECT_EQ(orders.size(), outAt.size());
}

TEST(KitRaceTypes, ATimeTrialKeepsTheBestLapAndRacesAGhostOfIt) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path data =
        fs::temp_directory_path() / ("redline-kit-tt-" + std::to_string(::getpid()));
    // Emptied first, because a lap saved by an earlier run would bring a ghost into the first lap
    // and upset the count of ghosts.
    fs::remove_all(data);
    KitRace r({.track = "PineValley",
               .vehicle = "Kivra",
               .raceType = "TimeTrial",
               .opponents = 3,
               .laps = 3},
              5, data.string());
    ASSERT_TRUE(r.loaded());
    r.Frame();
    // Three opponents were asked for, but a time trial is raced alone.
    EXPECT_EQ(r.race().settings.totalRacers, 1);
    std::vector<float> laps;
    int lastLap = 1;
    int ghostsSeen = 0;
    engine::SceneObject* lastGhost = nullptr;
    float ghostTravel = 0.0f;
    r.onFrame = [&] {
        Statistics* p = r.Player();
        // A change of the lap counter means a lap has just ended, and prevLapCounter then holds
        // its time.
        if (p && p->lap != lastLap) {
            laps.push_back(p->prevLapCounter);
            lastLap = p->lap;
        }
        engine::SceneObject* ghost = r.race().live.activeGhostCar.get();
        // A ghost is recognised as new by its address, so the checks inside run once for each
        // ghost and not on every frame.
        if (ghost && ghost != lastGhost) {
            ++ghostsSeen;
            EXPECT_EQ(ghost->name(), "Ghost");
            EXPECT_EQ(ghost->GetComponent<Statistics>(), nullptr);
            EXPECT_TRUE(ghost->CompareTag("Untagged"));
        }
        lastGhost = ghost;
        // This is the greatest distance from the world's origin, not the length of the path
        // driven. It is enough to show that the ghost moves.
        if (ghost) ghostTravel = std::max(ghostTravel, glm::length(ghost->transform().position()));
        EXPECT_EQ(r.race().Racers().size(), 1u) << "a ghost counted as a racer";
    };
    ASSERT_TRUE(r.RunUntil([&] { return laps.size() >= 3; }, 600.0f));
    Statistics* p = r.Player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->finishedRace) << "time-trial laps never end the race";
    // Compared exactly: the best lap should be one of the recorded times, with no arithmetic in
    // between.
    EXPECT_EQ(p->bestLapCounter, *std::min_element(laps.begin(), laps.end()));
    // A ghost after every lap that was not exactly as fast as the best.
    EXPECT_EQ(ghostsSeen, 3);
    EXPECT_GT(ghostTravel, 100.0f) << "the ghost drives its lap";
    // The file is named after the track and the vehicle, so each pair keeps its own best lap.
    const fs::path saved = data / "ghosts" / "PineValley-Kivra.ghost";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_GT(fs::file_size(saved), 1000u);
    fs::remove_all(data);
}

// The player races alone, so the rank stands for a medal: 1 is gold, 2 silver, 3 bronze, and 4
// means none was won.
TEST(KitRaceTypes, ADriftRaceRanksThePlayerByPointsAgainstTheMedals) {
    KitRace r({.track = "HarbourLoop",
               .vehicle = "Ostrel",
               .raceType = "Drift",
               .opponents = 3,
               .laps = 2});
    ASSERT_TRUE(r.loaded());
    ASSERT_TRUE(r.RunToEnd());
    // Waits for the rank to be worked out again from the final points.
    r.RunUntil([] { return false; }, 1.0f);
    Statistics* p = r.Player();
    ASSERT_NE(p, nullptr);
    const auto* d = p->gameObject().GetComponent<Kestrix::DriftPointController>();
    ASSERT_NE(d, nullptr);
    const auto& s = r.race().settings;
    // Tested from the highest bound down, so a score between the silver and gold bounds gives 2
    // even though it also passes bronze.
    const int medal = d->totalDriftPoints >= s.goldDriftPoints     ? 1
                      : d->totalDriftPoints >= s.silverDriftPoints ? 2
                      : d->totalDriftPoints >= s.bronzeDriftPoints ? 3
                                                                   : 4;
    EXPECT_GT(d->totalDriftPoints, 0.0f) << "the computer slides the corners";
    EXPECT_EQ(p->rank, medal);
    EXPECT_EQ(r.race().Racers().size(), 1u);
    // The drift results screen shows the medal won, and only that one.
    r.RunUntil([] { return false; }, 5.0f);
    const auto& shown = Kestrix::RaceUI::instance->driftResults;
    // In the order of the ranks, so index k belongs to rank k + 1. With rank 4 none of the three
    // may be shown.
    const engine::ui::Image* medals[] = {shown.gold.get(), shown.silver.get(), shown.bronze.get()};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(medals[k], nullptr);
        EXPECT_EQ(medals[k]->isActiveAndEnabled(), medal == k + 1) << "medal " << k + 1;
    }
}

TEST(KitRaceTypes, ABikeSentIntoADriftRaceIsSwappedForACarAndThePlayerIsTold) {
    // Made before the race, because KitRace loads the scene in its constructor and the message may
    // already come then.
    engine::LogCapture log;
    KitRace r({.track = "CanyonRun", .vehicle = "Tamber", .raceType = "Drift", .laps = 1});
    ASSERT_TRUE(r.loaded());
    r.RunUntil([] { return false; }, 0.5f);
    Statistics* p = r.Player();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->gameObject().GetComponent<Kestrix::Car_Controller>(), nullptr);
    EXPECT_EQ(p->racerDetails.vehicleName, "Brasca");
    EXPECT_TRUE(
        log.Contains("RACE: Drift scoring is for cars: racing the Brasca instead of the Tamber"));
}

}  // namespace

namespace {

TEST(KitTimeTrialStart, WithAutoDriveTheComputerTakesTheRacerToTheLine) {
    KitRace r({.track = "HarbourLoop", .vehicle = "Brasca", .raceType = "TimeTrial", .laps = 1});
    ASSERT_TRUE(r.loaded());
    // Ticks the engine directly and not through Frame(), which hands the player to the computer
    // whenever its input is live. That would hide who is really driving, the very thing this test
    // checks.
    for (int k = 0; k < 30; ++k) r.engine().Tick(kittest::kFrameTime);
    Statistics* p = r.Player();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Kestrix::RaceUI::instance->racingUI.raceInfo->text, "Auto Drive...");
    EXPECT_FALSE(p->gameObject().GetComponent<Kestrix::PlayerControl>()->enabled());
    // Waits at most 60 x 30 frames, or 30 seconds, and leaves early once the race has started.
    for (int k = 0; k < 60 * 30 && !r.race().live.raceStarted; ++k)
        r.engine().Tick(kittest::kFrameTime);
    ASSERT_TRUE(r.race().live.raceStarted);
    EXPECT_TRUE(p->gameObject().GetComponent<Kestrix::PlayerControl>()->enabled())
        << "the player drives from GO!";
    EXPECT_FALSE(p->gameObject().GetComponent<Kestrix::OpponentControl>()->enabled());
}

TEST(KitTimeTrialStart, WithoutAutoDriveThePlayerDrivesToTheLineAndTheClockWaitsForIt) {
    KitRace r({.track = "HarbourLoop", .vehicle = "Brasca", .raceType = "TimeTrial", .laps = 1});
    ASSERT_TRUE(r.loaded());
    // Changed after the load but before the first frame, so the start already runs without the
    // computer.
    r.race().settings.timeTrialAutoDrive = false;
    for (int k = 0; k < 180; ++k)
        r.engine().Tick(kittest::kFrameTime);  // nobody touches the controls
    Statistics* p = r.Player();
    ASSERT_NE(p, nullptr);
    // The state is Racing from the moment the player may drive, while raceStarted turns true only
    // at the line. The clock follows the second.
    EXPECT_EQ(r.race().live._raceState, Kestrix::RaceState::Racing);
    EXPECT_FALSE(r.race().live.raceStarted);
    EXPECT_EQ(p->lapTimeCounter, 0.0f);
    EXPECT_TRUE(p->gameObject().GetComponent<Kestrix::PlayerControl>()->enabled());
    EXPECT_NE(Kestrix::RaceUI::instance->racingUI.raceInfo->text, "Auto Drive...");
    // Driven to the line (here by the computer), the clock starts there with "GO!".
    p->AIMode();
    // From here on Frame() may be used, since the computer is meant to drive.
    ASSERT_TRUE(r.RunUntil([&] { return r.race().live.raceStarted; }, 30.0f));
    EXPECT_EQ(Kestrix::RaceUI::instance->racingUI.countdown->text, "GO!");
    EXPECT_EQ(p->lap, 1) << "crossing the line to start is no lap";
    // Long enough for "GO!" to be cleared and the starter component to be removed.
    r.RunUntil([] { return false; }, 1.5f);
    EXPECT_EQ(p->gameObject().GetComponent<Kestrix::TimeTrialConfig>(), nullptr)
        << "the starter is gone";
    EXPECT_EQ(Kestrix::RaceUI::instance->racingUI.countdown->text, "");
}

}  // namespace
