// Best laps: every racer keeps its own, the player's goes into the preference store under the
// scene's keys.
#include "race/RaceClock.h"
#include "race/progress/ProgressScene.h"

using namespace progresstest;

namespace {

// Both keys are built from the scene's name, so each test looks for the record under the same
// scene that Load brings up.
class BestTimeTest : public ProgressTest {
protected:
    std::string FloatKey() const { return Keys::BestTimeFloat(kSceneName); }
    std::string TextKey() const { return Keys::BestTime(kSceneName); }

    // Drives the player until its lap count reaches `lap`, at a speed chosen per lap; returns the
    // time of the lap just completed.
    float DriveUntilLap(Racer& r, int lap, const std::function<float(int)>& speedOnLap) {
        // The limit of 7200 frames is 120 seconds of game time, so a lap that never completes ends
        // the loop and fails the check below instead of running forever.
        for (int i = 0; i < 7200 && r.stats().lap < lap; ++i) {
            // The speed is looked up from the lap count before each move, so a new lap's speed
            // applies from the frame after the count rises.
            Drive(r, speedOnLap(r.stats().lap));
            engine.Tick(kFrame);
        }
        EXPECT_EQ(r.stats().lap, lap);
        return r.stats().prevLapCounter;
    }
};

TEST_F(BestTimeTest, TheFirstLapIsStoredUnlessAFasterBestIsStoredAsANumber) {
    struct Case {
        const char* what;
        std::function<void(const std::string& floatKey, const std::string& textKey)> stored;
        bool written;
    };
    const Case cases[] = {
        {"nothing stored", [](auto&, auto&) {}, true},
        {"a faster best stored only as text",
         [](auto&, const std::string& text) { Prefs::SetString(text, "00:05:00"); }, true},
        {"a slower best",
         [](const std::string& f, const std::string& t) {
             Prefs::SetFloat(f, 100.0f);
             Prefs::SetString(t, "01:40:00");
         },
         true},
        {"a faster best",
         [](const std::string& f, const std::string& t) {
             Prefs::SetFloat(f, 3.0f);
             Prefs::SetString(t, "00:03:00");
         },
         false},
        {"text where the number belongs",
         [](const std::string& f, auto&) { Prefs::SetString(f, "fast"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own empty store in memory, so no record carries over from the case
        // before. It has to be installed before the case writes its values, because those writes
        // go through Prefs.
        store = PreferenceStore::Open(":memory:");
        Prefs::Install(store.get());
        c.stored(FloatKey(), TextKey());
        const std::string textBefore = Prefs::GetString(TextKey());
        const float floatBefore = Prefs::GetFloat(FloatKey());
        Load();
        Racer& r = AddRacer("Rider", true, -30.0f);
        Go();
        // A ring of radius 40 is roughly 250 units round, so at 30 units per second a lap takes
        // over 8 seconds: slower than the stored 3 and faster than the stored 100.
        const float lap = DriveUntilLap(r, 2, [](int) { return 30.0f; });
        ASSERT_GT(lap, 5.0f);  // slower than every stored best but the slow one
        if (c.written) {
            EXPECT_EQ(Prefs::GetFloat(FloatKey()), lap);
            EXPECT_EQ(Prefs::GetString(TextKey()), RaceClock::FormatTime(lap));
        } else {
            EXPECT_EQ(Prefs::GetFloat(FloatKey()), floatBefore);
            EXPECT_EQ(Prefs::GetString(TextKey()), textBefore);
        }
        // The records hold plain pointers into this case's scene, so they are dropped before the
        // next case loads its own. The reference r must not be used after this.
        racers.clear();
    }
}

TEST_F(BestTimeTest, LaterLapsAreStoredOnlyWhenFaster) {
    TrackOptions o;
    // The test drives until lap 4, which the default race of three laps would not leave room for.
    o.laps = 10;
    Load(o);
    Racer& r = AddRacer("Rider", true, -30.0f);
    Go();
    // DriveUntilLap(r, 3) times lap 2, so the second result comes from 45 units per second and the
    // third from 20. The order is medium, fast, slow: one lap that must replace the record and one
    // that must not.
    const auto speed = [](int lap) { return lap == 2 ? 45.0f : lap == 3 ? 20.0f : 30.0f; };
    const float first = DriveUntilLap(r, 2, speed);
    EXPECT_EQ(Prefs::GetFloat(FloatKey()), first);
    const float faster = DriveUntilLap(r, 3, speed);
    ASSERT_LT(faster, first);
    EXPECT_EQ(Prefs::GetFloat(FloatKey()), faster);
    EXPECT_EQ(Prefs::GetString(TextKey()), RaceClock::FormatTime(faster));
    const float slower = DriveUntilLap(r, 4, speed);
    ASSERT_GT(slower, faster);
    EXPECT_EQ(Prefs::GetFloat(FloatKey()), faster);
    EXPECT_EQ(Prefs::GetString(TextKey()), RaceClock::FormatTime(faster));
    // The racer's own best lap follows the same laps.
    EXPECT_EQ(r.stats().bestLapCounter, faster);
    EXPECT_EQ(r.stats().bestLapTime, RaceClock::FormatTime(faster));
}

TEST_F(BestTimeTest, OpponentsKeepTheirBestLapButStoreNothing) {
    Load();
    Racer& r = AddRacer("Rival", false, -30.0f);
    Go();
    const float lap = DriveUntilLap(r, 2, [](int) { return 30.0f; });
    EXPECT_EQ(r.stats().bestLapCounter, lap);
    // Asking whether the key exists shows that nothing was written, which a read of the value
    // alone could not tell.
    EXPECT_FALSE(Prefs::HasKey(FloatKey()));
    EXPECT_FALSE(Prefs::HasKey(TextKey()));
}

}  // namespace
