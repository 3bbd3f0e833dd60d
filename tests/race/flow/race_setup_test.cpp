// Race set-up: the stored preferences, the level table, the spawn clamps and the racer names.
#include <gtest/gtest.h>

#include <set>

#include "core/Keys.h"
#include "platform/runtime/Log.h"
#include "race/RaceTestScene.h"

using namespace racetest;
using Kestrix::RaceManager;

namespace {

// Loads a race scene under different stored preferences and scene settings, then reads back the
// settings, racers and names that the set-up produced. Values in the store must be written before
// Load, because they are taken up during it. Tests of the scene's own settings turn
// loadRacePreferences off, so the level table does not replace them, and edit the race manager
// inside the scene's builder, before it starts. The last test needs no race and sets difficulties
// on a lone opponent control.
class RaceSetupTest : public ::testing::Test, public RaceSceneFixture {};

TEST_F(RaceSetupTest, LevelTableSetsRacersLapsAndRewardAndForcesCircuitAgainstHard) {
    struct Case {
        int level;
        int racers, laps, reward;
    };
    const Case cases[] = {
        {0, 3, 1, 500}, {5, 5, 2, 1300}, {19, 8, 3, 2500}, {20, 5, 1, 2500}, {29, 8, 4, 3000}};
    // The scene asks for another race type and difficulty: the level table overrides both.
    RaceSceneOptions scene;
    scene.raceType = Kestrix::RaceType::Elimination;
    scene.aiDifficulty = Kestrix::AiDifficulty::Easy;
    for (const Case& c : cases) {
        store->SetInt(Keys::CurrentLevel, c.level);
        Load(scene);
        EXPECT_EQ(race().settings.totalRacers, c.racers) << c.level;
        EXPECT_EQ(race().settings.totalLaps, c.laps) << c.level;
        EXPECT_EQ(race().settings.raceRewards[0].currency, c.reward) << c.level;
        EXPECT_EQ(race().settings._raceType, Kestrix::RaceType::Circuit);
        EXPECT_EQ(race().settings.aiDifficulty, Kestrix::AiDifficulty::Hard);
        // The setting alone is not enough: this many racers must really have been spawned.
        EXPECT_EQ(race().Racers().size(), size_t(c.racers)) << c.level;
    }
}

TEST_F(RaceSetupTest, LevelOutsideTheTableKeepsTheScenesValues) {
    // The two nearest levels outside the table, whose last level is 29. The values expected below
    // are the test scene's own.
    for (int level : {30, -1}) {
        store->SetInt(Keys::CurrentLevel, level);
        Load();
        EXPECT_EQ(race().settings.totalLaps, 3) << level;
        EXPECT_EQ(race().settings.raceRewards[0].currency, 500) << level;
        EXPECT_EQ(race().Racers().size(), 4u) << level;
    }
}

TEST_F(RaceSetupTest, StoredBikePicksTheNumberedVehicleAndAMissingOneRacesBikeZero) {
    // The stored number counts from 0 and the vehicle names from 1, so 2 means "Bike3".
    store->SetInt(Keys::CurrentBike, 2);
    LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("Loading Player Vehicle : 2"));
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->racerDetails.vehicleName, "Bike3");
    EXPECT_EQ(player()->gameObject().name(), "Bike3");  // "(Clone)" removed

    // A bike the game does not have (a damaged or edited store) must not leave the race
    // without a player, nor overflow the template's number.
    for (const int stored : {9, -1, 2147483647}) {
        store->SetInt(Keys::CurrentBike, stored);
        // A new capture for this pass, so the line logged for the previous stored number cannot
        // satisfy the check.
        LogCapture log2;
        Load();
        EXPECT_TRUE(log2.Contains("Loading Player Vehicle : 0")) << stored;
        ASSERT_NE(player(), nullptr) << stored;
        EXPECT_EQ(player()->racerDetails.vehicleName, "Bike1") << stored;
    }
}

TEST_F(RaceSetupTest, NoStoredBikeKeepsTheScenesVehicle) {
    LogCapture log;
    // With no bike stored the scene's vehicle stays, unlike a stored number that matches no bike,
    // which falls back to "Bike1".
    Load();
    EXPECT_TRUE(log.Contains("Player Name Not Found "));
    EXPECT_TRUE(log.Contains(
        "RACE: no bike has been chosen in the garage yet; the scene's own bike races"));
    EXPECT_EQ(player()->racerDetails.vehicleName, "SceneBike");
}

TEST_F(RaceSetupTest, PlayerName) {
    // Nothing is stored yet, so the default name is used; a stored name is taken up at the next
    // load.
    Load();
    EXPECT_EQ(player()->racerDetails.racerName, "You");
    store->SetString(Keys::PlayerName, "");
    Load();
    EXPECT_EQ(player()->racerDetails.racerName, "You");
    store->SetString(Keys::PlayerName, "Mika");
    Load();
    EXPECT_EQ(player()->racerDetails.racerName, "Mika");
}

TEST_F(RaceSetupTest, RandomizedPlayerSlotIsNeverTheLast) {
    store->SetInt(Keys::CurrentLevel, 1);  // 4 racers
    std::set<int> slots;
    for (int seed = 1; seed <= 40; ++seed) {
        // Seeded before the load, because the slot is drawn during it. Fixed seeds give the same
        // 40 draws on each run, enough to reach the three allowed slots; slot 4, the last, must
        // not turn up.
        Random::InitState(uint32_t(seed));
        Load();
        slots.insert(race().settings.playerStartRank);
    }
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3}));
}

TEST_F(RaceSetupTest, ClampsFollowTheGridAndLapKnockoutCountsLapsFirst) {
    RaceSceneOptions o;
    o.gridSlots = 5;
    o.loadRacePreferences = false;
    engine.RegisterScene("GamePlay", 2, [o](Scene& s) {
        BuildRaceScene(s, o);
        auto* race = s.Find("RaceManager")->GetComponent<RaceManager>();
        race->settings._raceType = Kestrix::RaceType::LapKnockout;
        // Eight racers for five grid slots, and a start place beyond both, so both clamps have
        // work to do.
        race->settings.totalRacers = 8;
        race->settings.playerStartRank = 20;
    });
    engine.LoadNow("GamePlay");
    Frames(1);
    EXPECT_EQ(race().settings.totalRacers, 5);
    // Laps are one fewer than the racers asked for, 8 - 1 = 7. Had the racers been cut to the five
    // slots first, this would be 4.
    EXPECT_EQ(race().settings.totalLaps, 7);
    EXPECT_LT(race().settings.playerStartRank, 5);
}

TEST_F(RaceSetupTest, OrderSpawnUsesTemplatesInListOrderOnceEach) {
    RaceSceneOptions o;
    o.loadRacePreferences = false;
    engine.RegisterScene("GamePlay", 2, [o](Scene& s) {
        BuildRaceScene(s, o);
        auto* race = s.Find("RaceManager")->GetComponent<RaceManager>();
        race->settings._aiSpawnType = Kestrix::AISpawnType::Order;
        // The player gets the fixed first place, which leaves three of the four racers to be taken
        // from the templates.
        race->settings._playerSpawnPosition = Kestrix::PlayerSpawnPosition::Selected;
        race->settings.playerStartRank = 1;
        race->settings.totalRacers = 4;
    });
    engine.LoadNow("GamePlay");
    Frames(1);
    std::vector<std::string> opponents;
    for (auto* r : race().Racers())
        if (!r->IsPlayer()) opponents.push_back(r->racerDetails.vehicleName);
    EXPECT_EQ(opponents, (std::vector<std::string>{"Rival0", "Rival1", "Rival2"}));
    // A used template leaves the list, so three opponents out of four templates leave one.
    EXPECT_EQ(race().settings.opponentCars.size(), 1u);
}

TEST_F(RaceSetupTest, TooFewTemplatesAllowDuplicates) {
    RaceSceneOptions o;
    o.opponentTemplates = 1;
    // Seven opponents are needed and there is one template, so without duplicates the field could
    // not be filled.
    store->SetInt(Keys::CurrentLevel, 19);  // 8 racers
    Load(o);
    EXPECT_TRUE(race().settings.allowDuplicateRacers);
    EXPECT_EQ(race().Racers().size(), 8u);
}

TEST_F(RaceSetupTest, OpponentsGetDistinctNamesAndHardDifficulty) {
    store->SetInt(Keys::CurrentLevel, 19);
    Load();
    std::set<std::string> names;
    for (auto* r : race().Racers()) {
        if (r->IsPlayer()) continue;
        EXPECT_FALSE(r->racerDetails.racerName.empty());
        names.insert(r->racerDetails.racerName);
        auto* ai = r->gameObject().GetComponent<Kestrix::OpponentControl>();
        EXPECT_EQ(ai->tuning.difficulty, Kestrix::AiDifficulty::Hard);
        EXPECT_EQ(ai->tuning.accelerationWander, 0.0f);
    }
    // A set drops repeated names, so seven entries for the seven opponents of an 8-racer level
    // show that no two share a name.
    EXPECT_EQ(names.size(), 7u);
}

TEST_F(RaceSetupTest, SecondNameLoadAddsNothingAndRunningOutFallsBackToVehicleNames) {
    store->SetInt(Keys::CurrentLevel, 1);  // 4 racers: three opponents
    Load();
    RaceManager& r = race();
    // Emptied first, so the count below comes from one call of LoadRacerNames; the second call
    // must then leave a filled list as it is.
    r.live.opponentNamesList.clear();
    r.LoadRacerNames();
    const size_t count = r.live.opponentNamesList.size();
    EXPECT_GE(count, 40u);
    r.LoadRacerNames();
    EXPECT_EQ(r.live.opponentNamesList.size(), count);

    r.live.opponentNamesList = {"OnlyOne"};
    LogCapture log;
    // A name given to one opponent is not given to the next, so "OnlyOne" serves one of the three
    // and the other two take their vehicle's name.
    r.SetRacerPreferences();  // three opponents, one name left
    int named = 0, fallback = 0;
    for (auto* s : r.Racers()) {
        if (s->IsPlayer()) continue;
        if (s->racerDetails.racerName == "OnlyOne") ++named;
        else if (s->racerDetails.racerName == s->racerDetails.vehicleName) ++fallback;
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(fallback, 2);
}

TEST(SetDifficultyTest, TableOfDifficulties) {
    Engine e;
    auto& obj = e.CreateEmptyScene("S").CreateObject("AI");
    auto& ai = obj.AddComponent<Kestrix::OpponentControl>();
    // Some values are drawn at random within a range, so they are drawn 50 times to test the
    // limits. The nitro ranges of the two difficulties meet at 0.25.
    for (int i = 0; i < 50; ++i) {
        ai.SetDifficulty(Kestrix::AiDifficulty::Easy);
        EXPECT_EQ(ai.tuning.brakeSensitivity, 0.5f);
        EXPECT_GE(ai.tuning.accelerationWander, 0.5f);
        EXPECT_LE(ai.tuning.accelerationWander, 0.75f);
        EXPECT_LE(ai.tuning.nitroProbability, 0.25f);
        ai.SetDifficulty(Kestrix::AiDifficulty::Meduim);
        EXPECT_EQ(ai.tuning.accelerationSensitivity, 0.8f);
        EXPECT_GE(ai.tuning.nitroProbability, 0.25f);
        EXPECT_LE(ai.tuning.nitroProbability, 0.75f);
    }
    // A value that the two difficulties above do not set, to show that Custom leaves the tuning as
    // it finds it.
    ai.tuning.accelerationSensitivity = 0.42f;
    ai.SetDifficulty(Kestrix::AiDifficulty::Custom);
    EXPECT_EQ(ai.tuning.accelerationSensitivity, 0.42f);
    EXPECT_EQ(ai.tuning.difficulty, Kestrix::AiDifficulty::Meduim);  // Custom is not stored
}

}  // namespace
