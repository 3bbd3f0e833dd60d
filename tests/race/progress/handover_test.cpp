// The hand-over between player input and computer driving.
#include "race/progress/ProgressScene.h"

using namespace progresstest;

namespace {

class HandoverTest : public ProgressTest {};

// Presence and enabled state are kept apart because a component that is switched off and one that
// is absent call for different results.
struct Controls {
    bool hasInput, inputOn, hasDriver, driverOn;
};

Controls Read(const Racer& r) {
    auto* input = r.obj->GetComponent<Kestrix::PlayerControl>();
    auto* ai = r.obj->GetComponent<Kestrix::OpponentControl>();
    // The null check comes first in each pair, so a missing component reads as off and enabled()
    // is not called on it.
    return {input != nullptr, input && input->enabled(), ai != nullptr, ai && ai->enabled()};
}

TEST_F(HandoverTest, AIModeAndPlayerModeSwapTheDrivingComponents) {
    struct Case {
        const char* what;
        bool input, driver;
        bool toAI;
        Controls after;
    };
    // A swap needs the component of the side being left. With an input, computer mode adds a
    // driver if there is none, turns it on and leaves the input in place but off. Without that
    // component the call changes nothing, as the last four rows show.
    const Case cases[] = {
        {"player to computer", true, false, true, {true, false, true, true}},
        {"opponent to player", false, true, false, {true, true, true, false}},
        {"computer mode needs a player input", false, true, true, {false, false, true, true}},
        {"player mode needs an opponent driver", true, false, false, {true, true, false, false}},
        {"neither component", false, false, true, {false, false, false, false}},
        {"neither component, player mode", false, false, false, {false, false, false, false}},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parts are given explicitly because the shorter AddRacer pairs every racer with
        // either an input or a driver, and could not build the rows with neither.
        Racer& r = AddRacer(c.what, c.input, 0.0f, {true, false, c.input, c.driver});
        if (c.toAI) r.stats().AIMode();
        else r.stats().PlayerMode();
        const Controls got = Read(r);
        EXPECT_EQ(got.hasInput, c.after.hasInput);
        EXPECT_EQ(got.inputOn, c.after.inputOn);
        EXPECT_EQ(got.hasDriver, c.after.hasDriver);
        EXPECT_EQ(got.driverOn, c.after.driverOn);
    }
}

TEST_F(HandoverTest, ARacerHandedBackAndForthKeepsOneOfEach) {
    Load();
    Racer& r = AddRacer("Rider", true, 0.0f);
    // The rider starts with an input and no driver, so this first call adds the driver. The two
    // calls after it must reuse what is already there.
    r.stats().AIMode();
    r.stats().PlayerMode();
    r.stats().AIMode();
    std::vector<Kestrix::OpponentControl*> drivers;
    std::vector<Kestrix::PlayerControl*> inputs;
    // Collecting all components exposes a duplicate, which GetComponent would hide by returning a
    // single one.
    r.obj->GetComponentsInChildren(drivers);
    r.obj->GetComponentsInChildren(inputs);
    EXPECT_EQ(drivers.size(), 1u);
    EXPECT_EQ(inputs.size(), 1u);
    const Controls got = Read(r);
    EXPECT_FALSE(got.inputOn);
    EXPECT_TRUE(got.driverOn);
}

}  // namespace
