// The race screens driven by a real race: the countdown lights and calls, "GO!" and its clearing,
// the HUD of the spawned player and the panels the flow switches.
#include <gtest/gtest.h>

#include "career/SoundManager2.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/runtime/GameTime.h"
#include "race/RaceTestScene.h"

using namespace racetest;
using Kestrix::RaceState;

namespace {

class RaceUiFlowTest : public ::testing::Test, public RaceSceneFixture {
protected:
    void SetUp() override {
        Time::setTimeScale(1.0f);
        AudioListener::setVolume(1.0f);
        engine.RegisterScene("GamePlay", 2, [](Scene& s) {
            BuildRaceScene(s);
            s.CreateObject("Camera").AddComponent<AudioListener>();
            auto& ui = *s.Find("RaceCanvas")->GetComponent<Kestrix::RaceUI>();
            SceneObject& panel = *ui.racePanel;
            auto light = [&](const char* name, bool on) {
                SceneObject& o = panel.CreateChild(name);
                o.SetActive(on);
                return Ref<SceneObject>(&o);
            };
            Kestrix::RacingUI& r = ui.racingUI;
            r.redLightOn = light("RedOn", false);
            r.redLightOff = light("RedOff", true);
            r.yellowLightOn = light("YellowOn", false);
            r.yellowLightOff = light("YellowOff", true);
            r.greenLightOn = light("GreenOn", false);
            r.greenLightOff = light("GreenOff", true);
            r.lap = Ref<ui::Text>(&panel.CreateChild("Lap").AddComponent<ui::Text>());
            r.rank = Ref<ui::Text>(&panel.CreateChild("Rank").AddComponent<ui::Text>());
            r.VehicleControleCanvus = light("Controls", false);
            SceneObject& calls = s.CreateObject("CountdownSounds");
            auto& sm2 = calls.AddComponent<SoundManager2>();
            auto source = [&](const char* name) {
                auto& a = calls.CreateChild(name).AddComponent<AudioSource>();
                a.playOnAwake = false;
                a.clip = AudioClip::Make(name, 0.5f);
                return Ref<AudioSource>(&a);
            };
            sm2.Three = source("three");
            sm2.Two = source("two");
            sm2.One = source("one");
            sm2.Go = source("go");
        });
        engine.LoadNow("GamePlay");
    }

    NullAudioBackend& audio = NullAudioBackend::Install();
};

TEST_F(RaceUiFlowTest, CountdownLightsTheLampsInTurnAndClearsGoASecondLater) {
    // What the HUD shows whenever it changes: countdown text and which "on" lamps are lit.
    struct Shot {
        std::string text;
        bool red, yellow, green, controls;
        double at;
        bool operator==(const Shot& o) const {
            return text == o.text && red == o.red && yellow == o.yellow && green == o.green &&
                   controls == o.controls;
        }
    };
    auto shot = [&] {
        const Kestrix::RacingUI& r = ui().racingUI;
        return Shot{r.countdown->text,
                    r.redLightOn->activeSelf(),
                    r.yellowLightOn->activeSelf(),
                    r.greenLightOn->activeSelf(),
                    r.VehicleControleCanvus->activeSelf(),
                    Time::time()};
    };
    std::vector<Shot> shots{shot()};
    double go = -1.0;
    std::vector<std::string> calls;
    for (int i = 0; i < 60 * 12; ++i) {
        Frames(1);
        if (go < 0 && race().live.raceStarted) go = Time::time();
        for (const char* c : {"three", "two", "one", "go"})
            if (audio.VoicesOf(c).size() == 1 && (calls.empty() || calls.back() != c))
                calls.push_back(c);
        Shot now = shot();
        if (!(now == shots.back())) shots.push_back(now);
    }
    ASSERT_GT(go, 0.0);
    const std::vector<Shot> expected = {
        {"", false, false, false, false, 0},   {"", true, false, false, false, 0},
        {"", false, true, false, false, 0},    {"", false, false, true, false, 0},
        {"GO!", false, false, false, true, 0}, {"", false, false, false, true, 0},
    };
    ASSERT_EQ(shots.size(), expected.size());
    for (size_t k = 0; k < shots.size(); ++k) EXPECT_TRUE(shots[k] == expected[k]) << "step " << k;
    EXPECT_NEAR(shots[2].at - shots[1].at, 1.0, 0.05);
    EXPECT_NEAR(shots[3].at - shots[2].at, 1.0, 0.05);
    EXPECT_DOUBLE_EQ(shots[4].at, go);  // "GO!" in the frame the race starts
    EXPECT_NEAR(shots[5].at - go, 1.0, 0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"three", "two", "one", "go"}));
}

TEST_F(RaceUiFlowTest, HudFollowsTheSpawnedPlayerAndTheFlowsPanels) {
    Frames(3);
    ASSERT_TRUE(ui().player);
    EXPECT_TRUE(ui().player->IsPlayer());
    EXPECT_EQ(race().live._raceState, RaceState::Racing);
    EXPECT_TRUE(ui().racePanel->activeSelf());
    EXPECT_FALSE(ui().failRacePanel->activeSelf());
    EXPECT_EQ(ui().racingUI.lap->text, "Lap 1/" + std::to_string(race().settings.totalLaps));
    Seconds(1.0f);  // ranks are given twice a second
    const std::string pos = ui().racingUI.rank->text;
    EXPECT_EQ(pos, "Pos " + std::to_string(ui().player->rank) + "/" +
                       std::to_string(Kestrix::RankManager::instance->currentRacers));
    EXPECT_NE(ui().player->rank, 0);
    race().PauseRace();
    EXPECT_FALSE(ui().racePanel->activeSelf());
    race().PauseRace();
    EXPECT_TRUE(ui().racePanel->activeSelf());
}

}  // namespace
