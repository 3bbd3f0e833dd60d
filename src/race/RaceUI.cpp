/*
 * Shows a race on screen: the panel for the current state, the HUD, the standings and results, the
 * gauges, messages and fades. Start clears the texts, fits the panels to the race type and shows
 * the standings rows; Update first waits for the tagged player, then copies values out of the race
 * manager, the rank manager and the player's statistics into the widgets. Messages and fades run
 * as sequences across frames. Leaving goes through LeaveTo, which resumes a paused race before it
 * changes the scene.
 */
#include "race/RaceUI.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <limits>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "kit/VehicleController.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Math.h"
#include "platform/store/PreferenceStore.h"
#include "race/DriftPointController.h"
#include "race/RaceClock.h"
#include "race/RaceEvents.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/ReplayManager.h"
#include "race/Statistics.h"

namespace Kestrix {

using engine::Ref;
using engine::SceneObject;
using engine::ui::Image;
using engine::ui::Text;

namespace {

constexpr const char* kNoTime = "--:--:--";

// A reference that holds no widget is skipped silently, as in the helpers below, so a scene may
// leave out parts of the HUD and the callers need no checks.
void SetText(const Ref<Text>& t, std::string value) {
    if (Text* text = t.get()) text->text = std::move(value);
}

void Show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.get()) obj->SetActive(on);
}

void ShowImage(const Ref<Image>& img, bool on) {
    if (Image* image = img.get()) image->gameObject().SetActive(on);
}

void Tint(const Ref<Text>& t, engine::ui::Color c) {
    if (Text* text = t.get()) text->color = c;
}

// The row of a table is the object above its position text.
SceneObject* RowOf(const RacerInfoUI& row) {
    Text* position = row.position.get();
    return position ? position->gameObject().parent() : nullptr;
}

// "N0" of a float the way the kit shows points: rounded, half away from zero.
std::string N0(double value) {
    if (!std::isfinite(value)) return core::FormatN0(0);
    // The largest long long rounds up when turned into a double and would no longer fit back, so
    // the limit is half of it. Ordinary points pass the clamp unchanged: 1234.5 rounds to 1235.
    constexpr double kMax = double(std::numeric_limits<long long>::max()) / 2;
    return core::FormatN0(std::llround(std::clamp(value, -kMax, kMax)));
}

// A float in the default number format: the shortest text that reads back as the same value.
std::string Plain(float value) { return fmt::format("{}", value); }

// Frame time for the fades and message timers: none at all while the game is paused, also in
// the frame in which the pause began.
float FrameTime() { return engine::Time::timeScale() > 0.0f ? engine::Time::deltaTime() : 0.0f; }

float Alpha(const Image& img) { return img.color.a; }
void SetAlpha(Image& img, float a) { img.color.a = a; }

SceneObject* FindByName(SceneObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (const auto& c : root.children())
        if (SceneObject* hit = FindByName(*c, name)) return hit;
    return nullptr;
}

SceneObject* FindInScene(std::string_view name) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    engine::Scene* scene = e ? e->activeScene() : nullptr;
    if (!scene) return nullptr;
    for (const auto& r : scene->roots())
        if (SceneObject* hit = FindByName(*r, name)) return hit;
    return nullptr;
}

// The statistics of the racer in rank slot k, or none when the walk has to stop there.
Statistics* SlotRacer(const RankManager& ranks, int k) {
    // Null covers a slot past the end, an empty slot and a racer without statistics. The table
    // loops stop at the first null, so rows behind such a slot keep the text they had.
    if (k < 0 || size_t(k) >= ranks.racerRanks.size()) return nullptr;
    SceneObject* racer = ranks.racerRanks[size_t(k)].racer.get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

}  // namespace

// --- engine callbacks -------------------------------------------------------------------------

void RaceUI::Awake() { instance = Ref<RaceUI>(this); }

void RaceUI::Start() {
    if (fadeOnStart && screenFade) ScreenFadeOut(fadeSpeed);
    ClearUIText();
    ConfigureUIForRaceType();
    UpdateUIPanels();
    // Clearing hides the standings rows; if the race manager started first, its racers are
    // already counted, so show the rows in use again rather than depend on the start order.
    RefreshInRaceStandings();
}

void RaceUI::Update() {
    // Nothing is drawn until an object tagged Player with statistics exists, and the frame that
    // finds it draws nothing either. An object without statistics leaves player empty, so the
    // search runs again in the next frame.
    if (!player) {
        if (engine::Engine* e = engine::Engine::CurrentOrNull())
            if (SceneObject* p = e->FindWithTag("Player")) {
                player = Ref<Statistics>(p->GetComponent<Statistics>());
                if (player) driftpointcontroller = FindDriftScorer(*p);
            }
        return;
    }
    // Read once, so that one frame does not mix both settings. Switched off, the flag stops the
    // HUD, the standings, the wrong-way sign and the speedometer, while the starting grid, the
    // results and the replay bar go on.
    const bool drawn = liveTexts();
    if (drawn) UpdateHudTexts();
    UpdateStateScreens(drawn);
    if (drawn) UpdateSpeedometer();
}

// --- panels and clearing ----------------------------------------------------------------------

namespace {
std::atomic<bool> g_liveTexts{true};
}  // namespace

void RaceUI::SetLiveTexts(bool on) { g_liveTexts.store(on, std::memory_order_relaxed); }
bool RaceUI::liveTexts() { return g_liveTexts.load(std::memory_order_relaxed); }

// At most one of the six panels is active, the one for the current state. Update does not call
// this, so it has to be called again after a change of state, or the old panel stays up while
// UpdateStateScreens already fills the new one.
void RaceUI::UpdateUIPanels() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const RaceState s = race->live._raceState;
    Show(startingGridPanel, s == RaceState::StartingGrid);
    Show(racePanel, s == RaceState::Racing);
    Show(pausePanel, s == RaceState::Paused);
    Show(failRacePanel, s == RaceState::KnockedOut);
    Show(raceCompletePanel, s == RaceState::Complete);
    Show(replayPanel, s == RaceState::Replay);
}

void RaceUI::ClearUIText() {
    for (RacerInfoUI& row : startingGrid) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.vehicleName, "");
    }
    // These rows are slots, not racers: the position text is written here as 1, 2, 3, and the
    // frame updates change only its colour and the name beside it. The rows stay hidden until
    // RefreshInRaceStandings shows those that are needed.
    for (size_t k = 0; k < racingUI.inRaceStandings.size(); ++k) {
        RacerInfoUI& row = racingUI.inRaceStandings[k];
        SetText(row.position, std::to_string(k + 1));
        if (SceneObject* r = RowOf(row)) r->SetActive(false);
    }
    for (RacerInfoUI& row : raceResults) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.totalTime, "");
        SetText(row.vehicleName, "");
        SetText(row.bestLapTime, "");
    }
    SetText(racingUI.raceInfo, "");
    SetText(racingUI.countdown, "");
    SetText(racingUI.finishedText, "");
    SetText(rewardTexts.rewardCurrency, "");
    SetText(rewardTexts.rewardVehicle, "");
    SetText(rewardTexts.rewardTrack, "");
}

void RaceUI::ConfigureUIForRaceType() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const bool drift = race->settings._raceType == RaceType::Drift;
    Show(driftUI.driftPanel, drift);
    Show(raceResultsPanel, !drift);
    Show(driftResultsPanel, drift);
    if (!drift) return;
    SetText(driftUI.goldPoints, N0(race->settings.goldDriftPoints));
    SetText(driftUI.silverPoints, N0(race->settings.silverDriftPoints));
    SetText(driftUI.bronzePoints, N0(race->settings.bronzeDriftPoints));
}

void RaceUI::RefreshInRaceStandings() {
    RankManager* ranks = RankManager::instance.get();
    // A race of one racer has no standings. The test also keeps negative counts away from the
    // conversion to size_t below, where -1 would become a huge number.
    if (!ranks || ranks->totalRacers <= 1) return;
    const size_t shown = std::min(size_t(ranks->totalRacers), racingUI.inRaceStandings.size());
    for (size_t k = 0; k < shown; ++k)
        if (SceneObject* r = RowOf(racingUI.inRaceStandings[k])) r->SetActive(true);
}

// --- HUD --------------------------------------------------------------------------------------

std::string RaceUI::GetPrevLapTime() const {
    const Statistics* p = player.get();
    if (!p || p->prevLapTime.empty()) return std::string("Last ") + kNoTime;
    return "Last " + p->prevLapTime;
}

std::string RaceUI::GetBestLapTime() const {
    const std::string key = Keys::BestTime(engine::SceneManager::ActiveSceneName());
    if (!engine::Prefs::HasKey(key)) return std::string("Best ") + kNoTime;
    return "Best " + engine::Prefs::GetString(key);
}

void RaceUI::UpdateHudTexts() {
    RaceManager* race = RaceManager::instance.get();
    Statistics* p = player.get();
    if (!race || !p) return;
    RankManager* ranks = RankManager::instance.get();
    const std::string pos =
        "Pos " + std::to_string(p->rank) + "/" + std::to_string(ranks ? ranks->currentRacers : 0);
    const std::string laps =
        "Lap " + std::to_string(p->lap) + "/" + std::to_string(race->settings.totalLaps);
    const std::string total = "Total " + p->totalRaceTime;
    RacingUI& ui = racingUI;
    switch (race->settings._raceType) {
        case RaceType::Circuit:
        case RaceType::LapKnockout:
        case RaceType::SpeedTrap:
        case RaceType::TimeTrial:
            SetText(ui.rank, pos);
            SetText(ui.lap, race->settings._raceType == RaceType::TimeTrial
                                ? "Lap " + std::to_string(p->lap)
                                : laps);
            SetText(ui.currentLapTime, "Current " + p->currentLapTime);
            SetText(ui.totalTime, total);
            SetText(ui.previousLapTime, GetPrevLapTime());
            break;
        case RaceType::Checkpoints: {
            // The total covers the whole race: 5 checkpoints and 3 laps give 15. A negative lap
            // setting is raised to 0 before the conversion to size_t, which would otherwise wrap
            // round to a huge total.
            const size_t all =
                p->checkpoints.size() * size_t(std::max(race->settings.totalLaps, 0));
            SetText(ui.rank, pos);
            SetText(ui.lap, "CP " + std::to_string(p->checkpoint) + "/" + std::to_string(all));
            SetText(ui.currentLapTime, "Time : " + p->currentLapTime);
            SetText(ui.totalTime, "");
            SetText(ui.previousLapTime, "");
            break;
        }
        case RaceType::Elimination:
            SetText(ui.rank, pos);
            SetText(ui.lap, laps);
            SetText(ui.currentLapTime,
                    "Time : " + RaceClock::FormatTime(race->live.eliminationCounter));
            SetText(ui.totalTime, total);
            SetText(ui.previousLapTime, GetPrevLapTime());
            break;
        case RaceType::Drift:
            SetText(ui.rank, "");
            SetText(ui.lap, laps);
            SetText(ui.currentLapTime, "Time " + p->currentLapTime);
            SetText(ui.totalTime, total);
            SetText(ui.previousLapTime, GetPrevLapTime());
            // Without a drift scorer on the player the three drift texts keep their content.
            // Running points of 0 or less and multipliers below 2 are shown as nothing, so an idle
            // display stays empty.
            if (const auto drift = PlayerDriftNumbers()) {
                SetText(driftUI.totalDriftPoints, N0(drift->totalDriftPoints) + " Pts");
                SetText(driftUI.currentDriftPoints,
                        drift->currentDriftPoints <= 0.0f
                            ? ""
                            : "+ " + N0(drift->currentDriftPoints) + " Pts");
                SetText(driftUI.driftMultiplier,
                        drift->driftMultiplier < 2 ? ""
                                                   : "x " + std::to_string(drift->driftMultiplier));
            }
            break;
    }
    SetText(ui.bestLapTime, GetBestLapTime());
}

void RaceUI::UpdateStateScreens(bool drawn) {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    switch (race->live._raceState) {
        case RaceState::StartingGrid: UpdateStartingGrid(); break;
        case RaceState::Racing:
            if (!drawn) break;
            UpdateInRaceStandings();
            UpdateWrongWay();
            break;
        case RaceState::Complete:
            if (race->settings._raceType == RaceType::Drift) UpdateDriftResults();
            else UpdateRaceResults();
            break;
        case RaceState::Replay: UpdateReplayProgress(); break;
        case RaceState::Paused:
        case RaceState::KnockedOut: break;
    }
}

void RaceUI::UpdateStartingGrid() {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks) return;
    for (int k = 0; k < ranks->totalRacers; ++k) {
        Statistics* s = SlotRacer(*ranks, k);
        if (!s) break;
        if (size_t(k) >= startingGrid.size()) break;  // fewer rows than racers: show what fits
        RacerInfoUI& row = startingGrid[size_t(k)];
        SetText(row.position, std::to_string(s->rank));
        SetText(row.name, s->racerDetails.racerName);
        SetText(row.vehicleName, s->racerDetails.vehicleName);
    }
}

std::string RaceUI::StandingsName(const RankManager& ranks, int k, const Statistics& s) const {
    std::string name = s.racerDetails.racerName;
    // k has to be a valid index into racerRanks, because it is not checked again here; both
    // callers have passed it through SlotRacer first. In a speed trap race the name carries the
    // racer's record, such as You [87.5 mph].
    const RaceManager* race = RaceManager::instance.get();
    if (race && race->settings._raceType == RaceType::SpeedTrap)
        name += " [" + Plain(ranks.racerRanks[size_t(k)].speedRecord) + " mph]";
    return name;
}

void RaceUI::UpdateInRaceStandings() {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks || racingUI.inRaceStandings.empty() || ranks->totalRacers <= 1) return;
    for (int k = 0; k < ranks->totalRacers; ++k) {
        Statistics* s = SlotRacer(*ranks, k);
        if (!s) break;
        if (size_t(k) >= racingUI.inRaceStandings.size()) break;
        RacerInfoUI& row = racingUI.inRaceStandings[size_t(k)];
        SetText(row.name, StandingsName(*ranks, k, *s));
        const engine::ui::Color c = s->IsPlayer() ? racingUI.playerColor : racingUI.normalColor;
        Tint(row.position, c);
        Tint(row.name, c);
    }
}

void RaceUI::UpdateRaceResults() {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks) return;
    for (int k = 0; k < ranks->totalRacers; ++k) {
        Statistics* s = SlotRacer(*ranks, k);
        if (!s) break;
        if (size_t(k) >= raceResults.size()) break;
        RacerInfoUI& row = raceResults[size_t(k)];
        SetText(row.position, std::to_string(s->rank));
        SetText(row.name, StandingsName(*ranks, k, *s));
        // A knock-out outranks a finish when both flags are set. The table is filled again in each
        // frame of the Complete state, so a racer still driving goes from Running... to a total
        // time once finished.
        if (s->knockedOut) SetText(row.totalTime, "Knocked Out");
        else if (s->finishedRace) SetText(row.totalTime, s->totalRaceTime);
        else SetText(row.totalTime, "Running...");
        SetText(row.bestLapTime, s->bestLapTime.empty() ? std::string(kNoTime) : s->bestLapTime);
        SetText(row.vehicleName, s->racerDetails.vehicleName);
    }
}

void RaceUI::UpdateWrongWay() {
    const bool wrong = player && player->goingWrongway;
    SetText(racingUI.wrongwayText, wrong ? "Wrong Way!" : "");
    if (Image* img = racingUI.wrongwayImage.get()) img->setEnabled(wrong);
}

void RaceUI::UpdateDriftResults() {
    if (!driftpointcontroller) return;
    const auto drift = PlayerDriftNumbers();
    Statistics* p = player.get();
    if (!drift || !p) return;
    SetText(driftResults.totalPoints, "Total Points : " + N0(drift->totalDriftPoints));
    SetText(driftResults.driftRaceTime, "Time : " + p->totalRaceTime);
    SetText(driftResults.bestDrift, "Best Drift : " + N0(drift->bestDrift) + " pts");
    SetText(driftResults.longestDrift,
            "Longest Drift : " + fmt::format("{:.2f}", drift->longestDrift) + " s");
    // The medal goes by rank alone; the point limits in the settings are not compared here. From
    // rank 4 on all three images are hidden.
    ShowImage(driftResults.gold, p->rank == 1);
    ShowImage(driftResults.silver, p->rank == 2);
    ShowImage(driftResults.bronze, p->rank == 3);
}

void RaceUI::UpdateReplayProgress() {
    Image* bar = progressBar.get();
    if (!bar) return;
    if (const auto percent = ReplayPercent()) bar->setFillAmount(std::clamp(*percent, 0.0f, 1.0f));
}

void RaceUI::UpdateSpeedometer() {
    Statistics* p = player.get();
    if (!p) return;
    SceneObject& car = p->gameObject();
    VehicleController* vehicle = playerBike_.Get(car);
    if (!vehicle) vehicle = playerCar_.Get(car);
    if (!vehicle) return;  // the career bikes' physics controller has a gauge of its own
    VehicleUI& v = vehicleUI;
    const std::string speed = Plain(vehicle->currentSpeed) + vehicle->SpeedUnitName();
    const std::string gear = std::to_string(vehicle->currentGear);
    SetText(v.currentSpeed, speed);
    SetText(v.currentGear, gear);
    // maxNeedleAngle serves twice: it divides the speed, and it is the end of the needle's sweep.
    // With angles from 20 to 180, a multiplier of 1 and a speed of 90, t is 0.5 and the needle
    // angle 100, set below as -100 about z. A maximum of 0 gives t = 0 instead of a division by
    // zero.
    const float t = v.maxNeedleAngle != 0.0f
                        ? (vehicle->currentSpeed / v.maxNeedleAngle) * v.rotationMultiplier
                        : 0.0f;
    v.needleRotation = engine::math::Lerp(v.minNeedleAngle, v.maxNeedleAngle, t);
    if (SceneObject* needle = v.needle.get()) {
        const engine::Vec3 e = needle->transform().localEulerAngles();
        needle->transform().setLocalEulerAngles(engine::Vec3(e.x, e.y, -v.needleRotation));
    }
    if (Image* bar = v.nitroBar.get()) bar->setFillAmount(vehicle->nitroCapacity);
    // A scene walk is costly; when the 3D texts are missing, look for them once a second.
    if ((!v.speedText3D || !v.gearText3D) && engine::Time::unscaledTime() >= next3DTextSearch_) {
        // The next search is booked before this one runs, so a scene without such texts does not
        // get walked in every frame. Unscaled time keeps the pace the same whatever the time scale
        // is.
        next3DTextSearch_ = engine::Time::unscaledTime() + 1.0;
        if (!v.speedText3D) v.speedText3D = Ref<SceneObject>(FindInScene("3DSpeedText"));
        if (!v.gearText3D) v.gearText3D = Ref<SceneObject>(FindInScene("3DGearText"));
    }
    if (SceneObject* o = v.speedText3D.get())
        if (Text* t3 = o->GetComponent<Text>()) t3->text = speed;
    if (SceneObject* o = v.gearText3D.get())
        if (Text* t3 = o->GetComponent<Text>()) t3->text = gear;
}

// --- countdown --------------------------------------------------------------------------------

void RaceUI::SetCountDownText(const std::string& value) {
    // The countdown text stands for the whole display: without it the event is not raised and the
    // lamps do not change.
    if (!racingUI.countdown) return;
    RaceEvents::countdownShown.Raise(value);  // the count-down sounds
    RacingUI& ui = racingUI;
    // The steps 3, 2 and 1 only switch lamps, with 2 and 1 also turning the previous lamp off; the
    // countdown text is not written.
    if (value == "3") {
        Show(ui.redLightOn, true);
        Show(ui.redLightOff, false);
    } else if (value == "2") {
        Show(ui.redLightOn, false);
        Show(ui.redLightOff, true);
        Show(ui.yellowLightOn, true);
        Show(ui.yellowLightOff, false);
    } else if (value == "1") {
        Show(ui.yellowLightOn, false);
        Show(ui.yellowLightOff, true);
        Show(ui.greenLightOn, true);
        Show(ui.greenLightOff, false);
    } else {
        // Any other value, an empty one included, lands here: the lamps go out, the value is
        // written as text and both canvases are shown. A later empty value therefore just clears
        // the word.
        Show(ui.greenLightOn, false);
        Show(ui.redLightOff, false);
        Show(ui.yellowLightOff, false);
        SetText(ui.countdown, value);
        Show(ui.VehicleControleCanvus, true);
        Show(ui.AfterRaceStartCanvus, true);
    }
}

void RaceUI::StartCountDown(float time) {
    if (RaceManager* race = RaceManager::instance.get()) race->StartSequence(race->Countdown(time));
}

// --- messages ---------------------------------------------------------------------------------

void RaceUI::ShowRaceInfo(const std::string& info, float time, engine::ui::Color c) {
    if (!racingUI.raceInfo) return;
    // A non-empty text is the sign that a message is running, so a new one joins the list instead
    // of starting a second sequence on the same text. Only its words are kept: its time and colour
    // are dropped, and it appears later in white for 2 seconds.
    if (!racingUI.raceInfo->text.empty()) {
        raceInfos.push_back(info);
        return;
    }
    StartSequence(ShowRaceInfoSequence(info, time, c));
}

// The words are taken by value because the sequence outlives the call that started it; a reference
// could dangle after the first wait.
engine::Sequence RaceUI::ShowRaceInfoSequence(std::string info, float time, engine::ui::Color c) {
    for (;;) {
        Text* text = racingUI.raceInfo.get();
        if (!text) co_return;
        text->text = info;
        text->color = engine::ui::Color(c.r, c.g, c.b, 1.0f);
        co_await engine::WaitSeconds(time);
        for (;;) {
            // Looked up again after the wait, because the text may have gone in the meantime.
            text = racingUI.raceInfo.get();
            if (!text) co_return;
            // The alpha falls by 2 per second, so a message fades within half a second. FrameTime
            // is 0 during a pause, which holds the fade where it is.
            text->color.a -= 2.0f * FrameTime();
            if (text->color.a <= 0.0f) break;
            co_await engine::NextFrame();
        }
        // The text has to be empty when the sequence ends, since ShowRaceInfo takes any words left
        // in it for a running message and would only add to the list.
        text->text = "";
        if (raceInfos.empty()) co_return;
        // The newest waiting message goes next.
        info = raceInfos.back();
        // If B and then C arrive while A is shown, the order on screen is A, C, B.
        raceInfos.pop_back();
        time = 2.0f;
        c = engine::ui::colors::White;
    }
}

void RaceUI::ShowDriftRaceInfo(const std::string& info, engine::ui::Color c) {
    if (!driftUI.driftStatus) return;
    StartSequence(DriftInfoSequence(info, c));
}

engine::Sequence RaceUI::DriftInfoSequence(std::string info, engine::ui::Color c) {
    if (Text* t = driftUI.driftStatus.get()) {
        t->text = std::move(info);
        t->color = c;
    }
    co_await engine::WaitSeconds(2.0f);
    SetText(driftUI.driftStatus, "");
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    SetText(failTitle, title);
    SetText(failReason, reason);
}

void RaceUI::SetFinishedText(const std::string& word) { SetText(racingUI.finishedText, word); }

void RaceUI::DisableRacePanelChildren() {
    Text* finished = racingUI.finishedText.get();
    SceneObject* panel = racePanel.get();
    if (!finished || !panel) return;
    SceneObject* keep = &finished->gameObject();
    // The finished text has to stay visible, so the objects between it and the panel stay
    // active too; everything else below the panel is hidden.
    auto onPathToKeep = [keep](const SceneObject* o) {
        // Climbs from the kept text towards the root. If the text sits in a group inside the
        // panel, the group is met on the way and stays active, while the group's siblings are not
        // met and get hidden.
        for (const SceneObject* a = keep; a; a = a->parent())
            if (a == o) return true;
        return false;
    };
    std::vector<SceneObject*> stack;
    for (const auto& c : panel->children()) stack.push_back(c.get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o != keep && !onPathToKeep(o)) o->SetActive(false);
        // The walk goes on below hidden objects too, so each object is switched off itself and not
        // only through its parent.
        for (const auto& c : o->children()) stack.push_back(c.get());
    }
}

void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                           const std::string& trackUnlock) {
    // A run that saves nothing (a read-only data folder) keeps its rewards for itself only.
    const std::string mark = engine::Prefs::ReadsWithoutSaving() ? kNotSaved : "";
    // An empty string leaves its line as it is. The coin total further down is written in every
    // case.
    if (!currency.empty()) SetText(rewardTexts.rewardCurrency, currency + mark);
    if (!vehicleUnlock.empty())
        SetText(rewardTexts.rewardVehicle, "You Unlocked : " + vehicleUnlock + mark);
    if (!trackUnlock.empty())
        SetText(rewardTexts.rewardTrack, "You Unlocked : " + trackUnlock + mark);
    SetText(racingUI.TotalCoinsTxt, core::FormatN0(PlayerData::currency) + mark);
}

void RaceUI::ShowResultsNotSaved() {
    for (const Ref<Text>* line :
         {&rewardTexts.rewardCurrency, &rewardTexts.rewardVehicle, &rewardTexts.rewardTrack}) {
        Text* t = line->get();
        // Empty lines and lines that already carry the mark are passed over, so a reward that
        // SetRewardText marked is not marked twice.
        if (t && !t->text.empty() && t->text.find(kNotSaved) == std::string::npos)
            t->text += kNotSaved;
    }
    // An empty currency line gets the words on their own, so the failure is shown even when there
    // was no reward to mark.
    if (Text* currency = rewardTexts.rewardCurrency.get(); currency && currency->text.empty())
        currency->text = "not saved";
    // This reads the balance as it stands now, so it has to be put back before this call for the
    // right total to show.
    SetText(racingUI.TotalCoinsTxt, core::FormatN0(PlayerData::currency));
}

// --- fades and leaving ------------------------------------------------------------------------

void RaceUI::ScreenFadeOut(float speed) {
    Image* fade = screenFade.get();
    // An alpha above 0 means the image already covers something, perhaps in a running fade, and a
    // second sequence would compete for the same alpha.
    if (!fade || Alpha(*fade) > 0.0f) return;
    StartSequence(FadeOutSequence(speed));
}

engine::Sequence RaceUI::FadeOutSequence(float speed) {
    // Jumps to fully covered, then clears: a speed of 0.5 takes 2 seconds to reach 0.
    if (Image* fade = screenFade.get()) SetAlpha(*fade, 1.0f);
    for (;;) {
        Image* fade = screenFade.get();
        if (!fade) co_return;
        const float a = Alpha(*fade) - speed * FrameTime();
        if (a <= 0.0f) {
            SetAlpha(*fade, 0.0f);
            co_return;
        }
        SetAlpha(*fade, a);
        co_await engine::NextFrame();
    }
}

void RaceUI::ScreenFadeIn(float speed, bool /*loadScene*/, const std::string& scene) {
    if (!screenFade) {
        LoadNow(scene);
        return;
    }
    StartSequence(FadeInSequence(speed, scene));
}

engine::Sequence RaceUI::FadeInSequence(float speed, std::string scene) {
    if (Image* fade = screenFade.get()) SetAlpha(*fade, 0.0f);
    for (;;) {
        Image* fade = screenFade.get();
        // If the image disappears during the fade, the loop ends and the scene is loaded all the
        // same.
        if (!fade) break;
        const float a = Alpha(*fade) + speed * FrameTime();
        if (a >= 1.0f) {
            SetAlpha(*fade, 1.0f);
            break;
        }
        SetAlpha(*fade, a);
        co_await engine::NextFrame();
    }
    if (!LoadNow(scene))
        if (Image* fade = screenFade.get()) SetAlpha(*fade, 0.0f);  // stay usable, not black
}

bool RaceUI::LoadNow(const std::string& scene) {
    if (engine::SceneManager::LoadScene(scene)) return true;
    engine::Log::Error("RACEUI: cannot load scene '" + scene + "'; staying in the race");
    return false;
}

void RaceUI::PauseResume() {
    if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
}

void RaceUI::Restart() { LeaveTo(engine::SceneManager::ActiveSceneName()); }

void RaceUI::Exit() { LeaveTo(menuScene); }

void RaceUI::LeaveTo(const std::string& scene) {
    // The fade advances by FrameTime, which is 0 at a time scale of 0, so a paused race is resumed
    // first; otherwise the fade could stand still and the scene would never load.
    if (RaceManager* race = RaceManager::instance.get())
        if (race->live._raceState == RaceState::Paused) PauseResume();
    // Leaving fades twice as fast as arriving: with a fadeSpeed of 0.5 the screen is covered after
    // 1 second, against 2 seconds for clearing it at the start.
    if (fadeOnExit && screenFade) ScreenFadeIn(2.0f * fadeSpeed, false, scene);
    else LoadNow(scene);
}

// --- the drift scorer and the replay recorder -------------------------------------------------

engine::Ref<DriftPointController> RaceUI::FindDriftScorer(SceneObject& racer) const {
    return engine::Ref<DriftPointController>(racer.GetComponent<DriftPointController>());
}

std::optional<RaceUI::DriftNumbers> RaceUI::PlayerDriftNumbers() const {
    const DriftPointController* d = driftpointcontroller.get();
    // No scorer gives no numbers rather than zeros, so callers can leave their texts alone. The
    // values returned are a copy and do not follow the scorer afterwards.
    if (!d) return std::nullopt;
    return DriftNumbers{d->totalDriftPoints, d->currentDriftPoints, d->driftMultiplier,
                        d->bestDrift, d->longestDrift};
}

std::optional<float> RaceUI::ReplayPercent() const {
    const ReplayManager* replay = ReplayManager::instance.get();
    if (!replay) return std::nullopt;
    return replay->ReplayPercent;
}

}  // namespace Kestrix
