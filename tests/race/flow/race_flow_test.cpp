// The race state machine: countdown timing, pause, knockouts, the end of the player's race,
// rewards, and the level controller's result handling.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "race/RaceClock.h"
#include "race/RaceTestScene.h"

using namespace racetest;
using Kestrix::ClockText;
using Kestrix::RaceClock;
using Kestrix::RaceManager;
using Kestrix::RaceState;
using Kestrix::RaceType;

namespace {

// Drives a test race frame by frame and checks what the race manager and the level controller
// leave in the UI, the log and the preference store. Stored values such as the current level go in
// before Load, because the race takes them up while it is set up; most race tests then step frames
// to the start and call PauseRace, KnockoutRacer or EndRace directly. Pausing and finishing change
// the global time scale, so SetUp puts it back to 1 before a test in this fixture. The clock text,
// level controller and scene table tests further down do not run a race to its end.
class RaceFlowTest : public ::testing::Test, public RaceSceneFixture {
protected:
    void SetUp() override { Time::setTimeScale(1.0f); }
    // Frames until the race has started; returns the seconds it took.
    float UntilGo() {
        // Counts frames at 60 to the second and gives up after 1200 of them, so a countdown that
        // hangs returns 20 instead of looping forever. The result equals game seconds only at time
        // scale 1.
        int frames = 0;
        while (!race().live.raceStarted && frames < 60 * 20) {
            Frames(1);
            ++frames;
        }
        return float(frames) / 60.0f;
    }
};

TEST_F(RaceFlowTest, CountdownTicksAboutASecondApartAndGoComesAboutFourSecondsAfterTheDelay) {
    Load();  // start: spawn and countdown sequence begin
    EXPECT_EQ(race().live._raceState, RaceState::Racing);  // the state changes before the numbers
    std::vector<std::pair<int, double>> ticks;
    int last = -1;
    const double t0 = Time::time();
    // The countdown number is read after the frame and before the loop tests raceStarted again, so
    // a 0 that comes in the same frame as the start is still recorded. Starting last at -1 lets
    // that 0 count as a change.
    while (!race().live.raceStarted && Time::time() - t0 < 20.0) {
        Frames(1);
        if (race().live.startCountdown && race().live.currentCountdownTime != last) {
            last = race().live.currentCountdownTime;
            ticks.emplace_back(last, Time::time() - t0);
        }
    }
    // Without a start the loop ended on its 20 second limit, and the times below would mean
    // nothing.
    ASSERT_TRUE(race().live.raceStarted);
    const double go = Time::time() - t0;
    // 4 (countdownFrom + 1) at the end of the delay, then 3, 2, 1, 0 a second apart.
    ASSERT_GE(ticks.size(), 4u);
    // The times are left out here so the order of the numbers is compared exactly; the gaps
    // between them get a tolerance of three frames.
    std::vector<int> numbers;
    numbers.reserve(ticks.size());
    for (auto& t : ticks) numbers.push_back(t.first);
    EXPECT_EQ(numbers, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_NEAR(ticks[1].second - ticks[0].second, 1.0, 0.05);  // 3 comes about 1 s after the delay
    EXPECT_NEAR(ticks[2].second - ticks[1].second, 1.0, 0.05);
    EXPECT_NEAR(ticks[3].second - ticks[2].second, 1.0, 0.05);
    // The delay takes 3 s and the steps from 4 down to 0 take four more, so the start comes with
    // the 0 at about 7 s.
    EXPECT_NEAR(go, 3.0 + 4.0, 0.1);
}

TEST_F(RaceFlowTest, PauseDuringTheCountdownFreezesItAndUnpauseResumes) {
    Load();
    Frames(60);  // 1 s into the 3 s delay
    race().PauseRace();
    EXPECT_EQ(race().live._raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // Much longer than the 6 s still to run, so a countdown that went on during the pause would
    // have started the race by now.
    Seconds(30);
    EXPECT_FALSE(race().live.raceStarted);
    // The same call pauses and resumes, depending on the state it finds.
    race().PauseRace();
    EXPECT_EQ(race().live._raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);  // "MasterVolume" absent
    // One of the 7 s had passed before the pause: 2 s of delay and 4 s of numbers are left. A
    // countdown that began again would take 7 s.
    EXPECT_NEAR(UntilGo(), 6.0f, 0.1f);
}

TEST_F(RaceFlowTest, PauseIsIgnoredOnTheGridAndAfterTheFinish) {
    RaceSceneOptions o;
    // The scene is registered by hand so that the grid is switched on after the build and before
    // the race starts; changing it after the load would come too late.
    engine.RegisterScene("GamePlay", 2, [o](Scene& s) {
        BuildRaceScene(s, o);
        s.Find("RaceManager")->GetComponent<RaceManager>()->settings.showStartingGrid = true;
    });
    engine.LoadNow("GamePlay");
    Frames(5);
    race().PauseRace();
    EXPECT_EQ(race().live._raceState, RaceState::StartingGrid);
    // The state is forced back to Racing, which normally allows a pause, so that the completed
    // flag alone has to refuse it.
    race().live.raceCompleted = true;
    race().live._raceState = RaceState::Racing;
    race().PauseRace();
    EXPECT_EQ(race().live._raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RaceFlowTest, StartReleasesEveryRacer) {
    Load();
    Frames(1);
    // Before the start no racer may be controllable, opponents included; the same loop after the
    // start expects the opposite.
    for (auto* r : race().Racers())
        EXPECT_FALSE(r->gameObject().GetComponent<Kestrix::Motorbike_Controller>()->controllable);
    UntilGo();
    for (auto* r : race().Racers())
        EXPECT_TRUE(r->gameObject().GetComponent<Kestrix::Motorbike_Controller>()->controllable);
}

TEST_F(RaceFlowTest, KnockoutTextsFollowTheRaceType) {
    struct Case {
        RaceType type;
        const char* title;
        const char* reason;
        const char* suffix;
    };
    const Case cases[] = {
        {RaceType::Elimination, "ELIMINATED", "You were eliminated from the race.", " eliminated."},
        {RaceType::LapKnockout, "KNOCKED OUT", "You were knocked out of the race.",
         " knocked out."},
        {RaceType::Checkpoints, "TIMED OUT", "You ran out of time.", " timed out."},
    };
    for (const Case& c : cases) {
        // A knockout swaps the player's controls and layers for good, so a fresh race is loaded
        // for the next type.
        Load();
        Frames(1);
        // Set after the load, so the race is built the same way for the three cases and the type
        // decides the texts at the moment of the knockout.
        race().settings._raceType = c.type;
        Kestrix::Statistics* p = player();
        race().KnockoutRacer(p);
        EXPECT_TRUE(p->knockedOut);
        EXPECT_EQ(race().live._raceState, RaceState::KnockedOut);
        // The bike is handed over: the player's control is switched off and an opponent control is
        // found on the same object, which can go on driving it.
        EXPECT_FALSE(p->gameObject().GetComponent<Kestrix::PlayerControl>()->enabled());
        EXPECT_TRUE(p->gameObject().GetComponent<Kestrix::OpponentControl>());
        // Every part of the racer below its root passes through the others now.
        EXPECT_EQ(p->gameObject().Find("Body/Wheel")->layer(),
                  LayerMask::NameToLayer("IgnoreCollision"));
        EXPECT_EQ(p->gameObject().layer(), LayerMask::NameToLayer("Default"));
        EXPECT_EQ(ui().failTitle->text, c.title);
        EXPECT_EQ(ui().failReason->text, c.reason);
        // The suffix begins with a space because it is joined straight to the racer's name, as in
        // "You eliminated.".
        EXPECT_EQ(ui().racingUI.raceInfo->text, p->racerDetails.racerName + c.suffix);
    }
}

TEST_F(RaceFlowTest, EndRaceRunsFinishedTextThenRewardsThenResult) {
    // Current and unlocked level are equal, which makes this the newest open level: a win pays its
    // 1300 coins and opens level 6.
    store->SetInt(Keys::CurrentLevel, 5);
    store->SetInt(Keys::UnlockedLevel, 5);
    // The grouping sign is fixed here because the reward text below is compared with "1,300".
    core::SetDisplayLocale(core::GroupingLocale(','));
    Load();
    UntilGo();
    LogCapture log;
    // No frame runs between this call and the checks up to the unlocked level, so the payment, the
    // texts and the unlock must all be done before EndRace returns.
    race().EndRace(1);
    EXPECT_TRUE(race().live.raceCompleted);
    EXPECT_EQ(Time::timeScale(), 0.8f);  // the level controller's slow-motion finish came first
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 1300);
    EXPECT_EQ(level().TotalReward, 1300);
    EXPECT_TRUE(log.Contains("Reward Currency : 1300"));
    EXPECT_EQ(ui().rewardTexts.rewardCurrency->text, "1,300");
    EXPECT_EQ(ui().racingUI.finishedText->text, "RACE COMPLETED");
    EXPECT_TRUE(level().RaceCompleteObject->activeSelf());
    const auto lines = log.Texts();
    // If the reward line were absent this would be the end of the list, which does not come before
    // the unlock line, so the order check would fail too.
    const auto reward = std::find(lines.begin(), lines.end(), "Reward Currency : 1300");
    const auto unlock =
        std::find(lines.begin(), lines.end(), "Settting Current Level ......................6");
    // Checked before the comparison: an absent unlock line would be the end of the list, and a
    // found reward line would pass as being before it.
    ASSERT_NE(unlock, lines.end());
    EXPECT_LT(reward, unlock);
    EXPECT_EQ(store->GetInt(Keys::UnlockedLevel), 6);
    // Five seconds of game time later the race is complete at normal speed.
    Seconds(5.0f / 0.8f - 0.2f);
    // At 0.8 speed the 5 s take 6.25 s of frames. After 6.05 s about 4.84 s of game time have
    // passed, and the next half second brings it to 5.24 s.
    EXPECT_NE(race().live._raceState, RaceState::Complete);
    Seconds(0.5f);
    EXPECT_EQ(race().live._raceState, RaceState::Complete);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Pausing after the finish does nothing.
    race().PauseRace();
    EXPECT_EQ(race().live._raceState, RaceState::Complete);
}

TEST_F(RaceFlowTest, RewardsOnlyOnTheNewestOpenLevelAndBySecondPlace) {
    struct Case {
        int current, unlocked, rank;
        int coins;
        bool success;
    };
    const Case cases[] = {
        {3, 3, 1, 1000, true},  // newest level won
        {3, 7, 1, 0, true},     // replayed level: no coins
        {3, 3, 2, 200, false},  // second place on the newest: entry 1, and a failure
        {3, 3, 5, 0, false},    // beyond the reward list
    };
    for (const Case& c : cases) {
        store->SetInt(Keys::CurrentLevel, c.current);
        store->SetInt(Keys::UnlockedLevel, c.unlocked);
        // The coins are kept in the store and in PlayerData, so both go back to 0 or the last
        // case's payment would be counted again.
        store->SetInt(Keys::TotalCoins, 0);
        PlayerData::currency = 0;
        Load();
        UntilGo();
        race().EndRace(c.rank);
        EXPECT_EQ(store->GetInt(Keys::TotalCoins), c.coins) << c.rank << " " << c.unlocked;
        EXPECT_EQ(level().TotalReward, c.coins);
        EXPECT_EQ(level().RaceFailObject->activeSelf(), !c.success);
        EXPECT_EQ(level().RaceCompleteObject->activeSelf(), c.success);
        EXPECT_EQ(level().NextButton->activeSelf(), c.success);
        EXPECT_EQ(ui().rewardTexts.rewardCurrency->text,
                  c.coins > 0 ? core::FormatN0(c.coins) : "");
    }
}

TEST_F(RaceFlowTest, UnlockRewardsAreWrittenOnceAndShown) {
    Load();
    // Replaced after the load, since the level table writes the first reward's coins while the
    // race is set up. The entry gives no coins, one vehicle and one track.
    race().settings.raceRewards[0] = {0, "Street 9Unlocked", "Harbour"};
    store->SetInt("Harbour", 1);  // already owned
    LogCapture log;
    race().CalculateRaceRewards(1);
    // An unlock is stored as 1 under the reward's own name. The track already holds 1, so it is
    // not announced again.
    EXPECT_EQ(store->GetInt("Street 9Unlocked"), 1);
    EXPECT_TRUE(log.Contains("Reward Vehicle : Street 9Unlocked"));
    EXPECT_FALSE(log.Contains("Reward Track : Harbour"));
    // HasKey tells a total that was not written from one written as 0: a reward without coins must
    // leave the key alone.
    EXPECT_FALSE(store->HasKey(Keys::TotalCoins));
}

TEST_F(RaceFlowTest, TheFinishSettlesThePlaceEvenBetweenRankTicks) {
    store->SetInt(Keys::CurrentLevel, 1);  // 4 racers
    Load();
    UntilGo();
    std::vector<Kestrix::Statistics*> racers = race().Racers();
    ASSERT_EQ(racers.size(), 4u);
    Kestrix::Statistics* opponent = nullptr;
    for (auto* r : racers)
        if (!r->IsPlayer()) opponent = r;
    // The last tick ranked the player ahead; the opponent crosses the line first all the same.
    player()->rank = 1;
    opponent->rank = 2;
    // No frame runs between the finish and the check, so the crossing itself has to correct the
    // rank from 2 to 1, without waiting for a rank tick.
    opponent->FinishRace();
    EXPECT_EQ(opponent->rank, 1);
    LogCapture log;
    player()->FinishRace();
    EXPECT_EQ(player()->rank, 2);
    EXPECT_TRUE(level().RaceFailObject->activeSelf());  // second is not a win
    // Gives the rank ticks time to run; they must leave the places of finished racers as they are.
    Seconds(1.0f);
    EXPECT_EQ(opponent->rank, 1);
    EXPECT_EQ(player()->rank, 2);
}

TEST(FormatTimeTest, MinutesSecondsHundredths) {
    struct Case {
        float t;
        const char* text;
    };
    // Hundredths are cut off, not rounded: 83.456 s shows 45, and 59.999 s stays at 00:59:99
    // instead of turning into a minute. Minutes grow past two digits, as there is no hour part.
    const Case cases[] = {
        {83.456f, "01:23:45"}, {59.999f, "00:59:99"}, {0.0f, "00:00:00"}, {6000.5f, "100:00:50"}};
    for (const Case& c : cases) EXPECT_EQ(RaceClock::FormatTime(c.t), c.text) << c.t;
}

TEST(FormatTimeTest, EveryPartHasAtLeastTwoDigitsAndItsSign) {
    // The clock texts are written without printf; the rule is "00" per part: a minus sign for a
    // negative part, then at least two digits of its size, as a count-down clock shows just
    // below zero.
    const auto part = [](long long v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", v < 0 ? -v : v);
        return std::string(buf);
    };
    // Takes the parts from SplitTime itself, so the loop below checks how they are written, not
    // how they are split. The two fixed texts at the end check the split.
    const auto printed = [&](float t) {
        const RaceClock::ClockParts p = RaceClock::SplitTime(t);
        return part(p.minutes) + ":" + part(p.seconds) + ":" + part(p.hundredths);
    };
    // Values next to the places where a sign, a digit or a minute changes; the sweep after them
    // covers the range between.
    std::vector<float> values = {-0.01f,  -0.5f, -59.99f, -61.0f, 0.005f,   0.01f,   9.99f, 10.0f,
                                 59.995f, 60.0f, 599.99f, 600.0f, 5999.99f, 6000.0f, 1.0e7f};
    for (float t = -100.0f; t < 7000.0f; t += 0.37f) values.push_back(t);
    for (float t : values) EXPECT_EQ(RaceClock::FormatTime(t), printed(t)) << t;
    // Minutes round down while the other parts keep the remainder's sign: -0.01 s gives minute -1,
    // second 0 and hundredth -1, and -61 s gives minute -2 and second -1.
    EXPECT_EQ(RaceClock::FormatTime(-0.01f), "-01:00:-01");
    EXPECT_EQ(RaceClock::FormatTime(-61.0f), "-02:-01:00");
}

// A clock text is its last shown reading as FormatTime writes it, or a text set from outside
// until the clock is shown again; empty before it is first shown.
TEST(ClockTextTest, ReadsTheLastShownReadingOrATextSetSince) {
    ClockText clock;
    EXPECT_EQ(clock, std::string());
    clock.Show(83.456f);
    EXPECT_EQ(clock, "01:23:45");
    clock.Show(83.459f);  // the same hundredth
    EXPECT_EQ(clock, "01:23:45");
    clock.Show(-0.01f);
    EXPECT_EQ(clock, "-01:00:-01");
    // Setting a text has to forget the last reading. If Show compared readings alone, the next
    // Show of -0.01 would find nothing new and leave "held" standing.
    clock = "held";
    EXPECT_EQ(clock, "held");
    EXPECT_EQ("Time " + clock, "Time held");
    clock.Show(-0.01f);  // the same reading as before the text was set: written again
    EXPECT_EQ(clock, "-01:00:-01");
    clock.clear();
    EXPECT_TRUE(clock.empty());
    clock.Show(6000.5f);
    EXPECT_STREQ(clock.c_str(), "100:00:50");
}

class LevelControllerTest : public ::testing::Test, public RaceSceneFixture {};

TEST_F(LevelControllerTest, NextLevelStoresAndLoadsTheTablesScene) {
    struct Case {
        int from;
        int stored;
        const char* scene;
    };
    const Case cases[] = {
        {21, 22, "GamePlay"}, {29, 0, "GamePlay"}, {1, 2, "GamePlay2"}, {3, 4, "GamePlay3"}};
    for (const Case& c : cases) {
        engine.RegisterScene("GamePlay2", 3, [](Scene& s) { BuildRaceScene(s); });
        engine.RegisterScene("GamePlay3", 4, [](Scene& s) { BuildRaceScene(s); });
        Load();
        // Set on the controller after the load, so NextLevel must count from this field and not
        // from the stored level.
        level().CurrentLevel = c.from;
        level().NextLevel();
        // The next level is stored before the call returns, while the scene change needs the
        // frames that follow. Level 29 is the table's last, so it goes round to 0.
        EXPECT_EQ(store->GetInt(Keys::CurrentLevel), c.stored);
        Frames(4);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene) << c.from;
    }
}

TEST_F(LevelControllerTest, RaceSuccessUnlocksOnlyTheNewestLevelBelowTwentyNine) {
    struct Case {
        int current, unlocked;
        bool stores;
        int value;
    };
    const Case cases[] = {{28, 28, true, 29}, {29, 29, false, 0}, {4, 9, false, 0}};
    for (const Case& c : cases) {
        store->SetInt(Keys::CurrentLevel, c.current);
        store->SetInt(Keys::UnlockedLevel, c.unlocked);
        Load();
        LogCapture log;
        level().RaceSuccess();
        // Where nothing is to be stored, the unlocked level must still be the one put in before,
        // so the case's value is not used.
        EXPECT_EQ(store->GetInt(Keys::UnlockedLevel), c.stores ? c.value : c.unlocked) << c.current;
        if (c.current == 4) {
            EXPECT_TRUE(log.Contains("Not Settting Current Level ......................"));
        }
    }
}

TEST_F(LevelControllerTest, DoubleRewardPaysAgainAndShowsTheDoubledAmount) {
    struct Case {
        int reward;
        int coinsAfter;
        const char* shown;
    };
    const Case cases[] = {{500, 1000, "1000"}, {0, 0, "0"}};
    for (const Case& c : cases) {
        store->SetInt(Keys::TotalCoins, 0);
        PlayerData::currency = 0;
        Load();
        Frames(1);
        // The race pays first and the double reward pays the same again: 500 and 500 make 1000.
        if (c.reward > 0) PlayerData::AddCurrency(c.reward);  // the race core's payment
        level().TotalReward = c.reward;
        level().GiveDoubleReward();
        EXPECT_EQ(store->GetInt(Keys::TotalCoins), c.coinsAfter);
        EXPECT_EQ(level().TotalReward, c.reward * 2);
        EXPECT_EQ(ui().rewardTexts.rewardCurrency->text, c.shown);
    }
}

TEST_F(LevelControllerTest, DoubleRewardSaturatesInsteadOfWrapping) {
    Load();
    // This is 1073741833; doubled it would be 2147483666, which is 19 more than an int32_t can
    // hold.
    level().TotalReward = std::numeric_limits<int32_t>::max() / 2 + 10;
    level().GiveDoubleReward();
    EXPECT_EQ(level().TotalReward, std::numeric_limits<int32_t>::max());
}

TEST(SceneForLevelTest, TableAndOutOfRange) {
    // Levels 22, 24 and 27 sample the three scenes and 29 is the last level of the table; 30 and
    // -1 lie just outside it.
    EXPECT_EQ(SceneForLevel(22), "GamePlay");
    EXPECT_EQ(SceneForLevel(24), "GamePlay2");
    EXPECT_EQ(SceneForLevel(27), "GamePlay3");
    EXPECT_EQ(SceneForLevel(29), "GamePlay");
    EXPECT_EQ(SceneForLevel(30), "");
    EXPECT_EQ(SceneForLevel(-1), "");
}

}  // namespace
