/*
 * Builds the race's on-screen interface once, in code: a canvas with a RaceUI component and a
 * panel for each phase, from starting grid to results and replay. The builders create labels and
 * images and store references to them in RaceUI, and in the level controller when there is one, so
 * that these can fill and switch them later. Buttons call back into the same two objects, so both
 * must live as long as the canvas. The phase panels start hidden; the screen fade is active from
 * the start but fully transparent.
 */
#include "scenes/RaceHud.h"

#include "career/RaceStartupScript.h"
#include "platform/render/WorldTextRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Slider.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "scenes/BackKey.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/MenuReturn.h"
#include "scenes/StandingsBox.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
namespace eui = engine::ui;
using ui::Box;

namespace {

constexpr int kRows = 10;  // at least as many as the largest grid
const eui::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

Ref<eui::Text> T(eui::Text& t) { return Ref<eui::Text>(&t); }
Ref<SceneObject> O(SceneObject& o) { return Ref<SceneObject>(&o); }

// A table of rows (position, name, vehicle, best lap, total time) under a parent.
std::vector<Kestrix::RacerInfoUI> Rows(SceneObject& parent, const std::string& prefix, Vec2 anchor,
                                       float top, bool full) {
    // Rows are 32 units apart and 30 high, leaving a gap of 2. With `full` false the vehicle, best
    // lap and total references stay unset, so code that fills the rows must allow for that. Each x
    // is the centre of its column: the name, 240 wide at 180, covers 60 to 300, which still fits
    // the short row of 330.
    std::vector<Kestrix::RacerInfoUI> rows;
    for (int k = 0; k < kRows; ++k) {
        SceneObject& row = ui::Element(
            parent, prefix + std::to_string(k + 1),
            Box{anchor, {full ? 900.0f : 330.0f, 30.0f}, {0.0f, top - 32.0f * float(k)}});
        Kestrix::RacerInfoUI r;
        const auto left = eui::TextAnchor::MiddleLeft;
        r.position = T(ui::Label(row, "Position", "", Box{{0, 0.5f}, {50, 30}, {25, 0}}, 20));
        r.name = T(ui::Label(row, "Name", "", Box{{0, 0.5f}, {240, 30}, {180, 0}}, 20, left));
        if (full) {
            r.vehicleName =
                T(ui::Label(row, "Vehicle", "", Box{{0, 0.5f}, {200, 30}, {420, 0}}, 20, left));
            r.bestLapTime =
                T(ui::Label(row, "BestLap", "", Box{{0, 0.5f}, {170, 30}, {620, 0}}, 20));
            r.totalTime = T(ui::Label(row, "Total", "", Box{{0, 0.5f}, {170, 30}, {800, 0}}, 20));
        }
        rows.push_back(r);
    }
    return rows;
}

// The race's MENU buttons: back to the career's level map, where the race was chosen.
void ExitToLevelMap(Kestrix::RaceUI& hud) {
    // The request has to be made before Exit leaves the race. It is made only when the exit leads
    // to the career menu; otherwise it would stay in memory and be used up by some later start of
    // that menu.
    if (hud.menuScene == kCareerMenuScene) RequestMenuScreen(menu::kLevelMap);
    hud.Exit();
}

// The column captions over a full table of Rows.
void Header(SceneObject& parent, Vec2 anchor, float y) {
    // The columns repeat the x positions and widths of a full row in Rows, so a change to one
    // belongs in the other too.
    SceneObject& row = ui::Element(parent, "Header", Box{anchor, {900.0f, 30.0f}, {0.0f, y}});
    const auto left = eui::TextAnchor::MiddleLeft;
    const eui::Color caption{0.75f, 0.78f, 0.85f, 1.0f};
    ui::Label(row, "Position", "POS", Box{{0, 0.5f}, {50, 30}, {25, 0}}, 18).color = caption;
    ui::Label(row, "Name", "RIDER", Box{{0, 0.5f}, {240, 30}, {180, 0}}, 18, left).color = caption;
    ui::Label(row, "Vehicle", "BIKE", Box{{0, 0.5f}, {200, 30}, {420, 0}}, 18, left).color =
        caption;
    ui::Label(row, "BestLap", "BEST LAP", Box{{0, 0.5f}, {170, 30}, {620, 0}}, 18).color = caption;
    ui::Label(row, "Total", "TOTAL", Box{{0, 0.5f}, {170, 30}, {800, 0}}, 18).color = caption;
}

void Light(SceneObject& parent, const char* name, float x, eui::Color on, Ref<SceneObject>& onRef,
           Ref<SceneObject>& offRef) {
    // Both pictures fill the same lamp element, so one of them is meant to show at a time. The
    // lamp starts with Off shown, and the references go out through the last two parameters for
    // the HUD to switch.
    SceneObject& lamp = ui::Element(parent, name, Box{{0.5f, 0.5f}, {60, 60}, {x, 0}});
    SceneObject& offObj = ui::Panel(lamp, "Off");
    offObj.AddComponent<eui::Image>("lamp").color = eui::Color{0.2f, 0.2f, 0.2f, 1.0f};
    SceneObject& onObj = ui::Panel(lamp, "On", false);
    onObj.AddComponent<eui::Image>("lamp").color = on;
    onRef = O(onObj);
    offRef = O(offObj);
}

void BuildRacePanel(SceneObject& canvas, Kestrix::RaceUI& hud, RaceStartupScript* level,
                    BackKey& back) {
    // A null `level` is allowed: the nitrous gauge and the turbo picture are still built, but no
    // controller receives a reference to them.
    SceneObject& panel = ui::Panel(canvas, "RacePanel", false);
    hud.racePanel = O(panel);
    auto& r = hud.racingUI;
    const auto left = eui::TextAnchor::MiddleLeft;
    const auto right = eui::TextAnchor::MiddleRight;
    // Anchors are fractions of the parent and positions count from there: {0, 1} with {130, -40}
    // puts the centre 130 right of and 40 below the top left corner, so a label 220 wide starts 20
    // from the edge.
    r.rank = T(ui::Label(panel, "Rank", "", Box{{0, 1}, {220, 50}, {130, -40}}, 36, left));
    r.lap = T(ui::Label(panel, "Lap", "", Box{{0, 1}, {220, 40}, {130, -85}}, 28, left));
    r.currentLapTime =
        T(ui::Label(panel, "CurrentLapTime", "", Box{{1, 1}, {300, 32}, {-170, -30}}, 22, right));
    r.previousLapTime =
        T(ui::Label(panel, "PreviousLapTime", "", Box{{1, 1}, {300, 32}, {-170, -62}}, 22, right));
    r.bestLapTime =
        T(ui::Label(panel, "BestLapTime", "", Box{{1, 1}, {300, 32}, {-170, -94}}, 22, right));
    r.totalTime =
        T(ui::Label(panel, "TotalTime", "", Box{{1, 1}, {300, 32}, {-170, -126}}, 22, right));
    r.countdown = T(ui::Label(panel, "Countdown", "", Box{{0.5f, 0.5f}, {400, 140}, {0, 60}}, 96));
    r.raceInfo = T(ui::Label(panel, "RaceInfo", "", Box{{0.5f, 0.5f}, {700, 50}, {0, 170}}, 30));
    r.finishedText =
        T(ui::Label(panel, "FinishedText", "", Box{{0.5f, 0.5f}, {800, 100}, {0, 80}}, 64));
    SceneObject& lights = ui::Element(panel, "Lights", Box{{0.5f, 1}, {240, 70}, {0, -60}});
    Light(lights, "Red", -80, eui::Color{1, 0.1f, 0.1f, 1}, r.redLightOn, r.redLightOff);
    Light(lights, "Yellow", 0, eui::Color{1, 0.85f, 0.1f, 1}, r.yellowLightOn, r.yellowLightOff);
    Light(lights, "Green", 80, eui::Color{0.1f, 1, 0.2f, 1}, r.greenLightOn, r.greenLightOff);
    r.wrongwayText =
        T(ui::Label(panel, "WrongWay", "", Box{{0.5f, 0.5f}, {500, 60}, {0, -40}}, 44));
    r.wrongwayText->color = eui::Color{1, 0.2f, 0.2f, 1};
    r.wrongwayImage =
        Ref<eui::Image>(&ui::Picture(panel, "WrongWayArrow", Box{{0.5f, 0.5f}, {90, 90}, {0, 30}},
                                     eui::Color{1, 0.2f, 0.2f, 0.9f}, "wrong-way"));
    // The component is switched off, not the object, so the arrow comes back by enabling the
    // image; activating its object would not show it.
    r.wrongwayImage->setEnabled(false);
    // Hung from its top edge and as tall as the rows in use (StandingsBox).
    SceneObject& standings =
        ui::Element(panel, "Standings", Box{{0, 0.5f}, {340, 340}, {180, 230}});
    // With the pivot on the top edge a change in height moves only the lower edge, and the rows,
    // which are anchored to the top, stay put.
    standings.GetComponent<eui::RectTransform>()->pivot = Vec2(0.5f, 1.0f);
    standings.AddComponent<eui::Image>().color = kDim;
    standings.AddComponent<engine::WorldTextKeepOut>();  // no racer's name over the table
    // The tenth row is centred at -24 - 9 * 32 = -312 and ends at -327, inside the table's
    // starting height of 340.
    r.inRaceStandings = Rows(standings, "Standing", {0.5f, 1}, -24, false);
    auto& fit = standings.AddComponent<StandingsBox>();
    for (const auto& row : r.inRaceStandings) fit.names.push_back(row.name);

    // Two hidden groups inside the race panel: one holds the Reset button, the other the pause
    // button and the nitrous display. RaceUI gets a reference to each, so they can be shown
    // separately from the panel.
    SceneObject& controls = ui::Panel(panel, "VehicleControls", false);
    r.VehicleControleCanvus = O(controls);
    SceneObject& after = ui::Panel(panel, "AfterRaceStart", false);
    r.AfterRaceStartCanvus = O(after);
    // Back pauses the race the way this button does.
    back.Add(ui::Button(after, "PauseButton", "II", Box{{1, 1}, {60, 60}, {-50, -170}},
                        [&hud] { hud.PauseResume(); }),
             BackKey::kScreen);
    SceneObject& gauge = ui::Element(after, "Nitrous", Box{{1, 0}, {260, 24}, {-160, 40}});
    gauge.AddComponent<eui::Image>().color = kDim;
    auto& slider = gauge.AddComponent<eui::Slider>();
    slider.SetRange(0, 100);
    slider.interactable = false;  // a gauge: the bike's reserve sets it, the pointer must not
    auto& fill = ui::Picture(gauge, "Fill", Box{{0.5f, 0.5f}, {256, 20}, {0, 0}},
                             eui::Color{0.2f, 0.6f, 1, 1});
    // A fill amount has an effect only on an image of the Filled type, so the type must be set for
    // the gauge to move. The bar is 4 units smaller than its frame each way, which leaves a border
    // of 2.
    fill.type = eui::ImageType::Filled;
    slider.fillImage = Ref<eui::Image>(&fill);
    if (level) level->RaceGameSlider = Ref<eui::Slider>(&slider);
    ui::Label(after, "NitrousLabel", "NITRO", Box{{1, 0}, {260, 24}, {-160, 66}}, 18,
              eui::TextAnchor::MiddleLeft)
        .color = eui::Color{0.6f, 0.8f, 1.0f, 1.0f};
    SceneObject& turbo = ui::Element(after, "TurboImage", Box{{1, 0}, {60, 60}, {-330, 40}});
    turbo.AddComponent<eui::Image>("turbo").color = eui::Color{1, 0.5f, 0.1f, 1};
    turbo.SetActive(false);
    if (level) level->TurboImage = O(turbo);
    // The player's respawn button: back to the last path node passed, as a flipped bike would be.
    ui::Button(controls, "Respawn", "Reset", Box{{0, 0}, {110, 50}, {80, 110}}, [] {
        // Looked up at each press, not when the HUD is built, because the player may not exist yet
        // or may have been replaced by then. A press does nothing without a race manager or a
        // player, or once the player has finished or been knocked out.
        Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
        SceneObject* player = engine::Engine::Current().FindWithTag("Player");
        auto* stats = player ? player->GetComponent<Kestrix::Statistics>() : nullptr;
        if (race && stats && !stats->finishedRace && !stats->knockedOut)
            race->RespawnRacer(player, stats->lastPassedNode.get(), 3.0f);
    });
}

void BuildGridPanel(SceneObject& canvas, Kestrix::RaceUI& hud) {
    SceneObject& panel = ui::Panel(canvas, "StartingGridPanel", false);
    hud.startingGridPanel = O(panel);
    panel.AddComponent<eui::Image>().color = kDim;
    ui::Label(panel, "Title", "STARTING GRID", Box{{0.5f, 1}, {600, 60}, {0, -60}}, 40);
    Header(panel, {0.5f, 1}, -105);
    hud.startingGrid = Rows(panel, "Grid", {0.5f, 1}, -137, true);
    ui::Button(panel, "StartButton", "START", Box{{0.5f, 0}, {220, 60}, {0, 60}},
               [&hud] { hud.StartCountDown(3.0f); });
}

void BuildPausePanel(SceneObject& canvas, Kestrix::RaceUI& hud, BackKey& back) {
    SceneObject& panel = ui::Panel(canvas, "PausePanel", false);
    hud.pausePanel = O(panel);
    panel.AddComponent<eui::Image>().color = kDim;
    ui::Label(panel, "Title", "PAUSED", Box{{0.5f, 0.5f}, {400, 80}, {0, 150}}, 56);
    // The same call as the pause button makes, so Back, registered for both, can pause the race
    // and then resume it.
    back.Add(ui::Button(panel, "ResumeButton", "RESUME", Box{{0.5f, 0.5f}, {260, 60}, {0, 40}},
                        [&hud] { hud.PauseResume(); }),
             BackKey::kModal);
    ui::Button(panel, "RestartButton", "RESTART", Box{{0.5f, 0.5f}, {260, 60}, {0, -40}},
               [&hud] { hud.Restart(); });
    ui::Button(panel, "ExitButton", "MENU", Box{{0.5f, 0.5f}, {260, 60}, {0, -120}},
               [&hud] { ExitToLevelMap(hud); });
}

void BuildFailPanel(SceneObject& canvas, Kestrix::RaceUI& hud) {
    SceneObject& panel = ui::Panel(canvas, "FailRacePanel", false);
    hud.failRacePanel = O(panel);
    panel.AddComponent<eui::Image>().color = kDim;
    // Title and reason stay empty here; RaceUI holds references to them, so one panel can serve
    // different reasons.
    hud.failTitle =
        T(ui::Label(panel, "FailTitle", "", Box{{0.5f, 0.5f}, {700, 80}, {0, 120}}, 56));
    hud.failReason =
        T(ui::Label(panel, "FailReason", "", Box{{0.5f, 0.5f}, {700, 50}, {0, 50}}, 28));
    ui::Button(panel, "RestartButton", "RESTART", Box{{0.5f, 0.5f}, {260, 60}, {-150, -80}},
               [&hud] { hud.Restart(); });
    ui::Button(panel, "ExitButton", "MENU", Box{{0.5f, 0.5f}, {260, 60}, {150, -80}},
               [&hud] { ExitToLevelMap(hud); });
}

void BuildLevelPanels(SceneObject& panel, RaceStartupScript& level);

void BuildCompletePanel(SceneObject& canvas, Kestrix::RaceUI& hud, RaceStartupScript* level) {
    SceneObject& panel = ui::Panel(canvas, "RaceCompletePanel", false);
    hud.raceCompletePanel = O(panel);
    panel.AddComponent<eui::Image>().color = kDim;
    // Two result layouts share this panel: the race table starts active and the drift one hidden,
    // and RaceUI gets both so it can swap them.
    SceneObject& results = ui::Panel(panel, "RaceResults");
    hud.raceResultsPanel = O(results);
    ui::Label(results, "Title", "RESULTS", Box{{0.5f, 1}, {600, 50}, {0, -35}}, 40);
    Header(results, {0.5f, 1}, -80);
    hud.raceResults = Rows(results, "Result", {0.5f, 1}, -112, true);
    SceneObject& drift = ui::Panel(panel, "DriftResults", false);
    hud.driftResultsPanel = O(drift);
    hud.driftResults.totalPoints =
        T(ui::Label(drift, "TotalPoints", "", Box{{0.5f, 0.5f}, {600, 40}, {0, 120}}, 30));
    hud.driftResults.driftRaceTime =
        T(ui::Label(drift, "RaceTime", "", Box{{0.5f, 0.5f}, {600, 40}, {0, 75}}, 26));
    hud.driftResults.bestDrift =
        T(ui::Label(drift, "BestDrift", "", Box{{0.5f, 0.5f}, {600, 40}, {0, 35}}, 26));
    hud.driftResults.longestDrift =
        T(ui::Label(drift, "LongestDrift", "", Box{{0.5f, 0.5f}, {600, 40}, {0, -5}}, 26));
    auto medal = [&](const char* name, float x, eui::Color c) {
        auto& img = ui::Picture(drift, name, Box{{0.5f, 0.5f}, {80, 80}, {x, -80}}, c, "medal");
        img.gameObject().SetActive(false);  // the results show the medal won by activating it
        return Ref<eui::Image>(&img);
    };
    hud.driftResults.gold = medal("Gold", -100, eui::Color{1, 0.84f, 0, 1});
    hud.driftResults.silver = medal("Silver", 0, eui::Color{0.75f, 0.75f, 0.8f, 1});
    hud.driftResults.bronze = medal("Bronze", 100, eui::Color{0.8f, 0.5f, 0.2f, 1});

    SceneObject& rewards = ui::Element(panel, "Rewards", Box{{0.5f, 0}, {700, 120}, {0, 210}});
    // The caption ends at x = -10 and is aligned right, the amount starts at 10 and is aligned
    // left, so the two read as one line whatever the length of the number.
    ui::Label(rewards, "RewardCaption", "COINS WON", Box{{0.5f, 1}, {330, 36}, {-175, -18}}, 26,
              eui::TextAnchor::MiddleRight);
    hud.rewardTexts.rewardCurrency =
        T(ui::Label(rewards, "RewardCurrency", "", Box{{0.5f, 1}, {330, 36}, {175, -18}}, 30,
                    eui::TextAnchor::MiddleLeft));
    hud.rewardTexts.rewardCurrency->color = eui::Color{1, 0.8f, 0.2f, 1};
    hud.rewardTexts.rewardVehicle =
        T(ui::Label(rewards, "RewardVehicle", "", Box{{0.5f, 1}, {700, 30}, {0, -56}}, 24));
    hud.rewardTexts.rewardTrack =
        T(ui::Label(rewards, "RewardTrack", "", Box{{0.5f, 1}, {700, 30}, {0, -88}}, 24));
    ui::Label(panel, "BalanceCaption", "BALANCE", Box{{1, 1}, {260, 26}, {-150, -22}}, 20);
    hud.racingUI.TotalCoinsTxt =
        T(ui::Label(panel, "TotalCoins", "", Box{{1, 1}, {260, 40}, {-150, -52}}, 28));
    // With a level controller RESTART has to go through it, so BuildLevelPanels makes its own
    // button in the same place. Without one, this button restarts through RaceUI, and there are no
    // next-level or double-reward buttons.
    if (level) {
        BuildLevelPanels(panel, *level);
    } else {
        ui::Button(panel, "RestartButton", "RESTART", Box{{0.5f, 0}, {200, 60}, {-250, 60}},
                   [&hud] { hud.Restart(); });
    }
    ui::Button(panel, "ExitButton", "MENU", Box{{0, 0}, {160, 60}, {100, 60}},
               [&hud] { ExitToLevelMap(hud); });
}

// The level controller's own result panels and buttons.
void BuildLevelPanels(SceneObject& panel, RaceStartupScript& level) {
    // Success and failure take the same place, so the controller should show at most one of them;
    // both start hidden.
    SceneObject& success = ui::Element(panel, "RaceComplete", Box{{0.5f, 0}, {600, 50}, {0, 300}});
    ui::Label(success, "Text", "LEVEL COMPLETE", Box{{0.5f, 0.5f}, {600, 50}, {0, 0}}, 34).color =
        eui::Color{0.3f, 1, 0.4f, 1};
    success.SetActive(false);
    level.RaceCompleteObject = O(success);
    SceneObject& fail = ui::Element(panel, "RaceFail", Box{{0.5f, 0}, {600, 50}, {0, 300}});
    ui::Label(fail, "Text", "LEVEL FAILED", Box{{0.5f, 0.5f}, {600, 50}, {0, 0}}, 34).color =
        eui::Color{1, 0.3f, 0.3f, 1};
    fail.SetActive(false);
    level.RaceFailObject = O(fail);
    // The bottom row is laid out from the middle: RESTART covers -350 to -150, DOUBLE REWARD -120
    // to 120 and NEXT LEVEL 140 to 380, so nothing overlaps when the two hidden buttons are shown.
    auto& next = ui::Button(panel, "NextButton", "NEXT LEVEL", Box{{0.5f, 0}, {240, 60}, {260, 60}},
                            [&level] { level.NextLevel(); });
    next.gameObject().SetActive(false);
    level.NextButton = O(next.gameObject());
    auto& twice =
        ui::Button(panel, "DoubleRewardButton", "DOUBLE REWARD", Box{{0.5f, 0}, {240, 60}, {0, 60}},
                   [&level] { level.DoubleRewardBtn(); });
    twice.gameObject().SetActive(false);
    level.DoubleRewardButton = O(twice.gameObject());
    ui::Button(panel, "RestartButton", "RESTART", Box{{0.5f, 0}, {200, 60}, {-250, 60}},
               [&level] { level.Restart(); });
}

void BuildReplayPanel(SceneObject& canvas, Kestrix::RaceUI& hud) {
    SceneObject& panel = ui::Panel(canvas, "ReplayPanel", false);
    hud.replayPanel = O(panel);
    auto& bar = ui::Picture(panel, "Progress", Box{{0.5f, 0}, {800, 16}, {0, 30}},
                            eui::Color{1, 1, 1, 0.8f});
    bar.type = eui::ImageType::Filled;
    // Starts empty; with the Filled type the amount, from 0 to 1, sets how much of the bar is
    // drawn.
    bar.setFillAmount(0.0f);
    hud.progressBar = Ref<eui::Image>(&bar);
}

}  // namespace

void BuildRaceHud(engine::Scene& scene, Kestrix::RaceManager& race, RaceStartupScript* level) {
    (void)race;
    SceneObject& canvas = ui::Canvas(scene, "RaceCanvas", 10);
    // Both components must exist before the builders run, which store references in `hud`, capture
    // it in button handlers and register buttons with `back`. As `hud` sits on the canvas above
    // those buttons, it belongs to the same object tree as the handlers that use it.
    auto& hud = canvas.AddComponent<Kestrix::RaceUI>();
    auto& back = canvas.AddComponent<BackKey>();
    BuildGridPanel(canvas, hud);
    BuildRacePanel(canvas, hud, level, back);
    BuildPausePanel(canvas, hud, back);
    BuildFailPanel(canvas, hud);
    BuildCompletePanel(canvas, hud, level);
    BuildReplayPanel(canvas, hud);
    SceneObject& fadeObj = ui::Panel(canvas, "ScreenFade");
    auto& fade = fadeObj.AddComponent<eui::Image>();
    fade.color = eui::Color{0, 0, 0, 0};
    // The fade covers the whole canvas and is active even at zero alpha, so it would catch presses
    // meant for the buttons if it took pointer hits.
    fade.raycastTarget = false;
    hud.screenFade = Ref<eui::Image>(&fade);
}

}  // namespace scenes
