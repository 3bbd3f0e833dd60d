// The race's replay on a kit track: played from the start at normal speed it puts every racer
// where it was at each recorded step; the screen's speed, pause, restart and exit buttons.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kit/SkidMarks.h"
#include "kit/VehicleController.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "race/RaceUI.h"
#include "race/ReplayManager.h"
#include "race/kit/KitRace.h"

namespace {

using Kestrix::ReplayManager;
using Kestrix::ReplayState;
using kittest::KitLaunch;
using kittest::KitRace;

// Where every racer is at each physics step, taken after the vehicles have driven the step.
class PositionProbe : public engine::Component {
public:
    // For each racer, the position at every recorded step, so index n is meant to match replay
    // frame n. The key is the object's address, which works because the replay moves the same
    // objects and not copies.
    std::map<const engine::SceneObject*, std::vector<engine::Vec3>> recorded;
    // One entry for each step compared: the largest distance any racer was off, in metres.
    std::vector<float> worstError;
    // Runs in two phases: while the replay records, it stores positions, and while it plays, it
    // compares them. Only normal speed is compared, and frame 0 is left out.
    void FixedUpdate() override {
        ReplayManager* replay = ReplayManager::instance.get();
        if (!replay) return;
        if (replay->replayState == ReplayState::Recording) {
            for (const auto& r : replay->racers)
                if (const engine::SceneObject* o = r.racer.get())
                    recorded[o].push_back(o->transform().position());
        } else if (replay->replayState == ReplayState::Playing && replay->PlaybackSpeed == 1 &&
                   replay->CurrentFrame > 0) {
            float worst = 0.0f;
            for (const auto& r : replay->racers) {
                const engine::SceneObject* o = r.racer.get();
                const auto it = o ? recorded.find(o) : recorded.end();
                // A racer that was never recorded, or a frame past its last stored position, is
                // skipped. The end check comes first, so the iterator is not read when nothing was
                // found.
                if (it == recorded.end() || size_t(replay->CurrentFrame) >= it->second.size())
                    continue;
                worst = std::max(worst, glm::distance(o->transform().position(),
                                                      it->second[size_t(replay->CurrentFrame)]));
            }
            worstError.push_back(worst);
        }
    }
};

// Each test starts from a race already run to its end, with the recording complete and the replay
// not yet playing.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        race = std::make_unique<KitRace>(
            KitLaunch{.track = "CanyonRun", .raceType = "Circuit", .opponents = 3, .laps = 1});
        ASSERT_TRUE(race->loaded());
        // Added before the race is run, so it sees the recording from its first step. A probe that
        // joined late would have all its indexes shifted against the replay's frames.
        probe = &race->engine().activeScene()->CreateObject("Probe").AddComponent<PositionProbe>();
        ASSERT_TRUE(race->RunToEnd());
        replay = ReplayManager::instance.get();
        ASSERT_NE(replay, nullptr);
        // The tests below play dozens of frames and need room before the replay loops.
        ASSERT_GT(replay->TotalFrames, 100);
    }
    // Ticks of 0.02 s, so one call moves the playback on by one step; KitRace's own frames are
    // shorter, 1/60 s.
    void Steps(int n) {
        for (int k = 0; k < n; ++k) race->engine().Tick(0.02f);
    }
    // Owns the whole game. The two pointers below reach into its scene and are good only as long
    // as it lives.
    std::unique_ptr<KitRace> race;
    PositionProbe* probe = nullptr;
    ReplayManager* replay = nullptr;
};

TEST_F(ReplayTest, PlayedFromTheStartEveryRacerIsWhereItWasAtEachStep) {
    EXPECT_EQ(replay->replayState, ReplayState::NONE) << "recording stops at the player's finish";
    EXPECT_EQ(replay->racers.size(), 4u);
    // All racers need equally long recordings, because a single frame number is used for all of
    // them.
    for (const auto& r : replay->racers) EXPECT_EQ(int(r.vehicleState.size()), replay->TotalFrames);
    replay->ViewReplay();
    EXPECT_EQ(race->race().live._raceState, Kestrix::RaceState::Replay);
    // Stops just short of the end, before the replay loops back to the start.
    Steps(replay->TotalFrames - 3);
    // The probe skips what it cannot compare, so this makes sure that enough steps really were. It
    // also keeps max_element below from an empty range.
    ASSERT_GT(probe->worstError.size(), size_t(replay->TotalFrames) / 2);
    const float worst = *std::max_element(probe->worstError.begin(), probe->worstError.end());
    EXPECT_LT(worst, 1e-3f) << "metres off the recording";
}

TEST_F(ReplayTest, TheBarMovesWithThePlaybackAndTheReplayLoopsWithAFade) {
    replay->ViewReplay();
    Steps(10);
    const float early = replay->ReplayPercent;
    EXPECT_GT(early, 0.0f);
    Steps(50);
    EXPECT_GT(replay->ReplayPercent, early);
    auto* bar = Kestrix::RaceUI::instance->progressBar.get();
    // One more frame lets the screen catch up with the replay before the bar is read.
    race->engine().Tick(1.0f / 60.0f);
    EXPECT_NEAR(bar->fillAmount(), replay->ReplayPercent, 0.02f);
    // About 60 steps are already played, so a full length more must run past the end. A frame in
    // the first half then shows that the playback has wrapped.
    Steps(replay->TotalFrames);  // past the last frame: back to the start
    EXPECT_LT(replay->CurrentFrame, replay->TotalFrames / 2);
    EXPECT_GT(Kestrix::RaceUI::instance->screenFade->color.a, 0.0f);
}

TEST_F(ReplayTest, TheScreenButtonsSetSpeedPauseAndExit) {
    // Calls the button's handlers directly, without any pointer input. The ASSERT leaves only this
    // lambda and not the test, so after a wrong path the checks below still run.
    auto press = [&](const char* path) {
        engine::SceneObject* b = race->engine().Find(path);
        ASSERT_NE(b, nullptr) << path;
        b->GetComponent<engine::ui::Button>()->onClick.Invoke();
    };
    press("RaceCanvas/RaceCompletePanel/ReplayButton");
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    Steps(5);
    press("RaceCanvas/ReplayPanel/DoubleSpeedButton");
    EXPECT_EQ(replay->PlaybackSpeed, 2);
    press("RaceCanvas/ReplayPanel/DoubleSpeedButton");
    EXPECT_EQ(replay->PlaybackSpeed, 1) << "the same speed twice is normal speed";
    press("RaceCanvas/ReplayPanel/QuadrupleSpeedButton");
    const int before = replay->CurrentFrame;
    Steps(10);
    // Ten steps at four frames each.
    EXPECT_EQ(replay->CurrentFrame, before + 40);
    // Pausing stops the game's clock as well as the playback, and the second press sets the clock
    // going again.
    press("RaceCanvas/ReplayPanel/PauseButton");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(replay->PlaybackSpeed, 0);
    press("RaceCanvas/ReplayPanel/PauseButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Paused again on purpose, so that leaving the replay has a stopped clock to restore.
    press("RaceCanvas/ReplayPanel/PauseButton");
    press("RaceCanvas/ReplayPanel/ExitButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(race->race().live._raceState, Kestrix::RaceState::Complete);
    EXPECT_EQ(replay->replayState, ReplayState::Playing)
        << "the vehicles replay behind the results";
    press("RaceCanvas/ReplayPanel/RestartButton");
    EXPECT_EQ(replay->CurrentFrame, 0);
}

// At -8 frames a step, a start near frame 20 goes to 12, then 4, then below zero. Twenty such
// steps would run far past the beginning if nothing stopped them.
TEST_F(ReplayTest, ARewindingSpeedStopsAtTheFirstFrame) {
    replay->ViewReplay();
    Steps(20);
    replay->AdjustPlaybackSpeed(-8);
    Steps(20);
    EXPECT_GE(replay->CurrentFrame, 0);
    EXPECT_EQ(replay->PlaybackSpeed, 1) << "near the start the replay goes on at normal speed";
}

// Uses a crowd of 130 bare vehicles without a track or a race, so only the recorder's bookkeeping
// is tested.
TEST(ReplayRecords, MoreRacersThanThePreparedRecordsAreAllRecorded) {
    engine::Engine eng;
    engine::Scene& scene = eng.CreateEmptyScene("Crowd");
    auto& replay = scene.CreateObject("Replay").AddComponent<ReplayManager>();
    EXPECT_EQ(replay.racers.size(), ReplayManager::kPreparedRecords);
    std::vector<Kestrix::Statistics*> crowd;
    for (int k = 0; k < 130; ++k) {
        engine::SceneObject& o = scene.CreateObject("Racer" + std::to_string(k));
        o.AddComponent<Kestrix::Car_Controller>();
        crowd.push_back(&o.AddComponent<Kestrix::Statistics>());
    }
    replay.GetRacersAndStartRecording(crowd);
    // One record for each racer, with no prepared ones left over.
    ASSERT_EQ(replay.racers.size(), 130u);
    // Two steps give two states for each racer, and TotalFrames must agree with that.
    eng.Tick(0.02f);
    eng.Tick(0.02f);
    for (const auto& r : replay.racers) EXPECT_EQ(r.vehicleState.size(), 2u);
    replay.StopRecording();
    EXPECT_EQ(replay.TotalFrames, 2);
}

// Recording starts and stops with no racers and no step in between. ViewReplay must then leave the
// state as it was.
TEST(ReplayRecords, ARaceWithoutFramesCannotBeViewed) {
    engine::Engine eng;
    engine::Scene& scene = eng.CreateEmptyScene("Empty");
    auto& replay = scene.CreateObject("Replay").AddComponent<ReplayManager>();
    replay.GetRacersAndStartRecording({});
    replay.StopRecording();
    replay.ViewReplay();
    EXPECT_EQ(replay.replayState, ReplayState::NONE);
}

}  // namespace

namespace {

TEST(AutoReplay, TheReplayStartsByItselfBehindTheResults) {
    kittest::KitRace race(
        {.track = "HarbourLoop", .raceType = "Circuit", .opponents = 1, .laps = 1});
    ASSERT_TRUE(race.loaded());
    race.Frame();
    // Switched on before the race ends, in time for the end-of-race sequence to see it.
    race.race().settings.autoStartReplay = true;
    ASSERT_TRUE(race.RunToEnd());
    race.RunUntil([] { return false; }, 6.0f);  // the end-of-race sequence's five seconds
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    // The state stays Complete, where ViewReplay would set it to Replay. That is how the results
    // stay up while the vehicles move behind them.
    EXPECT_EQ(race.race().live._raceState, Kestrix::RaceState::Complete);
    EXPECT_GT(replay->CurrentFrame, 0);
}

}  // namespace

namespace {

TEST(ReplayParts, SlidingWheelsLeaveSkidMarksThatTheReplayClears) {
    kittest::KitRace race(
        {.track = "HarbourLoop", .vehicle = "Brasca", .raceType = "Drift", .laps = 1});
    ASSERT_TRUE(race.loaded());
    ASSERT_TRUE(race.RunToEnd());
    Kestrix::SkidMarks* marks = Kestrix::SkidMarks::instance.get();
    ASSERT_NE(marks, nullptr);
    EXPECT_GT(marks->count(), 10u) << "the handbrake slides leave marks";
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_NE(replay, nullptr);
    replay->ViewReplay();
    // Checked without a tick in between, so ViewReplay itself must clear the marks.
    EXPECT_EQ(marks->count(), 0u);
}

TEST(ReplayParts, ABikesChassisIsRecordedWithItsStatesAndTurnedOnReplay) {
    kittest::KitRace race({.track = "PineValley",
                           .vehicle = "Kivra",
                           .raceType = "Circuit",
                           .opponents = 1,
                           .laps = 1});
    ASSERT_TRUE(race.loaded());
    ASSERT_TRUE(race.RunToEnd());
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_NE(replay, nullptr);
    // Points into the replay's own list, so it is good only while that list is not resized.
    const ReplayManager::Racer* bike = nullptr;
    for (const auto& r : replay->racers)
        if (r.racer.get() == &race.Player()->gameObject()) bike = &r;
    ASSERT_NE(bike, nullptr);
    ASSERT_TRUE(bike->motorbikeChassis);
    // Equal lengths let one frame number index both the vehicle's states and the chassis's.
    EXPECT_EQ(bike->motorbikeChassisState.size(), bike->vehicleState.size());
    replay->ViewReplay();
    for (int k = 0; k < 400; ++k) race.engine().Tick(0.02f);
    // Read after the last tick, so it is the frame whose rotation is on the chassis now.
    const size_t frame = size_t(replay->CurrentFrame);
    ASSERT_LT(frame, bike->motorbikeChassisState.size());
    const engine::Quat shown = bike->motorbikeChassis->transform().localRotation();
    const engine::Quat recorded = bike->motorbikeChassisState[frame].chassisRot;
    // Two unit quaternions give a dot product of 1 or -1 when they describe the same rotation,
    // since q and -q turn alike. Hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(shown, recorded)), 1.0f, 1e-5f);
}

}  // namespace
