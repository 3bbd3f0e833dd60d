// The kit front end's launch keys reach the race on the kit's tracks; a key that is present but
// unusable keeps the scene's value with one warning naming it; the career's races ignore them.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/Log.h"
#include "race/GhostVehicle.h"
#include "race/RaceUI.h"
#include "race/kit/KitRace.h"
#include "scenes/KitTrackScene.h"

namespace {

using engine::Prefs;
using kittest::KitLaunch;
using kittest::KitRace;
namespace fs = std::filesystem;

// Counts lines, not occurrences: a line that holds the text twice still counts once.
size_t Mentions(const engine::LogCapture& log, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : log.Texts()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// All the values differ from KitLaunch's defaults, so a key that was not read would show.
TEST(LaunchKeys, GoodKeysSetTheRace) {
    KitRace r({.track = "PineValley",
               .vehicle = "Tamber",
               .raceType = "Elimination",
               .difficulty = "Easy",
               .opponents = 5,
               .laps = 4});
    ASSERT_TRUE(r.loaded());
    r.Frame();
    const auto& s = r.race().settings;
    EXPECT_EQ(s._raceType, Kestrix::RaceType::Elimination);
    EXPECT_EQ(s.aiDifficulty, Kestrix::AiDifficulty::Easy);
    // The key counts opponents only; the player makes the sixth racer.
    EXPECT_EQ(s.totalRacers, 6);
    EXPECT_EQ(s.totalLaps, 4);
    EXPECT_EQ(r.race().Racers().size(), 6u);
    ASSERT_NE(r.Player(), nullptr);
    EXPECT_EQ(r.Player()->racerDetails.vehicleName, "Tamber");
    EXPECT_EQ(r.Player()->gameObject().name(), "Tamber");
}

// Each case writes a single key, so the others are absent. That lets one run check two rules: the
// bad key gives one warning, and the absent ones give none. The cases mix unknown words, numbers
// out of range and values stored with the wrong type.
TEST(LaunchKeys, EachBadKeyKeepsTheScenesValueWithOneWarningNamingIt) {
    struct Case {
        const char* key;
        // Runs inside KitRace's constructor in place of the usual five keys.
        std::function<void()> write;
    };
    // The difficulty has to match the spelling the keys use, which KitLaunch writes as "Meduim",
    // so "Medium" is an unusable value here.
    const std::vector<Case> cases = {
        {"PlayerVehicle", [] { Prefs::SetString(Keys::PlayerVehicle, "PlayerVehicles/1"); }},
        {"PlayerVehicle", [] { Prefs::SetInt(Keys::PlayerVehicle, 2); }},
        {"RaceType", [] { Prefs::SetString(Keys::RaceType, "Sprint"); }},
        {"RaceType", [] { Prefs::SetInt(Keys::RaceType, 3); }},
        {"AiDifficulty", [] { Prefs::SetString(Keys::AiDifficulty, "Medium"); }},
        {"Opponents", [] { Prefs::SetInt(Keys::Opponents, 40); }},
        {"Opponents", [] { Prefs::SetString(Keys::Opponents, "three"); }},
        {"Laps", [] { Prefs::SetInt(Keys::Laps, 0); }},
        {"Laps", [] { Prefs::SetFloat(Keys::Laps, 2.5f); }},
    };
    using D = scenes::KitRaceDefaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Must exist before the race, since the keys can be read while the constructor loads the
        // scene.
        engine::LogCapture log;
        KitRace r({.track = "HarbourLoop", .writeKeys = c.write});
        ASSERT_TRUE(r.loaded());
        r.Frame();
        // The first count allows one warning in all, and the second shows that it names this key.
        // Either alone would let a wrong or an extra warning pass.
        EXPECT_EQ(Mentions(log, "launch key"), 1u);
        EXPECT_EQ(Mentions(log, std::string("launch key \"") + c.key + "\""), 1u);
        const auto& s = r.race().settings;
        // Expected values come from the scene's own defaults, so changing those does not break
        // this test.
        EXPECT_EQ(s._raceType, *Kestrix::ParseRaceType(D::raceType));
        EXPECT_EQ(s.totalRacers, D::opponents + 1);
        EXPECT_EQ(s.totalLaps, D::laps);
        ASSERT_NE(r.Player(), nullptr);
        EXPECT_EQ(r.Player()->racerDetails.vehicleName, D::vehicle);
    }
}

TEST(LaunchKeys, NoKeysRaceTheScenesOwnRaceAndExitLeadsToTheKitMenu) {
    engine::LogCapture log;
    // A function that does nothing, not an empty std::function. KitRace would take an empty one as
    // not given and write its five default keys.
    KitRace r({.track = "CanyonRun", .writeKeys = [] {}});
    ASSERT_TRUE(r.loaded());
    r.Frame();
    EXPECT_EQ(Mentions(log, "launch key"), 0u);
    EXPECT_EQ(r.race().settings.totalLaps, scenes::KitRaceDefaults::laps);
    EXPECT_EQ(Kestrix::RaceUI::instance->menuScene, "KitMenu");
}

// Plays two sessions one after the other that share only the data folder. A ghost in the second
// one's first lap can then only come from the saved file.
TEST(LaunchKeys, TheSavedBestLapIsRacedAtTheNextVisit) {
    const fs::path data =
        fs::temp_directory_path() / ("redline-kit-visit-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Both sessions need the same track and vehicle, as the ghost's file name is made from the
    // two.
    const KitLaunch trial{
        .track = "HarbourLoop", .vehicle = "Ostrel", .raceType = "TimeTrial", .laps = 2};
    float saved = 0.0f;
    {
        // The block ends the first game before the second one is built, so no object or singleton
        // is carried over.
        KitRace first(trial, 3, data.string());
        ASSERT_TRUE(
            first.RunUntil([&] { return first.Player() && first.Player()->lap > 1; }, 300.0f));
        // Copied out now, because the player goes away with the first game.
        saved = first.Player()->bestLapCounter;
    }
    ASSERT_TRUE(fs::exists(data / "ghosts" / "HarbourLoop-Ostrel.ghost"));
    KitRace second(trial, 4, data.string());  // a new start of the game, the same data folder
    bool ghostBeforeFirstLap = false;
    ASSERT_TRUE(second.RunUntil(
        [&] {
            Kestrix::Statistics* p = second.Player();
            // Looks for a ghost during lap 1 only. After that, the lap just driven could have made
            // one itself.
            if (p && p->lap == 1 && second.race().live.raceStarted &&
                second.race().live.activeGhostCar)
                ghostBeforeFirstLap = true;
            return p && p->lap > 1;
        },
        300.0f));
    EXPECT_TRUE(ghostBeforeFirstLap) << "the saved lap drives from the start";
    auto* ghost = second.Player()->gameObject().GetComponent<Kestrix::GhostVehicle>();
    ASSERT_NE(ghost, nullptr);
    // The second session may beat the saved lap and store its own, so the time can be lower but
    // not higher.
    EXPECT_LE(ghost->savedLapTime, saved);
    fs::remove_all(data);
}

}  // namespace
