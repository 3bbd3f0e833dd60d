// The track chooser's options, choosing a vehicle and launching a race.
#include "KitMenuFixture.h"

namespace kittest {
namespace {

// Works the track chooser through its buttons and follows each choice from the row's text to the
// track's record and, on launch, to the stored keys and the scene that loads. The helpers open the
// chooser, step an option row and read its value. Laps and opponents count from the track's own
// numbers, while race type and difficulty follow cursors kept by the screen. Stored keys that the
// menu reads at load have to be set before OpenTracks.
class KitRaceTest : public KitMenuTest {
protected:
    void OpenTracks() {
        Open();
        Press("Main/RaceButton");
    }
    void Step(const std::string& row, const char* button, int times = 1) {
        for (int k = 0; k < times; ++k) Press("Tracks/" + row + "/" + button);
    }
    std::string Value(const std::string& row) { return Text("Tracks/" + row + "/Value"); }
};

TEST_F(KitRaceTest, LapsAndOpponentsStayInTheirRanges) {
    OpenTracks();
    // Harbor starts with 3 laps: two presses reach 1 and the other three are held there.
    Step("Laps", "Minus", 5);
    EXPECT_EQ(Value("Laps"), "1");
    // Written straight into the record, so the next press counts from 999: the first gives 1000
    // and the other two are held.
    menu->menuTracks[0].laps = 999;
    Step("Laps", "Plus", 3);
    EXPECT_EQ(Value("Laps"), "1000");
    // Harbor starts with 4 opponents, so the first press reaches the limit and three more test
    // that it holds.
    Step("Opponents", "Plus", 4);
    EXPECT_EQ(Value("Opponents"), "5") << "maxOpponents is 5";
    Step("Opponents", "Minus", 9);
    EXPECT_EQ(Value("Opponents"), "0");
}

TEST_F(KitRaceTest, TheOptionCursorsBelongToTheScreenNotToTheTrack) {
    OpenTracks();
    const struct {
        const char* row;
        const char* button;
        int times;
        const char* shown;
    } steps[] = {
        {"Difficulty", "Plus", 1, "Easy"},       // cursor 2, whatever the track showed ("Meduim")
        {"Difficulty", "Plus", 1, "Meduim"},     // 3
        {"Difficulty", "Plus", 2, "Hard"},       // 4, then held at 4
        {"Difficulty", "Minus", 5, "Custom"},    // 1
        {"RaceType", "Minus", 1, "Circuit"},     // held at 1
        {"RaceType", "Plus", 1, "LapKnockout"},  // 2
        {"RaceType", "Plus", 9, "Drift"},        // held at 7
    };
    // The steps share one screen, so their order counts: each starts from the cursor value the one
    // before it left.
    for (const auto& s : steps) {
        Step(s.row, s.button, s.times);
        EXPECT_EQ(Value(s.row), s.shown) << s.row << " " << s.button << " x" << s.times;
    }
    // Another track: the cursors carry on from where they are, not from its own values.
    Press("NextArrow");
    // Until a button is pressed the row shows the new track's own race type; the cursor takes over
    // with the first press.
    EXPECT_EQ(Value("RaceType"), "SpeedTrap");
    Step("RaceType", "Minus");
    EXPECT_EQ(Value("RaceType"), "Elimination") << "cursor 7 - 1, not SpeedTrap - 1";
    Step("Difficulty", "Plus");
    EXPECT_EQ(Value("Difficulty"), "Easy") << "cursor 1 + 1, not Hard + 1";
}

TEST_F(KitRaceTest, AFreshScreensFirstPlusSetsLapKnockoutAndEasy) {
    OpenTracks();
    Step("RaceType", "Plus");
    Step("Difficulty", "Plus");
    EXPECT_EQ(menu->menuTracks[0].raceType, Kestrix::RaceType::LapKnockout);
    EXPECT_EQ(menu->menuTracks[0].aiDifficulty, Kestrix::AiDifficulty::Easy);
}

TEST_F(KitRaceTest, PlayStoresTheLaunchKeysAndLoadsTheTracksScene) {
    // Vehicle 2 is Cato, an owned one; its resource name is what the launch stores.
    store->SetInt(Keys::SelectedVehicle, 2);
    OpenTracks();
    // The cursor starts at 1, so six presses reach 7, the last race type.
    Step("RaceType", "Plus", 6);    // Drift
    Step("Laps", "Minus");          // 2
    Step("Opponents", "Minus");     // 3
    Step("Difficulty", "Plus", 1);  // cursor 2: Easy, then
    Step("Difficulty", "Plus", 1);  // cursor 3: Meduim, stored with the spelling races read
    Press("Tracks/RaceButton");
    EXPECT_EQ(menu->state, State::Loading);
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_FALSE(Shown("Tracks"));
    EXPECT_EQ(store->GetString(Keys::PlayerVehicle), "CatoRes");
    EXPECT_EQ(store->GetString(Keys::RaceType), "Drift");
    EXPECT_EQ(store->GetString(Keys::AiDifficulty), "Meduim");
    EXPECT_EQ(store->GetInt(Keys::Opponents, -1), 3);
    EXPECT_EQ(store->GetInt(Keys::Laps, -1), 2);
    ASSERT_NE(menu->async, nullptr);
    // A copy, so the operation can be checked at the end without going through menu, which belongs
    // to the scene being left.
    auto op = menu->async;
    // A second press starts nothing more.
    menu->Play();
    EXPECT_EQ(menu->async, op);
    // Waits at most 10 frames for the scene change, so a load that does not finish fails the check
    // below instead of hanging the test.
    for (int k = 0; k < 10 && engine::SceneManager::ActiveSceneName() != "TestTrack"; ++k) Tick(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TestTrack");
    EXPECT_TRUE(op->isDone());
}

TEST_F(KitRaceTest, ATrackWhoseSceneCannotLoadReturnsToTheChooserWithAMessage) {
    OpenTracks();
    // Ridge is locked in the test content and a locked track hides its race button, so it is
    // unlocked before the arrow displays it.
    menu->menuTracks[1].unlocked = true;
    Press("NextArrow");
    engine::LogCapture log;
    Press("Tracks/RaceButton");
    EXPECT_EQ(menu->state, State::TrackSelect);
    EXPECT_TRUE(Shown("Tracks"));
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_TRUE(Shown("Prompt"));
    EXPECT_EQ(Text("Prompt/Window/Title"), "TRACK NOT AVAILABLE");
    EXPECT_NE(Text("Prompt/Window/Text").find("Ridge"), std::string::npos);
    EXPECT_FALSE(Shown("Prompt/Window/CancelButton"));
    EXPECT_EQ(storetest::LinesWith(log, {"KITMENU", "NoSuchScene"}).size(), 1u);
    Press("Prompt/Window/AcceptButton");
    EXPECT_FALSE(Shown("Prompt"));
    // The player can go on: the first track still launches.
    Press("PrevArrow");
    Press("Tracks/RaceButton");
    EXPECT_EQ(menu->state, State::Loading);
}

}  // namespace
}  // namespace kittest
