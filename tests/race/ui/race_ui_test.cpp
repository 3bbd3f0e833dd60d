// The race screens: panels per state, HUD texts per race type, countdown lights, info messages,
// wrong-way warning, standings and results, reward lines, fades, restart and exit.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "kit/VehicleController.h"
#include "platform/runtime/Log.h"
#include "race/ui/RaceUiScene.h"

using namespace raceui;
using Kestrix::Statistics;

namespace {

class RaceUiTest : public ::testing::Test, public HudFixture {
protected:
    void SetUp() override { core::SetDisplayLocale(core::GroupingLocale(',')); }
    void TearDown() override { core::SetDisplayLocale(std::locale::classic()); }

    // A player that the UI has already picked up.
    Statistics& Player(const std::string& name = "You") {
        Statistics& p = AddRacer(name, "Falcon", true);
        Frames(1);
        return p;
    }
    std::string Text(const Ref<ui::Text>& t) { return t ? t->text : "<unassigned>"; }
};

// --- panels -----------------------------------------------------------------------------------

TEST_F(RaceUiTest, EachStateShowsExactlyItsOwnPanel) {
    Load({.state = RaceState::StartingGrid});
    struct Case {
        RaceState state;
        const char* shown;
    };
    const Case cases[] = {
        {RaceState::StartingGrid, "GridPanel"}, {RaceState::Racing, "RacePanel"},
        {RaceState::Paused, "PausePanel"},      {RaceState::KnockedOut, "FailPanel"},
        {RaceState::Complete, "CompletePanel"}, {RaceState::Replay, "ReplayPanel"},
    };
    const char* panels[] = {"GridPanel", "RacePanel",     "PausePanel",
                            "FailPanel", "CompletePanel", "ReplayPanel"};
    // At start the panel of the state the race manager is in.
    for (const char* p : panels)
        EXPECT_EQ(engine.Find(std::string("Canvas/") + p)->activeSelf(),
                  std::string(p) == "GridPanel")
            << p;
    for (const Case& c : cases) {
        race().SwitchRaceState(c.state);  // the flow's way in: it refreshes the panels
        for (const char* p : panels)
            EXPECT_EQ(engine.Find(std::string("Canvas/") + p)->activeSelf(),
                      std::string(p) == c.shown)
                << "state " << int(c.state) << ", panel " << p;
    }
}

TEST_F(RaceUiTest, RaceTypeChoosesBetweenResultsTableAndDriftScreens) {
    for (RaceType type : {RaceType::Circuit, RaceType::Drift, RaceType::Elimination}) {
        Load({.raceType = type});
        const bool drift = type == RaceType::Drift;
        EXPECT_EQ(ui().driftUI.driftPanel->activeSelf(), drift);
        EXPECT_EQ(ui().raceResultsPanel->activeSelf(), !drift);
        EXPECT_EQ(ui().driftResultsPanel->activeSelf(), drift);
        if (drift) {
            EXPECT_EQ(Text(ui().driftUI.goldPoints), "10,000");
            EXPECT_EQ(Text(ui().driftUI.silverPoints), "5,000");
            EXPECT_EQ(Text(ui().driftUI.bronzePoints), "1,000");
        } else {
            EXPECT_EQ(Text(ui().driftUI.goldPoints), "");
        }
    }
}

// --- HUD texts --------------------------------------------------------------------------------

TEST_F(RaceUiTest, HudTextsFollowTheRaceType) {
    Load();
    Statistics& p = Player();
    AddRacer("Rival", "Hornet");
    AddRacer("Other", "Wasp");
    p.rank = 2;
    p.lap = 2;
    p.checkpoint = 3;
    p.checkpoints.resize(2);  // two checkpoints per lap
    p.currentLapTime = "00:12:34";
    p.totalRaceTime = "01:02:03";
    p.bestLapTime = "00:10:00";  // this race's best; the HUD shows the stored best instead
    race().settings.totalLaps = 3;
    race().live.eliminationCounter = 12.5f;
    ranks().currentRacers = 3;

    struct Case {
        RaceType type;
        const char* prev;        // the player's prevLapTime
        const char* storedBest;  // "BestTime" + scene, or null: key absent
        const char* rank;
        const char* lap;
        const char* current;
        const char* total;
        const char* previous;
        const char* best;
    };
    // Key-absent cases first: a stored key cannot be taken back.
    const Case cases[] = {
        {RaceType::Circuit, "", nullptr, "Pos 2/3", "Lap 2/3", "Current 00:12:34", "Total 01:02:03",
         "Last --:--:--", "Best --:--:--"},
        {RaceType::LapKnockout, "00:40:00", nullptr, "Pos 2/3", "Lap 2/3", "Current 00:12:34",
         "Total 01:02:03", "Last 00:40:00", "Best --:--:--"},
        {RaceType::TimeTrial, "00:40:00", "00:39:99", "Pos 2/3", "Lap 2", "Current 00:12:34",
         "Total 01:02:03", "Last 00:40:00", "Best 00:39:99"},
        {RaceType::SpeedTrap, "", "00:39:99", "Pos 2/3", "Lap 2/3", "Current 00:12:34",
         "Total 01:02:03", "Last --:--:--", "Best 00:39:99"},
        {RaceType::Checkpoints, "00:40:00", "00:39:99", "Pos 2/3", "CP 3/6", "Time : 00:12:34", "",
         "", "Best 00:39:99"},
        {RaceType::Elimination, "00:40:00", "00:39:99", "Pos 2/3", "Lap 2/3", "Time : 00:12:50",
         "Total 01:02:03", "Last 00:40:00", "Best 00:39:99"},
        {RaceType::Drift, "", "00:39:99", "", "Lap 2/3", "Time 00:12:34", "Total 01:02:03",
         "Last --:--:--", "Best 00:39:99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kestrix::RaceTypeName(c.type));
        race().settings._raceType = c.type;
        p.prevLapTime = c.prev;
        if (c.storedBest) Prefs::SetString(Keys::BestTime(kScene), c.storedBest);
        Frames(1);
        const Kestrix::RacingUI& r = ui().racingUI;
        EXPECT_EQ(Text(r.rank), c.rank);
        EXPECT_EQ(Text(r.lap), c.lap);
        EXPECT_EQ(Text(r.currentLapTime), c.current);
        EXPECT_EQ(Text(r.totalTime), c.total);
        EXPECT_EQ(Text(r.previousLapTime), c.previous);
        EXPECT_EQ(Text(r.bestLapTime), c.best);
    }
}

TEST_F(RaceUiTest, NothingIsWrittenUntilAPlayerExistsAndTheFirstFrameOnlyFindsIt) {
    Load();
    Frames(3);
    EXPECT_EQ(Text(ui().racingUI.lap), "");
    Statistics& p = AddRacer("You", "Falcon", true);
    p.lap = 1;
    Frames(1);  // finds the player, nothing else
    EXPECT_EQ(ui().player.get(), &p);
    EXPECT_EQ(Text(ui().racingUI.lap), "");
    Frames(1);
    EXPECT_EQ(Text(ui().racingUI.lap), "Lap 1/3");
}

// --- countdown --------------------------------------------------------------------------------

TEST_F(RaceUiTest, CountdownLightsSoundsAndTextFollowTheValue) {
    Load();
    SoundManager2& calls = *SoundManager2::_soundManager.get();
    Kestrix::RacingUI& r = ui().racingUI;
    r.countdown->text = "kept";
    struct Case {
        const char* value;
        // red on, red off, yellow on, yellow off, green on, green off
        bool lights[6];
        const char* text;
        const char* sound;
        bool controls;
    };
    const Case cases[] = {
        {"3", {true, false, false, true, false, true}, "kept", "Three", false},
        {"2", {false, true, true, false, false, true}, "kept", "Two", false},
        {"1", {false, true, false, true, true, false}, "kept", "One", false},
        {"GO!", {false, false, false, false, false, false}, "GO!", "Go", true},
        {"", {false, false, false, false, false, false}, "", "Go", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        for (auto* s : {calls.One.get(), calls.Two.get(), calls.Three.get(), calls.Go.get()})
            s->Stop();
        ui().SetCountDownText(c.value);
        const Ref<SceneObject>* lights[] = {&r.redLightOn,     &r.redLightOff,  &r.yellowLightOn,
                                            &r.yellowLightOff, &r.greenLightOn, &r.greenLightOff};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ((*lights[k])->activeSelf(), c.lights[k]) << "light " << k;
        EXPECT_EQ(r.countdown->text, c.text);
        for (auto* s : {calls.One.get(), calls.Two.get(), calls.Three.get(), calls.Go.get()})
            EXPECT_EQ(s->isPlaying(), s->gameObject().name() == c.sound) << s->gameObject().name();
        EXPECT_EQ(r.VehicleControleCanvus->activeSelf(), c.controls);
        EXPECT_EQ(r.AfterRaceStartCanvus->activeSelf(), c.controls);
    }
    EXPECT_EQ(audio.VoicesOf("Go").size(), 1u);
}

TEST_F(RaceUiTest, CountdownWithoutItsTextOrSoundsChangesNothingElse) {
    Load();
    Object::Destroy(&SoundManager2::_soundManager->gameObject());
    Frames(1);
    ui().SetCountDownText("GO!");  // no sound source to play: lights and text only
    EXPECT_EQ(ui().racingUI.countdown->text, "GO!");
    EXPECT_FALSE(ui().racingUI.redLightOff->activeSelf());
    ui().racingUI.countdown = nullptr;
    ui().SetCountDownText("3");
    EXPECT_FALSE(ui().racingUI.redLightOn->activeSelf());
}

// --- info messages ----------------------------------------------------------------------------

// Texts the race info shows, each with the game time it appeared at.
std::vector<std::pair<std::string, double>> WatchInfo(HudFixture& f, float seconds) {
    std::vector<std::pair<std::string, double>> seen{
        {f.ui().racingUI.raceInfo->text, Time::time()}};
    for (int i = 0; i < int(seconds * 60); ++i) {
        f.Frames(1);
        const std::string& t = f.ui().racingUI.raceInfo->text;
        if (t != seen.back().first) seen.emplace_back(t, Time::time());
    }
    return seen;
}

TEST_F(RaceUiTest, ASecondMessageInTheSameFrameWaitsAndThenShowsForTwoSecondsInWhite) {
    Load();
    ui().ShowRaceInfo("Final Lap!", 1.0f, ui::colors::Red);
    ui().ShowRaceInfo("New best time!", 5.0f, ui::colors::Green);
    const ui::Text& info = *ui().racingUI.raceInfo;
    EXPECT_EQ(info.text, "Final Lap!");
    EXPECT_EQ(info.color, ui::colors::Red);
    EXPECT_EQ(ui().raceInfos, std::vector<std::string>{"New best time!"});
    Seconds(1.2f);
    EXPECT_EQ(info.text, "Final Lap!");
    EXPECT_LT(info.color.a, 1.0f);  // fading at 2 per second
    const double t0 = Time::time() - 1.2;
    auto seen = WatchInfo(*this, 6.0f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, "New best time!");
    EXPECT_NEAR(seen[1].second - t0, 1.5, 0.05);  // 1 s shown, 0.5 s fade
    EXPECT_EQ(seen[2].first, "");
    EXPECT_NEAR(seen[2].second - seen[1].second, 2.5, 0.05);  // its own 2 s, not the 5 s asked
    EXPECT_TRUE(ui().raceInfos.empty());
}

TEST_F(RaceUiTest, WaitingMessagesAreShownNewestFirst) {
    Load();
    const double t0 = Time::time();
    ui().ShowRaceInfo("A", 1.0f, ui::colors::White);
    ui().ShowRaceInfo("B", 1.0f, ui::colors::White);
    ui().ShowRaceInfo("C", 1.0f, ui::colors::White);
    auto seen = WatchInfo(*this, 8.0f);
    std::vector<std::string> order;
    order.reserve(seen.size());
    for (auto& s : seen) order.push_back(s.first);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "B", ""}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1].second - t0, 1.5, 0.05);
    EXPECT_NEAR(seen[2].second - t0, 4.0, 0.05);
    EXPECT_NEAR(seen[3].second - t0, 6.5, 0.05);
}

TEST_F(RaceUiTest, InfoMessagesWaitOutAPause) {
    Load();
    ui().ShowRaceInfo("Final Lap!", 1.0f, ui::colors::White);
    Time::setTimeScale(0.0f);
    Seconds(10.0f);
    EXPECT_EQ(ui().racingUI.raceInfo->text, "Final Lap!");
    EXPECT_EQ(ui().racingUI.raceInfo->color.a, 1.0f);
    Time::setTimeScale(1.0f);
    Seconds(1.6f);
    EXPECT_EQ(ui().racingUI.raceInfo->text, "");
}

TEST_F(RaceUiTest, DriftStatusShowsForTwoSeconds) {
    Load({.raceType = RaceType::Drift});
    ui().ShowDriftRaceInfo("Drift Failed!", ui::colors::Red);
    EXPECT_EQ(ui().driftUI.driftStatus->text, "Drift Failed!");
    EXPECT_EQ(ui().driftUI.driftStatus->color, ui::colors::Red);
    Seconds(1.9f);
    EXPECT_EQ(ui().driftUI.driftStatus->text, "Drift Failed!");
    Seconds(0.2f);
    EXPECT_EQ(ui().driftUI.driftStatus->text, "");
}

// --- wrong way, standings, grid, results ------------------------------------------------------

TEST_F(RaceUiTest, WrongWayWarningFollowsThePlayerWhileRacing) {
    Load();
    Statistics& p = Player();
    for (bool wrong : {true, false, true}) {
        p.goingWrongway = wrong;
        Frames(1);
        EXPECT_EQ(ui().racingUI.wrongwayText->text, wrong ? "Wrong Way!" : "");
        EXPECT_EQ(ui().racingUI.wrongwayImage->enabled(), wrong);
    }
    race().live._raceState = RaceState::Paused;  // paused: the warning is left as it was
    p.goingWrongway = false;
    Frames(1);
    EXPECT_EQ(ui().racingUI.wrongwayText->text, "Wrong Way!");
}

TEST_F(RaceUiTest, StandingsShowTheRowsInUseWithThePlayersRowInPlayerColour) {
    Load({.racersCounted = 3});  // the race manager spawned before the UI started
    const auto& rows = ui().racingUI.inRaceStandings;
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].position->text, std::to_string(k + 1));
        EXPECT_EQ(rows[k].position->gameObject().parent()->activeSelf(), k < 3) << "row " << k;
    }
    ranks().totalRacers = 0;  // the fixture counts its own racers
    AddRacer("Ana", "Hornet");
    Player("You");
    AddRacer("Bo", "Wasp");
    ranks().racerRanks[1].speedRecord = 123.5f;
    Frames(1);
    EXPECT_EQ(rows[0].name->text, "Ana");
    EXPECT_EQ(rows[1].name->text, "You");
    EXPECT_EQ(rows[2].name->text, "Bo");
    EXPECT_EQ(rows[1].name->color, ui().racingUI.playerColor);
    EXPECT_EQ(rows[1].position->color, ui().racingUI.playerColor);
    EXPECT_EQ(rows[0].name->color, ui().racingUI.normalColor);
    EXPECT_EQ(rows[2].position->color, ui().racingUI.normalColor);
    EXPECT_EQ(rows[1].position->text, "2");  // positions keep the numbers set at clearing
    race().settings._raceType = RaceType::SpeedTrap;
    Frames(1);
    EXPECT_EQ(rows[1].name->text, "You [123.5 mph]");
    EXPECT_EQ(rows[0].name->text, "Ana [0 mph]");
}

TEST_F(RaceUiTest, StandingsRowsStayHiddenForASingleRacer) {
    Load({.racersCounted = 1});
    ui().RefreshInRaceStandings();
    for (const auto& row : ui().racingUI.inRaceStandings)
        EXPECT_FALSE(row.position->gameObject().parent()->activeSelf());
}

TEST_F(RaceUiTest, StartingGridListsTheRacersInSlotOrder) {
    Load({.state = RaceState::StartingGrid});
    Statistics& a = AddRacer("Ana", "Hornet");
    Player("You");
    a.rank = 1;
    Frames(1);
    const auto& rows = ui().startingGrid;
    EXPECT_EQ(rows[0].position->text, "1");
    EXPECT_EQ(rows[0].name->text, "Ana");
    EXPECT_EQ(rows[0].vehicleName->text, "Hornet");
    EXPECT_EQ(rows[1].name->text, "You");
    EXPECT_EQ(rows[1].vehicleName->text, "Falcon");
    EXPECT_EQ(rows[2].name->text, "");
}

TEST_F(RaceUiTest, ResultsTableShowsFinishedKnockedOutAndRunningRacers) {
    Load({.state = RaceState::Complete});
    Statistics& you = Player("You");
    Statistics& ana = AddRacer("Ana", "Hornet");
    Statistics& bo = AddRacer("Bo", "Wasp");
    you.finishedRace = true;
    you.totalRaceTime = "03:00:00";
    you.bestLapTime = "00:58:00";
    ana.totalRaceTime = "02:10:00";  // still racing: its clock is not its result
    bo.knockedOut = true;
    bo.finishedRace = true;  // knocked out wins over finished
    bo.bestLapTime = "01:01:01";
    Frames(1);
    struct Row {
        const char *position, *name, *vehicle, *total, *best;
    };
    const Row expected[] = {
        {"1", "You", "Falcon", "03:00:00", "00:58:00"},
        {"2", "Ana", "Hornet", "Running...", "--:--:--"},
        {"3", "Bo", "Wasp", "Knocked Out", "01:01:01"},
        {"", "", "", "", ""},
    };
    for (size_t k = 0; k < 4; ++k) {
        const auto& row = ui().raceResults[k];
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(row.position->text, expected[k].position);
        EXPECT_EQ(row.name->text, expected[k].name);
        EXPECT_EQ(row.vehicleName->text, expected[k].vehicle);
        EXPECT_EQ(row.totalTime->text, expected[k].total);
        EXPECT_EQ(row.bestLapTime->text, expected[k].best);
    }
    // The table keeps following the racers still out on the track.
    ana.finishedRace = true;
    ana.bestLapTime = "00:55:00";
    Frames(1);
    EXPECT_EQ(ui().raceResults[1].totalTime->text, "02:10:00");
    EXPECT_EQ(ui().raceResults[1].bestLapTime->text, "00:55:00");
}

TEST_F(RaceUiTest, TablesStopAtTheFirstSlotWithoutStatistics) {
    Load({.state = RaceState::Complete});
    Player("You");
    SceneObject& wreck = engine.activeScene()->CreateObject("Wreck");  // no statistics
    ranks().racerRanks[1].racer = Ref<SceneObject>(&wreck);
    ranks().totalRacers = 2;
    AddRacer("Ana", "Hornet");  // slot 2, after the gap
    Frames(1);
    EXPECT_EQ(ui().raceResults[0].name->text, "You");
    EXPECT_EQ(ui().raceResults[1].name->text, "");
    EXPECT_EQ(ui().raceResults[2].name->text, "");
}

TEST_F(RaceUiTest, TablesWithFewerRowsThanRacersShowTheRowsThereAre) {
    Load({.state = RaceState::Complete});
    for (int k = 0; k < 6; ++k) AddRacer("R" + std::to_string(k), "V");
    Player("You");
    Frames(1);
    EXPECT_EQ(ui().raceResults[3].name->text, "R3");
    race().live._raceState = RaceState::Racing;
    Frames(1);
    EXPECT_EQ(ui().racingUI.inRaceStandings[3].name->text, "R3");
}

// --- finish, failure and rewards --------------------------------------------------------------

TEST_F(RaceUiTest, FinishHidesTheHudButKeepsTheFinishedTextVisible) {
    Load();
    SceneObject& finished = ui().racingUI.finishedText->gameObject();
    SceneObject* shadow = &finished.CreateChild("Shadow");
    SceneObject* beside = &finished.parent()->CreateChild("Beside");
    ui().DisableRacePanelChildren();
    ui().SetFinishedText("RACE COMPLETED");
    EXPECT_TRUE(ui().racePanel->activeSelf());
    EXPECT_TRUE(finished.activeInHierarchy());
    EXPECT_EQ(ui().racingUI.finishedText->text, "RACE COMPLETED");
    EXPECT_FALSE(engine.Find("Canvas/RacePanel/Hud")->activeSelf());
    EXPECT_FALSE(ui().racingUI.rank->gameObject().activeSelf());
    EXPECT_FALSE(ui().racingUI.redLightOff->activeSelf());
    EXPECT_FALSE(beside->activeSelf());
    EXPECT_FALSE(shadow->activeSelf());
}

TEST_F(RaceUiTest, FailTextsAreSet) {
    Load();
    ui().SetFailRace("TIMED OUT", "You ran out of time.");
    EXPECT_EQ(ui().failTitle->text, "TIMED OUT");
    EXPECT_EQ(ui().failReason->text, "You ran out of time.");
}

TEST_F(RaceUiTest, RewardCallsFillOnlyTheirOwnLinesAndShowTheWallet) {
    Load();
    PlayerData::currency = 1234567;
    ui().SetRewardText("", "Falcon", "");
    EXPECT_EQ(ui().rewardTexts.rewardVehicle->text, "You Unlocked : Falcon");
    EXPECT_EQ(ui().racingUI.TotalCoinsTxt->text, "1,234,567");
    PlayerData::currency = 1235867;
    ui().SetRewardText("1,300", "", "");
    EXPECT_EQ(ui().rewardTexts.rewardCurrency->text, "1,300");
    EXPECT_EQ(ui().rewardTexts.rewardVehicle->text, "You Unlocked : Falcon");
    EXPECT_EQ(ui().rewardTexts.rewardTrack->text, "");
    EXPECT_EQ(ui().racingUI.TotalCoinsTxt->text, "1,235,867");
    ui().SetRewardText("", "", "Harbour");
    EXPECT_EQ(ui().rewardTexts.rewardTrack->text, "You Unlocked : Harbour");
    EXPECT_EQ(ui().rewardTexts.rewardCurrency->text, "1,300");
    ui().SetRewardText("2600", "", "");  // the level controller's double reward: plain decimal
    EXPECT_EQ(ui().rewardTexts.rewardCurrency->text, "2600");
}

// --- speedometer ------------------------------------------------------------------------------

TEST_F(RaceUiTest, SpeedometerReadsTheKitController) {
    Load();
    SceneObject& text3d = engine.activeScene()->CreateObject("Dash").CreateChild("3DSpeedText");
    auto& speed3d = text3d.AddComponent<ui::Text>();
    Statistics& p = Player();
    auto& bike = p.gameObject().AddComponent<Kestrix::Motorbike_Controller>();
    bike.currentSpeed = 110.0f;
    bike.currentGear = 3;
    bike.nitroCapacity = 0.4f;
    Frames(1);
    const Kestrix::VehicleUI& v = ui().vehicleUI;
    EXPECT_EQ(v.currentSpeed->text, "110KPH");
    EXPECT_EQ(v.currentGear->text, "3");
    EXPECT_FLOAT_EQ(v.nitroBar->fillAmount(), 0.4f);
    // -20 .. 220 by 110 / 220 × 0.85
    EXPECT_NEAR(v.needleRotation, 82.0f, 1e-3f);
    EXPECT_NEAR(v.needle->transform().localEulerAngles().z, 360.0f - 82.0f, 1e-2f);
    EXPECT_EQ(v.speedText3D.get(), &text3d);
    EXPECT_EQ(speed3d.text, "110KPH");
    bike.speedUnit = Kestrix::SpeedUnit::MPH;
    bike.currentSpeed = 500.0f;  // past the dial: the needle stops at the end
    Frames(1);
    EXPECT_EQ(v.currentSpeed->text, "500MPH");
    EXPECT_NEAR(v.needleRotation, 220.0f, 1e-3f);
}

TEST_F(RaceUiTest, SpeedometerIsLeftAloneWithoutAKitController) {
    Load();
    Player();
    Frames(2);
    EXPECT_EQ(ui().vehicleUI.currentSpeed->text, "");
    EXPECT_EQ(ui().vehicleUI.currentGear->text, "");
}

// --- fades, restart, exit ---------------------------------------------------------------------

TEST_F(RaceUiTest, StartFadeRunsOnlyFromAClearOverlay) {
    struct Case {
        float overlay;
        float afterOneSecond;
        float afterThree;
    };
    for (const Case c : {Case{0.0f, 0.5f, 0.0f}, Case{0.4f, 0.4f, 0.4f}}) {
        SCOPED_TRACE("overlay " + std::to_string(c.overlay));
        Load({.fadeOnStart = true, .overlayAlpha = c.overlay});
        Seconds(1.0f);
        EXPECT_NEAR(ui().screenFade->color.a, c.afterOneSecond, 0.03f);
        Seconds(2.0f);
        EXPECT_NEAR(ui().screenFade->color.a, c.afterThree, 1e-6f);
    }
}

TEST_F(RaceUiTest, AFadeStartedWhilePausedWaitsForTheGameToRun) {
    Load();
    ui().PauseResume();
    ASSERT_EQ(race().live._raceState, RaceState::Paused);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ui().ScreenFadeOut(1.0f);
    Seconds(3.0f);
    EXPECT_EQ(ui().screenFade->color.a, 1.0f);
    ui().PauseResume();
    Seconds(0.5f);
    EXPECT_NEAR(ui().screenFade->color.a, 0.5f, 0.03f);
}

TEST_F(RaceUiTest, RestartWhilePausedUnpausesFadesAndReloadsTheScene) {
    Load();
    ui().PauseResume();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_EQ(AudioListener::volume(), 0.0f);
    Ref<Kestrix::RaceUI> before = Kestrix::RaceUI::instance;
    ui().Restart();
    EXPECT_EQ(race().live._raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);  // "MasterVolume" absent
    Seconds(0.5f);                             // fading in at twice the fade speed: 1 per second
    EXPECT_NEAR(ui().screenFade->color.a, 0.5f, 0.03f);
    EXPECT_EQ(*builds, 1);
    Seconds(0.6f);
    EXPECT_EQ(*builds, 2);
    EXPECT_FALSE(before);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kScene);
}

TEST_F(RaceUiTest, RestartAndExitLoadTheirScenes) {
    struct Case {
        bool exit;
        bool fade;
        const char* scene;
        int framesBefore;  // still in the race after these
        int framesAfter;   // loaded after these more
    };
    // Without a fade the load happens at the end of the next frame; with one, after the
    // overlay has become opaque (1 s at twice the fade speed).
    for (const Case c : {Case{false, false, kScene, 0, 1}, Case{true, false, "MainMenuQuor", 0, 1},
                         Case{true, true, "MainMenuQuor", 54, 12}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.fade ? " with fade" : ""));
        Load();
        ui().fadeOnExit = c.fade;
        const int built = *builds;
        c.exit ? ui().Exit() : ui().Restart();
        Frames(c.framesBefore);
        EXPECT_EQ(*builds, built);
        EXPECT_TRUE(Kestrix::RaceUI::instance);
        Frames(c.framesAfter);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        EXPECT_EQ(*builds, c.exit ? built : built + 1);
    }
}

TEST_F(RaceUiTest, ExitToAMissingSceneLiftsTheOverlayAgain) {
    Load();
    ui().menuScene = "NoSuchMenu";
    LogCapture log;
    ui().Exit();
    Seconds(1.2f);
    EXPECT_TRUE(log.Contains("RACEUI: cannot load scene 'NoSuchMenu'; staying in the race"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), kScene);
    EXPECT_EQ(ui().screenFade->color.a, 0.0f);
}

}  // namespace
