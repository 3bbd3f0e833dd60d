#pragma once
// A race screen without a race: the race manager and rank manager hold whatever a test puts in
// their fields (their own start-up, spawning and ranking are switched off), racers are plain
// objects with switched-off statistics, and the race UI gets a full set of real elements.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "career/SoundManager2.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "support/FreshGame.h"

namespace raceui {

using namespace engine;
using Kestrix::RaceState;
using Kestrix::RaceType;

struct HudOptions {
    RaceType raceType = RaceType::Circuit;
    RaceState state = RaceState::Racing;
    bool fadeOnStart = false;
    float overlayAlpha = 0.0f;
    int racersCounted = 0;  // the rank manager's totalRacers when the UI starts
};

inline Ref<ui::Text> AddText(SceneObject& parent, const std::string& name) {
    return Ref<ui::Text>(&parent.CreateChild(name).AddComponent<ui::Text>());
}

inline Ref<ui::Image> AddImage(SceneObject& parent, const std::string& name) {
    return Ref<ui::Image>(&parent.CreateChild(name).AddComponent<ui::Image>());
}

inline Ref<SceneObject> AddObject(SceneObject& parent, const std::string& name,
                                  bool active = true) {
    SceneObject& o = parent.CreateChild(name);
    o.SetActive(active);
    return Ref<SceneObject>(&o);
}

inline Kestrix::RacerInfoUI AddRow(SceneObject& parent, const std::string& name) {
    SceneObject& row = parent.CreateChild(name);
    Kestrix::RacerInfoUI r;
    r.position = AddText(row, "Position");
    r.name = AddText(row, "Name");
    r.vehicleName = AddText(row, "Vehicle");
    r.bestLapTime = AddText(row, "Best");
    r.totalTime = AddText(row, "Total");
    return r;
}

inline void BuildHudScene(Scene& scene, const HudOptions& o) {
    scene.CreateObject("Camera").AddComponent<AudioListener>();

    auto& race = scene.CreateObject("RaceManager").AddComponent<Kestrix::RaceManager>();
    race.settings._raceType = o.raceType;
    race.live._raceState = o.state;
    race.setEnabled(false);
    auto& ranks = scene.CreateObject("RankManager").AddComponent<Kestrix::RankManager>();
    ranks.totalRacers = o.racersCounted;
    ranks.setEnabled(false);

    SceneObject& raceSounds = scene.CreateObject("RaceSounds");
    raceSounds.AddComponent<AudioSource>().playOnAwake = false;
    raceSounds.AddComponent<Kestrix::SoundManager>();

    SceneObject& calls = scene.CreateObject("CountdownSounds");
    auto& countdown = calls.AddComponent<SoundManager2>();
    auto source = [&](const char* name) {
        auto& s = calls.CreateChild(name).AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = AudioClip::Make(name, 1.0f);
        return Ref<AudioSource>(&s);
    };
    countdown.Three = source("Three");
    countdown.Two = source("Two");
    countdown.One = source("One");
    countdown.Go = source("Go");

    SceneObject& canvas = scene.CreateObject("Canvas");
    auto& ui = canvas.AddComponent<Kestrix::RaceUI>();
    ui.fadeOnStart = o.fadeOnStart;

    SceneObject& grid = canvas.CreateChild("GridPanel");
    ui.startingGridPanel = Ref<SceneObject>(&grid);
    for (int k = 0; k < 4; ++k) ui.startingGrid.push_back(AddRow(grid, "Row" + std::to_string(k)));

    SceneObject& panel = canvas.CreateChild("RacePanel");
    ui.racePanel = Ref<SceneObject>(&panel);
    SceneObject& hud = panel.CreateChild("Hud");
    Kestrix::RacingUI& r = ui.racingUI;
    r.rank = AddText(hud, "Rank");
    r.lap = AddText(hud, "Lap");
    r.currentLapTime = AddText(hud, "Current");
    r.previousLapTime = AddText(hud, "Previous");
    r.bestLapTime = AddText(hud, "Best");
    r.totalTime = AddText(hud, "Total");
    r.countdown = AddText(hud, "Countdown");
    r.raceInfo = AddText(hud, "RaceInfo");
    r.TotalCoinsTxt = AddText(hud, "Coins");
    r.wrongwayText = AddText(hud, "WrongWay");
    r.wrongwayImage = AddImage(hud, "WrongWayArrow");
    r.finishedText = AddText(panel.CreateChild("Center"), "Finished");
    SceneObject& lights = panel.CreateChild("Lights");
    r.redLightOn = AddObject(lights, "RedOn", false);
    r.redLightOff = AddObject(lights, "RedOff");
    r.yellowLightOn = AddObject(lights, "YellowOn", false);
    r.yellowLightOff = AddObject(lights, "YellowOff");
    r.greenLightOn = AddObject(lights, "GreenOn", false);
    r.greenLightOff = AddObject(lights, "GreenOff");
    SceneObject& standings = panel.CreateChild("Standings");
    for (int k = 0; k < 4; ++k)
        r.inRaceStandings.push_back(AddRow(standings, "Row" + std::to_string(k)));
    r.AfterRaceStartCanvus = AddObject(canvas, "AfterRaceStart", false);
    r.VehicleControleCanvus = AddObject(canvas, "VehicleControls", false);

    SceneObject& drift = panel.CreateChild("Drift");
    ui.driftUI.driftPanel = Ref<SceneObject>(&drift);
    ui.driftUI.totalDriftPoints = AddText(drift, "Total");
    ui.driftUI.currentDriftPoints = AddText(drift, "Current");
    ui.driftUI.driftMultiplier = AddText(drift, "Multiplier");
    ui.driftUI.driftStatus = AddText(drift, "Status");
    ui.driftUI.goldPoints = AddText(drift, "Gold");
    ui.driftUI.silverPoints = AddText(drift, "Silver");
    ui.driftUI.bronzePoints = AddText(drift, "Bronze");

    SceneObject& speedo = panel.CreateChild("Speedometer");
    ui.vehicleUI.currentSpeed = AddText(speedo, "Speed");
    ui.vehicleUI.currentGear = AddText(speedo, "Gear");
    ui.vehicleUI.nitroBar = AddImage(speedo, "Nitro");
    ui.vehicleUI.needle = AddObject(speedo, "Needle");

    ui.pausePanel = AddObject(canvas, "PausePanel");
    SceneObject& fail = canvas.CreateChild("FailPanel");
    ui.failRacePanel = Ref<SceneObject>(&fail);
    ui.failTitle = AddText(fail, "Title");
    ui.failReason = AddText(fail, "Reason");

    SceneObject& complete = canvas.CreateChild("CompletePanel");
    ui.raceCompletePanel = Ref<SceneObject>(&complete);
    SceneObject& results = complete.CreateChild("Results");
    ui.raceResultsPanel = Ref<SceneObject>(&results);
    for (int k = 0; k < 4; ++k)
        ui.raceResults.push_back(AddRow(results, "Row" + std::to_string(k)));
    SceneObject& driftResults = complete.CreateChild("DriftResults");
    ui.driftResultsPanel = Ref<SceneObject>(&driftResults);
    ui.driftResults.totalPoints = AddText(driftResults, "Total");
    ui.driftResults.driftRaceTime = AddText(driftResults, "Time");
    ui.driftResults.bestDrift = AddText(driftResults, "BestDrift");
    ui.driftResults.longestDrift = AddText(driftResults, "Longest");
    ui.driftResults.gold = AddImage(driftResults, "Gold");
    ui.driftResults.silver = AddImage(driftResults, "Silver");
    ui.driftResults.bronze = AddImage(driftResults, "Bronze");
    SceneObject& rewards = complete.CreateChild("Rewards");
    ui.rewardTexts.rewardCurrency = AddText(rewards, "Currency");
    ui.rewardTexts.rewardVehicle = AddText(rewards, "Vehicle");
    ui.rewardTexts.rewardTrack = AddText(rewards, "Track");

    SceneObject& replay = canvas.CreateChild("ReplayPanel");
    ui.replayPanel = Ref<SceneObject>(&replay);
    ui.progressBar = AddImage(replay, "Progress");

    ui.screenFade = AddImage(canvas, "Fade");
    ui.screenFade->color = ui::Color(0.0f, 0.0f, 0.0f, o.overlayAlpha);
}

class HudFixture : public testsupport::FreshGame {
public:
    static constexpr const char* kScene = "Track";

    HudFixture() {
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
        Time::setTimeScale(1.0f);
        engine.RegisterScene("MainMenuQuor", 1, [](Scene& s) { s.CreateObject("Menu"); });
        engine.RegisterScene(kScene, 2, [this](Scene& s) {
            ++*builds;
            BuildHudScene(s, options);
        });
    }
    ~HudFixture() {
        Time::setTimeScale(1.0f);
        AudioListener::setVolume(1.0f);
    }

    void Load(const HudOptions& o = {}) {
        options = o;
        engine.LoadNow(kScene);
        Frames(1);  // start
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    void Seconds(float s) { Frames(int(std::lround(s * 60.0f))); }

    Kestrix::RaceUI& ui() { return *Kestrix::RaceUI::instance.get(); }
    Kestrix::RaceManager& race() { return *Kestrix::RaceManager::instance.get(); }
    Kestrix::RankManager& ranks() { return *Kestrix::RankManager::instance.get(); }

    // A racer object with statistics that nothing else updates, placed in the next rank slot.
    Kestrix::Statistics& AddRacer(const std::string& name, const std::string& vehicle,
                                  bool player = false) {
        SceneObject& obj = engine.activeScene()->CreateObject(name);
        if (player) obj.setTag("Player");
        auto& s = obj.AddComponent<Kestrix::Statistics>();
        s.setEnabled(false);
        s.racerDetails = {name, vehicle};
        s.rank = ranks().totalRacers + 1;
        ranks().racerRanks[size_t(ranks().totalRacers)].racer = Ref<SceneObject>(&obj);
        ++ranks().totalRacers;
        ranks().currentRacers = ranks().totalRacers;
        return s;
    }

    NullAudioBackend& audio = NullAudioBackend::Install();
    std::shared_ptr<int> builds = std::make_shared<int>(0);
    HudOptions options;  // of the next (re)load
};

}  // namespace raceui
