// Game time and time scale against waiting sequences, timed calls and fixed steps; seeded random.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/SequenceScheduler.h"

using namespace engine;

namespace {

// Checks that sequences, timed calls and fixed steps follow scaled game time, and that random
// numbers and Euler angles keep their ranges. The Waiter records what reached it: stamps grow as
// its sequences advance, and counters grow as calls and fixed steps arrive. TimingTest puts one
// Waiter in an empty scene and moves time only through Run, in frames of 1/60 s, so each expected
// count can be worked out from the seconds run. The random and math tests at the end need no
// Waiter.
struct Waiter : Component {
    std::vector<double> stamps;  // game time at each step of the sequence
    int calls = 0;
    int repeats = 0;
    int fixedSteps = 0;
    bool childDone = false;
    Sequence Steps() {
        stamps.push_back(Time::time());
        co_await WaitSeconds(1.0f);
        stamps.push_back(Time::time());
        co_await NextFrame();
        stamps.push_back(Time::time());
        // Ping is what releases this wait, so the fourth stamp needs a timed call to have fired;
        // if it already has, the condition holds from the start.
        co_await WaitUntil([this] { return calls > 0; });
        stamps.push_back(Time::time());
    }
    Sequence Child() {
        co_await WaitSeconds(0.5f);
        childDone = true;
    }
    Sequence Parent() {
        // The parent stamps only after the child has run to its end, so its stamp shows when
        // control came back.
        co_await Child();
        stamps.push_back(Time::time());
    }
    void Ping() { ++calls; }
    void Tick() { ++repeats; }
    void FixedUpdate() override { ++fixedSteps; }
};

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        waiter = &engine.CreateEmptyScene("S").CreateObject("W").AddComponent<Waiter>();
    }
    void Run(double seconds) {
        // Rounding keeps a product just under a whole number from losing a frame; 0.9 s gives 54
        // frames.
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60);
    }
    Engine engine;
    // Points to a component that belongs to the engine's scene, so it must not be used once that
    // object is destroyed.
    Waiter* waiter = nullptr;
};

TEST_F(TimingTest, SequenceStepsFollowGameTime) {
    waiter->StartSequence(waiter->Steps());
    ASSERT_EQ(waiter->stamps.size(), 1u);  // ran at once up to its first wait
    Run(0.9);
    EXPECT_EQ(waiter->stamps.size(), 1u);
    Run(0.2);
    ASSERT_EQ(waiter->stamps.size(), 3u);  // the one-second wait and the next frame
    // A wait ends on the first frame at or past its due time, so the stamp may be up to one frame
    // late.
    EXPECT_NEAR(waiter->stamps[1], 1.0, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(waiter->stamps[2] - waiter->stamps[1], 1.0 / 60, 1e-6);
    // Due about 1.35 s into the test, inside the next half second, and opens the WaitUntil.
    waiter->Invoke(&Waiter::Ping, 0.25f);
    Run(0.5);
    ASSERT_EQ(waiter->stamps.size(), 4u);
}

TEST_F(TimingTest, TimeScaleZeroFreezesWaitsTimedCallsAndFixedSteps) {
    waiter->StartSequence(waiter->Steps());
    waiter->Invoke(&Waiter::Ping, 0.5f);
    waiter->InvokeRepeating(&Waiter::Tick, 0.1f, 0.1f);
    Run(0.2);
    // Compared with a snapshot because the exact counts at 0.2 s hang on how frames line up with
    // the due times.
    const int fixedBefore = waiter->fixedSteps;
    const int repeatsBefore = waiter->repeats;
    Time::setTimeScale(0.0f);
    Run(5.0);
    EXPECT_EQ(waiter->stamps.size(), 1u);
    EXPECT_EQ(waiter->calls, 0);
    EXPECT_EQ(waiter->repeats, repeatsBefore);
    EXPECT_EQ(waiter->fixedSteps, fixedBefore);
    // Unscaled time runs on through the freeze: 0.2 + 5.0 = 5.2 s.
    EXPECT_NEAR(Time::unscaledTime(), 5.2, 0.02);
    Time::setTimeScale(1.0f);
    // Game time goes from 0.2 to 1.2 s, past Ping at 0.5 and the wait at 1.0; with calls already
    // 1, the last step follows too.
    Run(1.0);
    EXPECT_EQ(waiter->calls, 1);
    EXPECT_EQ(waiter->stamps.size(), 4u);
}

TEST_F(TimingTest, TimeScaleBelowOneStretchesWaits) {
    Time::setTimeScale(0.8f);
    waiter->StartSequence(waiter->Steps());
    Run(1.2);  // 0.96 s of game time
    EXPECT_EQ(waiter->stamps.size(), 1u);
    Run(0.1);  // 1.04 s of game time
    // At 0.8 the one-second wait takes 1.25 s, or 75 frames; the 78 run so far also cover the
    // NextFrame step.
    EXPECT_EQ(waiter->stamps.size(), 3u);
    // 50 fixed steps per game second: 1.3 s at 0.8 gives about 52.
    EXPECT_NEAR(waiter->fixedSteps, 52, 1);
}

TEST_F(TimingTest, SequencesEndWithDeactivationAndDestructionButTimedCallsSurviveDeactivation) {
    waiter->StartSequence(waiter->Steps());
    waiter->Invoke(&Waiter::Ping, 0.5f);
    EXPECT_EQ(engine.sequences().RunningCount(), 1u);
    waiter->gameObject().SetActive(false);
    // Checked without a tick between, so deactivation must end the sequence at once.
    EXPECT_EQ(engine.sequences().RunningCount(), 0u);
    Run(1.0);
    EXPECT_EQ(waiter->stamps.size(), 1u);
    EXPECT_EQ(waiter->calls, 1);  // a hidden object's timed call still comes due

    waiter->gameObject().SetActive(true);
    // Ping has already fired, so this repeating call is what destruction has to remove from the
    // timed calls.
    waiter->InvokeRepeating(&Waiter::Tick, 0.1f, 0.1f);
    Ref<Waiter> ref(waiter);
    Object::Destroy(&waiter->gameObject());
    Run(1.0);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.timedCalls().Count(), 0u);
}

TEST_F(TimingTest, StopSequenceAndCancelInvoke) {
    auto id = waiter->StartSequence(waiter->Steps());
    waiter->Invoke(&Waiter::Ping, 0.5f);
    EXPECT_TRUE(waiter->IsInvoking(&Waiter::Ping));
    waiter->StopSequence(id);
    waiter->CancelInvoke(&Waiter::Ping);
    EXPECT_FALSE(waiter->IsInvoking(&Waiter::Ping));
    // Runs past both due times, 0.5 s for the call and 1.0 s for the wait, so anything still
    // pending would show.
    Run(2.0);
    EXPECT_EQ(waiter->stamps.size(), 1u);
    EXPECT_EQ(waiter->calls, 0);
}

TEST_F(TimingTest, AwaitingAChildSequenceResumesAfterIt) {
    waiter->StartSequence(waiter->Parent());
    Run(0.4);
    EXPECT_FALSE(waiter->childDone);
    Run(0.2);
    EXPECT_TRUE(waiter->childDone);
    // Three more frames leave the parent room to resume after its child; the tolerance below is as
    // wide.
    Run(0.05);
    ASSERT_EQ(waiter->stamps.size(), 1u);
    EXPECT_NEAR(waiter->stamps[0], 0.5, 0.05);
}

TEST_F(TimingTest, RepeatingCallKeepsItsInterval) {
    waiter->InvokeRepeating(&Waiter::Tick, 0.5f, 0.5f);
    Run(2.0);
    // Due at 0.5, 1.0, 1.5 and 2.0 s. Intervals counted from a late frame instead of the due time
    // would drift and could lose the last call.
    EXPECT_EQ(waiter->repeats, 4);
}

TEST(RandomTest, RangesAndSeeds) {
    Engine engine;
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);  // integer ranges exclude the upper bound
        seen.insert(v);
        // Floats near 1 lie about 1.2e-7 apart, so this range holds only a few values and rounding
        // can land on the upper bound, which is why the check allows it.
        const float f = Random::Range(1.0f, 1.0f + 1e-6f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 1.0f + 1e-6f);
    }
    EXPECT_EQ(seen.size(), 4u);
    for (int i = 0; i < 20000; ++i) {
        const float f = Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    const float a = Random::value();
    Random::InitState(7);
    EXPECT_EQ(Random::value(), a);
}

TEST(MathTest, EulerAnglesRoundTripInTheGamesConvention) {
    struct Case {
        Vec3 in;
    };
    const Case cases[] = {
        {{10, 20, 30}}, {{0, 270, 0}}, {{350, 5, 180}}, {{45, 135, 300}}, {{0, 0, 0}}};
    for (const Case& c : cases) {
        const Vec3 out = math::EulerAngles(math::Euler(c.in));
        for (int k = 0; k < 3; ++k) {
            // Compared as a turn, so 359.9999 and 0 count as equal; the raw values are held to 0
            // up to 360 separately.
            EXPECT_NEAR(math::DeltaAngle(out[k], c.in[k]), 0.0f, 1e-3f)
                << c.in.x << "," << c.in.y << "," << c.in.z;
            EXPECT_GE(out[k], 0.0f);
            EXPECT_LT(out[k], 360.0f);
        }
    }
    // Yaw of 90° turns forward (+z) to +x.
    const Vec3 f = math::Euler(0, 90, 0) * math::Forward;
    // Turning keeps the vector's length, so x near 1 leaves almost nothing for y and z.
    EXPECT_NEAR(f.x, 1.0f, 1e-6f);
}

}  // namespace
