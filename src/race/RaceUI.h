#pragma once
// The race's screens: the panel of each race state, the HUD texts of each race type, countdown
// lights, info messages, wrong-way warning, starting grid, standings, results, drift results,
// reward lines, fades, and the restart / exit / pause buttons.
#include <optional>
#include <string>
#include <vector>

#include "kit/ComponentLookup.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/RaceTypes.h"

namespace Kestrix {

class Statistics;
class DriftPointController;
class Motorbike_Controller;
class Car_Controller;
class RankManager;

struct RacerInfoUI {
    engine::Ref<engine::ui::Text> position, name, vehicleName, bestLapTime, totalTime;
};

struct RacingUI {
    engine::Ref<engine::SceneObject> AfterRaceStartCanvus, VehicleControleCanvus;
    engine::Ref<engine::ui::Text> rank, lap, currentLapTime, previousLapTime, bestLapTime,
        totalTime, countdown, raceInfo, finishedText, TotalCoinsTxt;
    engine::Ref<engine::SceneObject> greenLightOn, greenLightOff, yellowLightOn, yellowLightOff,
        redLightOn, redLightOff;
    std::vector<RacerInfoUI> inRaceStandings;
    engine::ui::Color playerColor = engine::ui::Color{0.0f, 1.0f, 0.0f, 1.0f};
    engine::ui::Color normalColor = engine::ui::Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::ui::Text> wrongwayText;
    engine::Ref<engine::ui::Image> wrongwayImage;
};

struct DriftingUI {
    engine::Ref<engine::SceneObject> driftPanel;
    engine::Ref<engine::ui::Text> totalDriftPoints, currentDriftPoints, driftMultiplier,
        driftStatus, goldPoints, silverPoints, bronzePoints;
};

struct DriftResults {
    engine::Ref<engine::ui::Text> totalPoints, driftRaceTime, bestDrift, longestDrift;
    engine::Ref<engine::ui::Image> gold, silver, bronze;
};

struct VehicleUI {
    engine::Ref<engine::ui::Text> currentSpeed, currentGear;
    engine::Ref<engine::ui::Image> nitroBar;
    engine::Ref<engine::SceneObject> speedText3D, gearText3D;
    engine::Ref<engine::SceneObject> needle;
    float minNeedleAngle = -20.0f;
    float maxNeedleAngle = 220.0f;
    float rotationMultiplier = 0.85f;
    float needleRotation = 0.0f;
};

struct Rewards {
    engine::Ref<engine::ui::Text> rewardCurrency, rewardVehicle, rewardTrack;
};

class RaceUI : public engine::Component {
public:
    static constexpr const char* kNotSaved = " (not saved)";
    static inline engine::Ref<RaceUI> instance;
    // The texts worked out again every frame of the race (the HUD's, the speedometer's, the
    // standings') are kept up unless switched off for the process: a run that draws nothing
    // (the headless game) has no one to read them. The screens that follow the race's state
    // (the grid, the results) are kept up in every run.
    static void SetLiveTexts(bool on);
    static bool liveTexts();

    engine::Ref<Statistics> player;
    engine::Ref<DriftPointController> driftpointcontroller;
    engine::Ref<engine::SceneObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    engine::Ref<engine::SceneObject> racePanel;
    engine::Ref<engine::SceneObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    engine::Ref<engine::SceneObject> failRacePanel;
    engine::Ref<engine::ui::Text> failTitle, failReason;
    engine::Ref<engine::SceneObject> raceCompletePanel;
    engine::Ref<engine::SceneObject> raceResultsPanel;
    engine::Ref<engine::SceneObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    engine::Ref<engine::SceneObject> replayPanel;
    engine::Ref<engine::ui::Image> progressBar;
    engine::Ref<engine::ui::Image> screenFade;
    float fadeSpeed = 0.5f;
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "MainMenuQuor";
    std::vector<std::string> raceInfos;

    void Awake() override;
    void Start() override;
    void Update() override;

    void UpdateUIPanels();
    void RefreshInRaceStandings();
    void SetCountDownText(const std::string& value);
    void ShowRaceInfo(const std::string& info, float time, engine::ui::Color c);
    void ShowDriftRaceInfo(const std::string& info, engine::ui::Color c);
    void SetFailRace(const std::string& title, const std::string& reason);
    void SetFinishedText(const std::string& word);
    void DisableRacePanelChildren();
    // In a run that saves nothing (read from a file it does not write), every line and the
    // balance are marked "not saved".
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                       const std::string& trackUnlock);
    // The results could not be saved: every reward line shown says "not saved", and the coin
    // count shows the stored balance.
    void ShowResultsNotSaved();
    void ScreenFadeOut(float speed);
    void ScreenFadeIn(float speed, bool loadScene, const std::string& scene);
    void StartCountDown(float time);
    void PauseResume();
    void Restart();
    void Exit();
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;

private:
    void ClearUIText();
    void ConfigureUIForRaceType();
    void UpdateHudTexts();
    void UpdateStateScreens(bool drawn);
    void UpdateStartingGrid();
    void UpdateInRaceStandings();
    void UpdateRaceResults();
    void UpdateWrongWay();
    void UpdateDriftResults();
    void UpdateReplayProgress();
    void UpdateSpeedometer();
    engine::Sequence ShowRaceInfoSequence(std::string info, float time, engine::ui::Color c);
    engine::Sequence DriftInfoSequence(std::string info, engine::ui::Color c);
    engine::Sequence FadeOutSequence(float speed);
    engine::Sequence FadeInSequence(float speed, std::string scene);
    void LeaveTo(const std::string& scene);
    double next3DTextSearch_ = 0.0;
    // The player's driving controller, read for the gauge every frame.
    OwnLookup<Motorbike_Controller> playerBike_;
    OwnLookup<Car_Controller> playerCar_;
    // Loads the scene; false (logged) when it cannot be loaded.
    bool LoadNow(const std::string& scene);
    // The name shown for rank slot k (whose racer's statistics are s) in the standings and
    // results.
    std::string StandingsName(const RankManager& ranks, int k, const Statistics& s) const;

    // What the HUD reads of the player's drift scorer.
    struct DriftNumbers {
        float totalDriftPoints = 0.0f;
        float currentDriftPoints = 0.0f;
        int32_t driftMultiplier = 1;
        float bestDrift = 0.0f;
        float longestDrift = 0.0f;
    };
    engine::Ref<DriftPointController> FindDriftScorer(engine::SceneObject& racer) const;
    std::optional<DriftNumbers> PlayerDriftNumbers() const;
    // The replay recorder's progress, 0..1, while there is one.
    std::optional<float> ReplayPercent() const;
};

}  // namespace Kestrix
