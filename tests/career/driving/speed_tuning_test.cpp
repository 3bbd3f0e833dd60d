// Per-level speed tuning: the opponents' top speeds drawn from their level's row, the player's
// garage speed, the scene's chase camera, and the HUD's speed read-out.
#include <cmath>
#include <set>

#include "career/EnemySpeedHandler.h"
#include "career/PlayerSpeedManager.h"
#include "career/TPSDistanceSet.h"
#include "career/VpcSpeedSet.h"
#include "career/driving/LevelScene.h"
#include "kit/VehicleController.h"
#include "platform/ui/Text.h"

using namespace level_test;

namespace {

// The whole line is matched, so the 94 dots are part of the expected text.
const std::string kOpponentLine = "Setting Speed Of Opponent" + std::string(94, '.');

// The level controller reads the level key when it goes live, so tests write CurrentLevel first,
// then call Level(), then create opponents.
class SpeedTuningTest : public LevelTest {
protected:
    // An opponent with a scene top speed of 123, started at once.
    Kestrix::Car_Controller& Opponent() {
        SceneObject& obj = scene->CreateObject("Opponent");
        auto& car = obj.AddComponent<Kestrix::Car_Controller>();
        // Both fields start at the same known value, so a test can tell that a level without a row
        // touched neither of them.
        car.topSpeed = car.topspeedCache = 123.0f;
        obj.AddComponent<EnemySpeedHandler>();
        // The handler picks the speed when it starts, which takes one frame after it has been
        // added.
        Frames(1);
        return car;
    }
};

// Level, integer draw, lower bound, upper bound; the upper bound of an integer row is never drawn.
struct Row {
    int level;
    bool integer;
    float lower, upper;
};
// Levels 0 to 5 draw a real number that may reach the upper bound; from 6 on a whole number below
// it is drawn, so level 6 gives 100 to 149. Level 19 has no row, and the speeds do not rise
// steadily from level to level.
constexpr Row kTable[] = {
    {0, false, 60, 90},   {1, false, 60, 90},   {2, false, 90, 110},  {3, false, 80, 100},
    {4, false, 130, 150}, {5, false, 90, 110},  {6, true, 100, 150},  {7, true, 120, 150},
    {8, true, 140, 170},  {9, true, 140, 170},  {10, true, 150, 170}, {11, true, 140, 170},
    {12, true, 150, 180}, {13, true, 160, 180}, {14, true, 150, 190}, {15, true, 160, 190},
    {16, true, 170, 190}, {17, true, 180, 200}, {18, true, 190, 210}, {20, true, 150, 180},
    {21, true, 150, 180}, {22, true, 170, 200}, {23, true, 180, 200}, {24, true, 190, 220},
    {25, true, 200, 230}, {26, true, 210, 240}, {27, true, 220, 250}, {28, true, 230, 260},
    {29, true, 250, 280},
};

TEST_F(SpeedTuningTest, EachLevelDrawsItsOpponentsTopSpeedFromItsRow) {
    for (const Row& row : kTable) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        store->SetInt(Keys::CurrentLevel, row.level);
        RaceStartupScript& level = Level();
        std::set<float> seen;
        bool fractional = false;
        for (int k = 0; k < 40; ++k) {
            Kestrix::Car_Controller& car = Opponent();
            // The car keeps its top speed in two fields, and the draw has to set both alike.
            EXPECT_EQ(car.topSpeed, car.topspeedCache);
            EXPECT_GE(car.topSpeed, row.lower);
            if (row.integer) {
                EXPECT_LT(car.topSpeed, row.upper);
                EXPECT_EQ(car.topSpeed, std::floor(car.topSpeed));
            } else {
                EXPECT_LE(car.topSpeed, row.upper);
                // A real draw can happen to be whole, so one fractional value among the 40 is
                // enough.
                fractional = fractional || car.topSpeed != std::floor(car.topSpeed);
            }
            seen.insert(car.topSpeed);
        }
        // The narrowest integer rows hold 20 values, so 40 draws giving five or fewer different
        // ones is practically impossible unless the speed is fixed.
        EXPECT_GT(seen.size(), 5u) << "drawn, not fixed";
        if (!row.integer) {
            EXPECT_TRUE(fractional) << "a real number is drawn";
        }
        // The controller and the opponents go before the next row, so the next Level() call is the
        // only controller in the scene and old cars do not pile up.
        engine.DestroyImmediate(&level.gameObject());
        for (auto* h : engine.FindObjectsOfType<EnemySpeedHandler>())
            engine.DestroyImmediate(&h->gameObject());
    }
}

TEST_F(SpeedTuningTest, LevelSixNeverDrawsItsUpperBound) {
    store->SetInt(Keys::CurrentLevel, 6);
    Level();
    std::set<float> seen;
    // With 50 possible values, 600 draws miss a given one with a chance of about 0.98^600, some 5
    // in a million, so the checks for 149 and 100 are practically certain to hold.
    for (int k = 0; k < 600; ++k) seen.insert(Opponent().topSpeed);
    EXPECT_EQ(seen.count(150.0f), 0u);
    EXPECT_EQ(seen.count(149.0f), 1u) << "the top of the range is reachable";
    EXPECT_EQ(seen.count(100.0f), 1u);
}

TEST_F(SpeedTuningTest, LevelsWithoutARowKeepTheSceneTopSpeedAndLogOnlyTheFirstLine) {
    // The three values are the gap inside the table, the first level past its end and a negative
    // level.
    for (int lvl : {19, 30, -1}) {
        SCOPED_TRACE(lvl);
        store->SetInt(Keys::CurrentLevel, lvl);
        RaceStartupScript& level = Level();
        // Created after the controller, so the count of one line covers only what the opponent
        // logs.
        LogCapture log;
        Kestrix::Car_Controller& car = Opponent();
        EXPECT_EQ(car.topSpeed, 123.0f);
        EXPECT_EQ(car.topspeedCache, 123.0f);
        EXPECT_EQ(log.Count(kOpponentLine), 1u);
        EXPECT_EQ(log.Texts().size(), 1u);
        engine.DestroyImmediate(&level.gameObject());
    }
}

TEST_F(SpeedTuningTest, LevelZeroAlsoLogsTheDrawnSpeed) {
    store->SetInt(Keys::CurrentLevel, 0);
    Level();
    LogCapture log;
    Kestrix::Car_Controller& car = Opponent();
    const std::vector<std::string> lines = log.Texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], kOpponentLine);
    // rfind with position 0 tests for a prefix. That prefix is 24 characters long, which is where
    // the number is cut out below.
    ASSERT_EQ(lines[1].rfind("Setting Speed Of Player ", 0), 0u) << lines[1];
    // Exact equality needs the log to print enough digits for the float to be read back unchanged;
    // a rounded value would fail.
    EXPECT_EQ(std::stof(lines[1].substr(24)), car.topSpeed) << "the value, in full";
}

TEST_F(SpeedTuningTest, ThePlayersBikeGetsTheGarageSpeedOfTheChosenBike) {
    struct Case {
        const char* what;
        int bike;    // -1: no "CurrentBike"
        int speed;   // -1: no "Speed" key
        bool table;  // the scene gives the bike table's speeds
        float expected;
    };
    // The order of the rows matters, because stored keys stay for the rows after them. The fresh
    // install must come first, before any CurrentBike is written, and the row without a table must
    // come before bike 1 gets a stored speed.
    const Case cases[] = {
        {"fresh install", -1, -1, true, 100.0f},
        {"bike 2 upgraded", 2, 88, true, 88.0f},
        {"bike 3 never stored", 3, -1, true, 220.0f},
        {"bike 7, past the table", 7, -1, true, 70.0f},
        {"no table in the scene", 1, -1, false, 70.0f},
        // Stored values a damaged store can hold: a race must still end.
        {"speed 0", 1, 0, true, 20.0f},
        {"speed below 0", 1, -400, true, 20.0f},
        {"speed far too high", 1, 2147483647, true, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bike >= 0) store->SetInt(Keys::CurrentBike, c.bike);
        if (c.speed >= 0) store->SetInt(Keys::Speed(c.bike), c.speed);
        LogCapture log;
        BikePhysicsController& bike = Bike();
        auto& manager = bike.gameObject().AddComponent<PlayerSpeedManager>();
        // Filled in before the first frame, when the manager starts. The index counts from 0, so
        // bike 3 reads 220; bike 7 is past the five entries and the bike keeps its own 70.
        if (c.table) manager.bikeSpeeds = {100, 160, 190, 220, 270};
        Frames(1);
        EXPECT_EQ(bike.maxSpeed, c.expected);
        // With no stored choice the index is 0, the first bike of the table.
        EXPECT_EQ(manager.CarIndex, std::max(c.bike, 0));
        EXPECT_TRUE(log.Contains("Setting Maximum Speed" + std::to_string(int(c.expected))));
        engine.DestroyImmediate(&bike.gameObject());
    }
}

TEST_F(SpeedTuningTest, TheSceneSetsTheChaseCameraAndTheTargetDistance) {
    RaceStartupScript& level = Level();
    auto& set = scene->CreateObject("Camera settings").AddComponent<TPSDistanceSet>();
    // One setting feeds both the camera and the level's target distance. Were the target left
    // different, the easing around a boost would pull the camera away from the scene's value.
    set.CamDistance = 7.5f;
    set.CamHight = 2.75f;
    Frames(1);
    EXPECT_EQ(camera->distance, 7.5f);
    EXPECT_EQ(camera->height, 2.75f);
    EXPECT_EQ(level.TPSDistance, 7.5f);
}

TEST_F(SpeedTuningTest, TheSpeedReadOutFindsTheBikeAndShowsWholeKilometresPerHour) {
    SceneObject& label = scene->CreateObject("BikeSpeed");
    auto& text = label.AddComponent<ui::Text>("--");
    auto& readOut = label.AddComponent<VpcSpeedSet>();
    // The read-out must get through steps without a bike, leave its text alone and go on looking,
    // since the bike appears later.
    Steps(3);
    EXPECT_EQ(text.text, "--") << "no bike: nothing shown";
    BikePhysicsController& bike = Bike();
    bike.gameObject().GetComponent<RigidBody>()->isKinematic =
        true;  // held still: the test sets its speed
    bike.currentSpeed = 87.9f;
    Steps(1);
    EXPECT_EQ(text.text, "--") << "found this step, shown from the next";
    Steps(1);
    EXPECT_EQ(text.text, "87");
    // A negative value tells cutting from rounding down: -3.5 shows -3, where rounding down would
    // give -4.
    bike.currentSpeed = -3.5f;
    Steps(1);
    EXPECT_EQ(text.text, "-3");
    EXPECT_EQ(readOut.N, -3);
}

}  // namespace
