// What each race type changes before the start (one racer for a time trial or a drift, at
// least two for the knockout races), the elimination's clock and its end with the player left
// alone, and a respawn asked for before "GO!".
#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "race/RaceTestScene.h"

using namespace racetest;
using Kestrix::RaceState;
using Kestrix::RaceType;
using Kestrix::TimerType;

namespace {

class RaceTypesTest : public ::testing::Test, public RaceSceneFixture {
protected:
    void SetUp() override {
        PlayerData::currency = 0;
        Time::setTimeScale(1.0f);
        Log::SetEchoToStderr(false);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }
    void UntilGo() {
        for (int f = 0; f < 60 * 20 && !race().live.raceStarted; ++f) Frames(1);
        ASSERT_TRUE(race().live.raceStarted);
    }
    // A scene that sets the race itself (no stored preferences, no level table).
    static RaceSceneOptions Scene(RaceType type, int racers) {
        RaceSceneOptions o;
        o.loadRacePreferences = false;
        o.raceType = type;
        o.totalRacers = racers;
        return o;
    }
};

TEST_F(RaceTypesTest, EachTypeSetsItsRacerCountGridAndClock) {
    struct Case {
        RaceType type;
        int sceneRacers;
        int racers;
        bool grid;
        TimerType timer;
    };
    const Case cases[] = {
        {RaceType::TimeTrial, 4, 1, false, TimerType::CountUp},
        {RaceType::Drift, 4, 1, false, TimerType::CountUp},
        {RaceType::Elimination, 1, 2, true, TimerType::CountDown},
        {RaceType::LapKnockout, 1, 2, true, TimerType::CountUp},
        {RaceType::Circuit, 3, 3, true, TimerType::CountUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        RaceSceneOptions o = Scene(c.type, c.sceneRacers);
        o.showStartingGrid = true;  // the scene asks for the grid; one-racer types drop it
        Load(o);
        EXPECT_EQ(race().settings.totalRacers, c.racers);
        EXPECT_EQ(race().Racers().size(), size_t(c.racers));
        EXPECT_EQ(race().settings.showStartingGrid, c.grid);
        EXPECT_EQ(race().settings.timerType, c.timer);
    }
    // A lap knockout runs one lap per racer to knock out.
    Load(Scene(RaceType::LapKnockout, 4));
    EXPECT_EQ(race().settings.totalLaps, 3);
}

TEST_F(RaceTypesTest, EliminationCountsDownAndThePlayerLeftAloneWinsFirstPlace) {
    RaceSceneOptions o = Scene(RaceType::Elimination, 3);
    o.eliminationTime = 4.0f;
    Load(o);
    EXPECT_FLOAT_EQ(race().live.eliminationCounter, 4.0f);
    Seconds(2.0f);  // the clock waits for the start
    EXPECT_FLOAT_EQ(race().live.eliminationCounter, 4.0f);
    UntilGo();
    Seconds(1.0f);
    EXPECT_NEAR(race().live.eliminationCounter, 3.0f, 0.05f);

    // The others go out; when the clock next runs out the player is the last one in.
    for (Kestrix::Statistics* s : race().Racers())
        if (!s->IsPlayer()) race().KnockoutRacer(s);
    Seconds(3.5f);
    Kestrix::Statistics* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->finishedRace);
    EXPECT_FALSE(p->knockedOut);
    Seconds(1.0f);
    EXPECT_EQ(p->rank, 1);
    EXPECT_TRUE(level().RaceCompleteObject->activeSelf());
    EXPECT_FALSE(level().RaceFailObject->activeSelf());
}

TEST_F(RaceTypesTest, ARespawnBeforeGoIsIgnored) {
    Load(Scene(RaceType::Circuit, 3));
    Kestrix::Statistics* p = player();
    ASSERT_NE(p, nullptr);
    const std::vector<SceneObject*> nodes = race().PathNodes();
    ASSERT_GT(nodes.size(), 4u);
    SceneObject* far = nodes[nodes.size() / 2];
    const Vec3 onGrid = p->transform().position();
    race().RespawnRacer(&p->gameObject(), far, 1.0f);
    Seconds(1.0f);
    EXPECT_LT(glm::distance(p->transform().position(), onGrid), 1.0f) << "moved before GO!";

    UntilGo();
    race().RespawnRacer(&p->gameObject(), far, 1.0f);
    Seconds(0.5f);
    EXPECT_LT(glm::distance(p->transform().position(), far->transform().position()), 2.0f)
        << "after GO! the respawn puts the racer on the node";
}

}  // namespace
