// The input model as game code reads it in Update: one-frame edges, touch phases across frames,
// the back key, virtual buttons and smoothed axes, fed by the scripted backend.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

// What a behaviour saw in each frame's Update.
struct Seen {
    // Probe fills this struct by position, so the order of these flags must match the order of the
    // reads in its Update. The touches are held by value, which lets a test compare frames after
    // the input has moved on.
    bool key, down, up, backDown, fire, fireDown, fireUp;
    Vec3 pointer;
    std::vector<Touch> touches;
};

// Input is sampled from inside Update because that is where game code reads it. Reading there also
// proves that the backend's events were applied before behaviours ran in the same tick.
struct Probe : Component {
    std::vector<Seen> frames;
    void Update() override {
        frames.push_back({Input::GetKey(KeyCode::Escape), Input::GetKeyDown(KeyCode::Escape),
                          Input::GetKeyUp(KeyCode::Escape), Input::GetButtonDown("Cancel"),
                          Input::GetButton("Fire1"), Input::GetButtonDown("Fire1"),
                          Input::GetButtonUp("Fire1"), Input::mousePosition(), Input::touches()});
    }
    // Needs at least one finished frame, since back() on an empty vector is undefined.
    const Seen& last() const { return frames.back(); }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.CreateEmptyScene("Input");
        probe = &engine.activeScene()->CreateObject("Probe").AddComponent<Probe>();
    }
    // The backend is installed in static state, so it is taken out here to keep it from feeding
    // the next test.
    void TearDown() override { Input::SetBackend(nullptr); }
    // Runs one tick of 1/60 s and returns what the probe saw in it. The reference points into a
    // vector that grows on the next tick and may move, so tests that need the result later store
    // it as a copy. Events queued on `in` before the call are the ones this frame can show.
    const Seen& Frame() {
        engine.Tick(1.0f / 60);
        return probe->last();
    }
    Engine engine;
    ScriptedInput& in = ScriptedInput::Install();
    Probe* probe = nullptr;
};

TEST_F(InputTest, KeyDownAndUpHoldForExactlyTheFrameOfTheChange) {
    in.PressKey(KeyCode::Escape);
    const Seen f1 = Frame();
    EXPECT_TRUE(f1.down);
    EXPECT_TRUE(f1.key);
    EXPECT_TRUE(f1.backDown);  // Escape is the back key behind "Cancel"
    // Three more frames without events: the key stays held, but the press edge must not come back.
    for (int i = 0; i < 3; ++i) {
        const Seen f = Frame();
        EXPECT_FALSE(f.down);
        EXPECT_TRUE(f.key);
    }
    in.ReleaseKey(KeyCode::Escape);
    const Seen up = Frame();
    EXPECT_TRUE(up.up);
    EXPECT_FALSE(up.key);
    EXPECT_FALSE(Frame().up);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesStillShowBothEdges) {
    // Both changes are queued before one tick. Applying them together would leave the key up and
    // hide the press, so the release is held over: frame 1 shows the press, frame 2 the release
    // and frame 3 nothing.
    in.TapKey(KeyCode::Escape);
    const Seen f1 = Frame();
    EXPECT_TRUE(f1.down);
    EXPECT_TRUE(f1.key);
    EXPECT_FALSE(f1.up);
    const Seen f2 = Frame();
    EXPECT_FALSE(f2.down);
    EXPECT_TRUE(f2.up);
    EXPECT_FALSE(f2.key);
    const Seen f3 = Frame();
    EXPECT_FALSE(f3.down || f3.up || f3.key);
}

TEST_F(InputTest, RepeatedPressesWhileHeldAreNotNewEdges) {
    in.PressKey(KeyCode::Escape);
    Frame();
    // A second press with no release in between, as key repeat would send, leaves the key held and
    // makes no edge.
    in.PressKey(KeyCode::Escape);
    EXPECT_FALSE(Frame().down);
    in.ReleaseKey(KeyCode::A);  // never pressed
    Frame();
    // Releasing a key that was not down must not produce an up edge either.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
}

TEST_F(InputTest, PrimaryPointerButtonIsFire1) {
    in.MovePointer({120, 40});
    in.PressPointer();
    const Seen press = Frame();
    EXPECT_TRUE(press.fireDown);
    EXPECT_TRUE(press.fire);
    EXPECT_EQ(press.pointer, Vec3(120, 40, 0));
    // Input can also be read after the tick, as the frame's edges stay readable until the next
    // one.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Frame().fireDown);
    in.ReleasePointer();
    const Seen release = Frame();
    EXPECT_TRUE(release.fireUp);
    EXPECT_FALSE(release.fire);
    // Button 1 belongs to Fire2 and must leave Fire1 alone.
    in.PressPointer(1);
    Frame();
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_TRUE(Input::GetButton("Fire2"));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
    in.BeginTouch(7, {100, 100});
    const Seen began = Frame();
    ASSERT_EQ(began.touches.size(), 1u);
    EXPECT_EQ(began.touches[0].fingerId, 7);
    EXPECT_EQ(began.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(began.touches[0].deltaPosition, Vec2(0.0f));

    // No event arrives for this frame, so the touch is still listed but changes from Began to
    // Stationary.
    const Seen still = Frame();
    ASSERT_EQ(still.touches.size(), 1u);
    EXPECT_EQ(still.touches[0].phase, TouchPhase::Stationary);

    in.MoveTouch(7, {110, 100});
    // Moves within one frame are merged: x goes 100 to 110 to 125 and y 100 to 100 to 95, giving a
    // delta of (25, -5) measured from the previous frame's position.
    in.MoveTouch(7, {125, 95});
    const Seen moved = Frame();
    EXPECT_EQ(moved.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(moved.touches[0].deltaPosition, Vec2(25, -5));  // both moves of the frame
    EXPECT_EQ(moved.touches[0].position, Vec2(125, 95));

    // The delta covers one frame only, so it returns to zero once the finger rests.
    EXPECT_EQ(Frame().touches[0].deltaPosition, Vec2(0.0f));
    in.EndTouch(7);
    const Seen ended = Frame();
    // A lifted finger stays in the list for one frame, so game code can see the Ended phase before
    // the touch disappears.
    ASSERT_EQ(ended.touches.size(), 1u);
    EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame().touches.empty());
}

TEST_F(InputTest, QuickSwipeQueuedAtOnceShowsEveryPhase) {
    in.BeginTouch(1, {10, 10});
    in.MoveTouch(1, {40, 10});
    in.CancelTouch(1);
    std::vector<TouchPhase> phases;
    // Unlike repeated moves, changes of phase are not merged: each takes a frame of its own. The
    // fourth frame is there to show that nothing follows Canceled.
    for (int i = 0; i < 4; ++i) {
        const Seen f = Frame();
        if (!f.touches.empty()) phases.push_back(f.touches[0].phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved,
                                               TouchPhase::Canceled}));
}

TEST_F(InputTest, FirstFingerDrivesThePointerAndOthersDoNot) {
    in.BeginTouch(3, {50, 60});
    const Seen first = Frame();
    EXPECT_TRUE(first.fireDown);
    EXPECT_EQ(first.pointer, Vec3(50, 60, 0));
    // Finger 4 lands while finger 3 is still down, so finger 3 keeps the pointer: its own move
    // takes the pointer to (55, 60), and the later move of finger 4 leaves it there.
    in.BeginTouch(4, {300, 300});
    in.MoveTouch(3, {55, 60});
    Frame();
    in.MoveTouch(4, {310, 300});
    const Seen second = Frame();
    ASSERT_EQ(second.touches.size(), 2u);
    EXPECT_EQ(second.touches[1].fingerId, 4);
    EXPECT_EQ(second.pointer, Vec3(55, 60, 0));
    in.EndTouch(4);
    // Only the finger that drives the pointer can release Fire1, so lifting the second one makes
    // no edge.
    EXPECT_FALSE(Frame().fireUp);
    in.EndTouch(3);
    const Seen lifted = Frame();
    EXPECT_TRUE(lifted.fireUp);
    EXPECT_FALSE(lifted.fire);

    Input::setSimulateMouseWithTouches(false);
    in.BeginTouch(5, {1, 1});
    EXPECT_FALSE(Frame().fireDown);
    // The switch is static and would otherwise stay off for later tests.
    Input::setSimulateMouseWithTouches(true);
}

TEST_F(InputTest, KeyboardAxisEasesInSnapsOnReversalAndFallsBack) {
    in.PressKey(KeyCode::RightArrow);
    Frame();
    // The smoothed value moves by 3 per second, which is 0.05 in a frame of 1/60 s, while the raw
    // value jumps straight to 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Full deflection takes 20 such steps; the extra frames check that the value stops at 1.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // Release and opposite press fall in the same frame. Without the snap to zero the value would
    // ease down from 1 to 0.95; with it, the frame ends at -0.05.
    in.ReleaseKey(KeyCode::RightArrow);
    in.PressKey(KeyCode::A);  // the other way: from 0, not from 1
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-4f);
    in.ReleaseKey(KeyCode::A);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // With no key held the value returns at the same rate, so one frame takes -0.05 back to 0.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-4f);

    in.PressKey(KeyCode::W);
    in.PressKey(KeyCode::S);  // both ways at once cancel out
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, AnalogAxisAndTiltAreHeldUntilChanged) {
    in.SetAxis("Horizontal", -0.4f);
    in.SetAxis("Throttle", 2.0f);
    in.SetAcceleration({0.3f, -0.9f, 0.1f});
    Frame();
    // The second frame has no new events, so the values read below must have been kept and not
    // cleared with the one-frame edges.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Throttle"), 1.0f);  // clamped to the stick's range
    EXPECT_EQ(Input::acceleration(), Vec3(0.3f, -0.9f, 0.1f));
    in.PressKey(KeyCode::D);
    for (int i = 0; i < 60; ++i) Frame();
    // The stick still reports -0.4. The result is 1 and not the sum 0.6, so the source with the
    // larger magnitude wins.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // the larger of keys and stick
}

TEST_F(InputTest, UnknownNamesReadAsNothingAndAreReportedOnce) {
    LogCapture cap;
    Frame();
    EXPECT_EQ(Input::GetAxis("Steer Left"), 0.0f);
    // The same read again, so that the count of one below proves the message is not repeated.
    EXPECT_EQ(Input::GetAxis("Steer Left"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Nitro"));
    EXPECT_EQ(cap.Count("INPUT: axis 'Steer Left' is not set up; it reads as 0"), 1u);
    EXPECT_EQ(cap.Count("INPUT: button 'Nitro' is not set up; it reads as not pressed"), 1u);
    const Touch t = Input::GetTouch(2);
    // An index past the end gives a default touch and a log line, so the caller gets a value it
    // can read.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(cap.Contains("INPUT: touch 2 asked for, but 0 touches are down"));
}

// The game's action table: an action is pressed by any of its keys or axes, its edges hold for
// one frame however many sources press it, and it reads as released, without a complaint, when
// nothing has reported it.
TEST_F(InputTest, ActionsReadTheirKeysAndAxesWithOneFrameEdges) {
    // From here "Boost" can be read both as a button and as an axis. The keys and the backend axis
    // "pad.boost" feed it together, and it is held while at least one of them is pressed.
    Input::SetActions({{"Boost", {KeyCode::LeftShift, KeyCode::B}, {"pad.boost"}}});
    LogCapture cap;
    Frame();
    EXPECT_FALSE(Input::GetButton("Boost"));
    EXPECT_EQ(Input::GetAxisRaw("Boost"), 0.0f);

    in.PressKey(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Boost"));
    EXPECT_EQ(Input::GetAxis("Boost"), 1.0f);
    in.SetAxis("pad.boost", 0.8f);  // a second source: no second edge
    Frame();
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_FALSE(Input::GetButtonDown("Boost"));
    in.ReleaseKey(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(Input::GetButton("Boost"));  // the axis still holds it
    // With the key gone the action reads the axis's own 0.8; a held key had read as a full 1.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Boost"), 0.8f);
    in.SetAxis("pad.boost", 0.3f);  // under half way: let go
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Boost"));
    EXPECT_FALSE(Input::GetButton("Boost"));
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Boost"));
    in.TapKey(KeyCode::B);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Boost"));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Boost"));
    // "pad.boost" was read before anything had reported it, and the empty log shows that an axis
    // named in the table is not treated as unknown.
    EXPECT_TRUE(cap.Lines().empty());
    // The action table is static, so it is emptied for the tests that follow.
    Input::SetActions({});
}

TEST_F(InputTest, TimelineStepsRunAtTheStartOfTheirFrame) {
    // The step runs before the frame's Update, so the press is seen in frame 3 itself and not one
    // frame later. Frames are numbered as Time::frameCount() reports them.
    in.AtFrame(3, [](ScriptedInput& s) { s.PressKey(KeyCode::Escape); });
    in.AtFrame(5, [](ScriptedInput& s) { s.ReleaseKey(KeyCode::Escape); });
    std::vector<int64_t> downFrames, upFrames;
    for (int i = 0; i < 7; ++i) {
        const Seen f = Frame();
        if (f.down) downFrames.push_back(Time::frameCount());
        if (f.up) upFrames.push_back(Time::frameCount());
    }
    EXPECT_EQ(downFrames, std::vector<int64_t>{3});
    EXPECT_EQ(upFrames, std::vector<int64_t>{5});
}

TEST_F(InputTest, ANewEngineStartsWithNothingHeld) {
    in.PressKey(KeyCode::Escape);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Escape));
    {
        // Escape is still held and is not released, so only the start of the new engine can clear
        // it. This engine is ticked directly because Frame() would tick the fixture's engine. The
        // installed backend carries over, and `in` feeds the new one.
        Engine next;
        next.CreateEmptyScene("Next");
        in.PressKey(KeyCode::Space);  // written while the new engine runs
        next.Tick(1.0f / 60);
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
        next.Tick(1.0f / 60);
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    }
}

TEST(KeyCodeTest, NamesRoundTrip) {
    // Starts at 1, leaving out the key code with value 0. An empty name looks up to nothing, so
    // each of the other keys needs a name of its own for the way back to work.
    for (size_t i = 1; i < kKeyCodeCount; ++i) {
        const auto key = KeyCode(i);
        ASSERT_FALSE(KeyName(key).empty()) << i;
        EXPECT_EQ(KeyFromName(KeyName(key)), key);
    }
    EXPECT_EQ(KeyFromName("escape"), std::nullopt);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
}

}  // namespace
