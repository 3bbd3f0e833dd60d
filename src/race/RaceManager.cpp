/*
 * Carries one race from set-up to saved results, with settings holding the configuration and live
 * the running state. Awake publishes the instance and loads preferences. Start bends the settings
 * to the race type, turns the path nodes and spawns the field. Countdown then hands over to
 * StartRace, which switches the controls on and sets live.raceStarted, the flag that the
 * elimination timer and respawning wait for. EndRace starts the finish sequence and commits
 * rewards and unlocks as one preference group. The panels follow live._raceState through
 * SwitchRaceState.
 */
#include "race/RaceManager.h"

#include <algorithm>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "kit/CameraManager.h"
#include "kit/PlayerControl.h"
#include "kit/RaceFollowers.h"
#include "kit/VehicleController.h"
#include "platform/audio/AudioListener.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/DataLoader.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceEvents.h"
#include "race/RaceUI.h"
#include "race/RaceVariants.h"
#include "race/RacerNames.h"
#include "race/RankManager.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"

namespace Kestrix {

using engine::Log;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Appends the descendants of root depth first, each child ahead of its own children. The root
// itself is left out, so callers that want it must add it themselves.
void CollectDescendants(SceneObject& root, std::vector<SceneObject*>& out) {
    for (const auto& c : root.children()) {
        out.push_back(c.get());
        CollectDescendants(*c, out);
    }
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

void RaceManager::Awake() {
    // Set before the early returns below, so the instance is published whether or not preferences
    // are loaded.
    instance = engine::Ref<RaceManager>(this);
    if (!settings.loadRacePreferences) return;
    DataLoader* loader = engine::Engine::Current().FindObjectOfType<DataLoader>();
    if (!loader) {
        Log::Warning("Add a DataLoader component to your scene to load race preferences!");
        return;
    }
    // Has to happen in Awake: Start adjusts and spawns from settings, so values loaded after that
    // would miss the race.
    loader->LoadRacePreferences();
}

void RaceManager::Start() {
    // Must come before SpawnRacers, which reads the racer count, lap count and starting-grid flag
    // that this step may change.
    AdjustForRaceType();
    ConfigureNodes();
    SpawnRacers();
}

// Overrides the settings that make no sense for the chosen race type. It edits settings in place,
// so the configured values are gone afterwards. SpeedTrap keeps the configured timer.
void RaceManager::AdjustForRaceType() {
    switch (settings._raceType) {
        case RaceType::Circuit: settings.timerType = TimerType::CountUp; break;
        case RaceType::LapKnockout:
            // A knockout race needs someone to knock out, so a field of one or fewer is raised to
            // two. That also keeps the lap count below at one or more: 6 racers give 5 laps, 2
            // racers give 1.
            if (settings.totalRacers <= 1) settings.totalRacers = 2;
            settings.timerType = TimerType::CountUp;
            settings.totalLaps =
                settings.totalRacers - 1;  // one lap per knockout, before the spawn clamps
            break;
        case RaceType::TimeTrial:
            settings.enableReplay = false;
            settings.totalRacers = 1;
            settings.showStartingGrid = false;
            settings.timerType = TimerType::CountUp;
            // Countdown returns at once for a time trial, before it would start the
            // BeforeCountdown music. Moving the music to AfterCountdown lets StartRace start it
            // instead.
            if (SoundManager* sm = SoundManager::instance.get())
                if (sm->musicStart == SoundManager::MusicStart::BeforeCountdown)
                    sm->musicStart = SoundManager::MusicStart::AfterCountdown;
            break;
        case RaceType::SpeedTrap: break;
        case RaceType::Checkpoints: settings.timerType = TimerType::CountDown; break;
        case RaceType::Elimination:
            if (settings.totalRacers <= 1) settings.totalRacers = 2;
            settings.timerType = TimerType::CountDown;
            // Starts the first elimination interval at full length; RunEliminationTimer counts it
            // down once the race has started and refills it each time it runs out.
            live.eliminationCounter = settings.eliminationTime;
            break;
        case RaceType::Drift:
            settings.showStartingGrid = false;
            settings.totalRacers = 1;
            settings.timerType = settings.timeLimit ? TimerType::CountDown : TimerType::CountUp;
            break;
    }
}

// Gives the nodes in hierarchy order, which ConfigureNodes takes as the order along the track.
// Without a path container the list is empty.
std::vector<SceneObject*> RaceManager::PathNodes() const {
    std::vector<SceneObject*> nodes;
    if (SceneObject* c = settings.pathContainer.get()) CollectDescendants(*c, nodes);
    return nodes;
}

// Turns each path node to face the one after it and takes the track's length from the circuit on
// the same container.
void RaceManager::ConfigureNodes() {
    std::vector<SceneObject*> nodes = PathNodes();
    for (size_t k = 0; k < nodes.size(); ++k) {
        // The modulo closes the loop: with 4 nodes, node 3 looks at node 0. A lone node would be
        // its own successor and has no direction to look in, so the next line skips it.
        SceneObject* next = nodes[(k + 1) % nodes.size()];
        if (next != nodes[k]) nodes[k]->transform().LookAt(next->transform().position());
    }
    // The last entry of distances is taken as the race distance, or 0 when the list is empty.
    // Without a container or a circuit on it, raceDistance keeps its earlier value.
    if (SceneObject* c = settings.pathContainer.get())
        if (auto* circuit = c->GetComponent<WaypointCircuit>())
            live.raceDistance = circuit->distances.empty() ? 0.0f : circuit->distances.back();
}

// Builds the player's vehicle at the given grid slot. A time trial uses its own start point when
// one is set and falls back to the slot otherwise.
SceneObject* RaceManager::SpawnPlayer(SceneObject& slot) {
    const bool timeTrial = settings._raceType == RaceType::TimeTrial;
    SceneObject* at =
        timeTrial && settings.timeTrialStartPoint ? settings.timeTrialStartPoint.get() : &slot;
    SceneObject& player = engine::Object::Instantiate(
        settings.playerCar, at->transform().position(), at->transform().rotation());
    // Added before playerSpawned is raised, so subscribers meet a vehicle that already has these
    // parts.
    RaceVariants::AddPlayerParts(*this, player);
    if (auto* bike = player.GetComponent<engine::BikePhysicsController>()) {
        bike->controlEnabled = false;  // switched on at "GO!"
        RaceEvents::playerSpawned.Raise(player);
    }
    return &player;
}

// Fills the grid: slots are gathered, the settings are clamped to what the grid can hold, then one
// racer is placed per slot, the player in slot playerStartRank - 1. Names, markers and difficulty
// follow once the field stands, because SetRacerPreferences finds the racers by searching for
// them.
void RaceManager::SpawnRacers() {
    if (!settings.playerCar) {
        Log::Error("Please add a player vehicle!");
        return;
    }
    live.spawnpoints.clear();
    if (SceneObject* c = settings.spawnpointContainer.get()) {
        std::vector<SceneObject*> slots;
        CollectDescendants(*c, slots);
        for (SceneObject* s : slots) live.spawnpoints.emplace_back(s);
    }
    // The upper bound is the slot count but at least 1, since std::clamp needs a range whose top
    // is not below its bottom. With 6 slots, 8 requested racers become 6.
    settings.totalRacers = std::clamp<int32_t>(
        settings.totalRacers, 1, std::max<int32_t>(1, int32_t(live.spawnpoints.size())));
    // Depends on the clamp above: the rank must lie within the final field, or no slot in the loop
    // would match the player.
    settings.playerStartRank =
        std::clamp<int32_t>(settings.playerStartRank, 1, settings.totalRacers);
    settings.totalLaps = std::clamp<int32_t>(settings.totalLaps, 1, 1000);
    if (settings._playerSpawnPosition == PlayerSpawnPosition::Randomized)
        settings.playerStartRank =
            settings.totalRacers > 1 ? engine::Random::Range(1, int(settings.totalRacers)) : 1;
    // Too few vehicles for the opponents: 5 racers need 4, so a list of 3 switches to random picks
    // with repeats. In that mode nothing is erased from the list, so it can't run dry.
    if (int32_t(settings.opponentCars.size()) < settings.totalRacers - 1) {
        settings.allowDuplicateRacers = true;
        settings._aiSpawnType = AISpawnType::Randomized;
    }
    if (live.spawnpoints.empty()) {
        Log::Error("RACE: the scene has no grid slots; nobody can be placed");
        return;
    }
    for (int32_t k = 0; k < settings.totalRacers; ++k) {
        SceneObject* slot = live.spawnpoints[size_t(k)].get();
        if (!slot) continue;
        if (k == settings.playerStartRank - 1) {
            SpawnPlayer(*slot);
            continue;
        }
        if (settings.opponentCars.empty()) continue;
        // Index 0 serves the ordered mode: each used vehicle is erased from the front, so the next
        // one moves up into its place.
        size_t pick = 0;
        if (settings._aiSpawnType == AISpawnType::Randomized)
            pick = size_t(engine::Random::Range(0, int(settings.opponentCars.size())));
        // Copied out of the list, because the erase below may remove the very element it came from
        // before it is instantiated.
        const engine::ObjectTemplate tmpl = settings.opponentCars[pick];
        if (settings._aiSpawnType == AISpawnType::Order || !settings.allowDuplicateRacers)
            settings.opponentCars.erase(settings.opponentCars.begin() + std::ptrdiff_t(pick));
        engine::Object::Instantiate(tmpl, slot->transform().position(),
                                    slot->transform().rotation());
    }
    // The ranking and the standings are refreshed only now, when the whole field has been placed.
    if (RankManager* rm = RankManager::instance.get()) rm->RefreshRacerCount();
    if (RaceUI* ui = RaceUI::instance.get()) ui->RefreshInRaceStandings();
    SetRacerPreferences();
    // With a starting grid the countdown isn't started here; the camera goes to the grid instead.
    // A time trial comes this way too, but its Countdown returns at once.
    if (!settings.showStartingGrid) StartSequence(Countdown(settings.countdownDelay));
    else CameraManager::SwitchToStartingGrid();
}

// Searches the engine afresh on each call, so the result matches the racers present at that
// moment. Fetch it once when several steps need the same list.
std::vector<Statistics*> RaceManager::Racers() const {
    return engine::Engine::Current().FindObjectsOfType<Statistics>();
}

// Gives the spawned racers their names, labels and markers, and hands the opponents their
// difficulty. The \"Player\" tag decides which branch a racer takes.
void RaceManager::SetRacerPreferences() {
    std::vector<Statistics*> racers = Racers();
    if (live.opponentNamesList.empty()) LoadRacerNames();
    for (Statistics* racer : racers) {
        SceneObject& obj = racer->gameObject();
        // Done first because the cleaned object name may serve as the racer's name further down.
        obj.setName(ReplaceString(obj.name(), "(Clone)"));
        if (!obj.CompareTag("Player")) {
            if (settings.assignAiRacerNames) {
                if (!live.opponentNamesList.empty()) {
                    const size_t pick =
                        size_t(engine::Random::Range(0, int(live.opponentNamesList.size())));
                    racer->racerDetails.racerName = live.opponentNamesList[pick];
                    // A drawn name leaves the list, so the same entry can't go to two opponents.
                    live.opponentNamesList.erase(live.opponentNamesList.begin() +
                                                 std::ptrdiff_t(pick));
                } else {
                    // More opponents than names: the rest race under their vehicle's name.
                    racer->racerDetails.racerName = racer->racerDetails.vehicleName.empty()
                                                        ? obj.name()
                                                        : racer->racerDetails.vehicleName;
                    Log::Warning("RACE: out of racer names; " + racer->racerDetails.racerName +
                                 " keeps its vehicle's name");
                }
            }
            if (settings.showRacerNames && !racer->racerDetails.racerName.empty() &&
                settings.racerName)
                RacerLabel::Create(settings.racerName, obj, racer->racerDetails.racerName);
            if (settings.showRacerPointers && settings.opponentPointer)
                RacerMarker::Create(settings.opponentPointer, obj);
            if (auto* ai = obj.GetComponent<OpponentControl>())
                ai->SetDifficulty(settings.aiDifficulty);
        } else {
            if (settings.assignPlayerName) racer->racerDetails.racerName = settings.playerName;
            if (settings.showRacerPointers && settings.playerPointer)
                RacerMarker::Create(settings.playerPointer, obj);
        }
    }
}

// Fills the list of names to draw from. When the text is absent or doesn't parse, the list stays
// as it was and SetRacerPreferences falls back to vehicle names.
void RaceManager::LoadRacerNames() {
    std::optional<std::string> text = engine::Resources::LoadText("RacerNames");
    if (!text) {
        Log::Info(
            "Names not found! Please add a .txt file named 'RacerNames' with a list of names to "
            "/Resources folder.");
        return;
    }
    std::string error;
    const std::optional<std::vector<std::string>> names =
        ParseRacerNames(*text, "RacerNames", error);
    if (!names) {
        Log::Error(error + "; the opponents race under their vehicles' names");
        return;
    }
    // The raw text can be moved away here because parsing is done and names holds strings of its
    // own.
    live.opponentNames = std::move(*text);
    // Line k joins the list only while it holds fewer than k names: a second load adds nothing.
    for (size_t k = live.opponentNamesList.size(); k < names->size(); ++k)
        live.opponentNamesList.push_back((*names)[k]);
}

// Removes each occurrence of toRemove from left to right: \"Bike(Clone)(Clone)\" becomes \"Bike\".
// The search resumes at the cut, so a match formed by joining text from before the cut with text
// after it stays.
std::string RaceManager::ReplaceString(std::string stringValue, const std::string& toRemove) {
    // An empty search text would be found at the same place forever without shortening the string,
    // and the loop would not end.
    if (toRemove.empty()) return stringValue;
    for (size_t at = stringValue.find(toRemove); at != std::string::npos;
         at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

// --- flow -----------------------------------------------------------------------------------

engine::Sequence RaceManager::Countdown(float delay) {
    if (settings._raceType == RaceType::TimeTrial)
        co_return;  // the time-trial starter starts that race
    // The state is Racing from here, while the controls are still off. Code that needs to know
    // whether the racers may drive should look at live.raceStarted, which StartRace sets.
    SwitchRaceState(RaceState::Racing);
    CameraManager::SwitchToPlayer();
    SoundManager* sound = SoundManager::instance.get();
    if (sound && sound->musicStart == SoundManager::MusicStart::BeforeCountdown)
        sound->StartMusic();
    co_await engine::WaitSeconds(delay);
    // One above the first number shown, because the loop lowers the value before showing it. From
    // countdownFrom = 3 it starts at 4 and shows 3, 2 and 1; the step to 0 shows nothing, and the
    // next frame's pass takes the \"GO!\" branch.
    live.currentCountdownTime = settings.countdownFrom + 1;
    live.startCountdown = true;
    while (live.startCountdown) {
        live.countdownTimer -= engine::Time::deltaTime();
        // Tested ahead of the tick below, so the last number has had its full second before the
        // race starts.
        if (live.currentCountdownTime < 1) {
            live.startCountdown = false;
            if (RaceUI* ui = RaceUI::instance.get()) ui->SetCountDownText("GO!");
            if (SoundManager* s = SoundManager::instance.get())
                s->PlayDefaultSound(s->defaultSounds.startRaceSound);
            StartRace();
            // The controls are already on by now; this wait only keeps \"GO!\" on the screen for a
            // second.
            co_await engine::WaitSeconds(1.0f);
            if (RaceUI* ui = RaceUI::instance.get()) ui->SetCountDownText("");
            co_return;
        }
        // Each tick refills the timer with one second. The small threshold lets a remainder under
        // a hundredth count as run out instead of costing another frame.
        if (live.countdownTimer < 0.01f) {
            live.currentCountdownTime -= 1;
            live.countdownTimer = 1.0f;
            if (live.currentCountdownTime > 0) {
                if (RaceUI* ui = RaceUI::instance.get())
                    ui->SetCountDownText(std::to_string(live.currentCountdownTime));
                if (SoundManager* s = SoundManager::instance.get())
                    s->PlayDefaultSound(s->defaultSounds.countdownSound);
            }
        }
        co_await engine::NextFrame();
    }
}

// Switches on whichever controllers a racer has, the BikePhysicsController that SpawnPlayer turned
// off among them. An Elimination race also lists its racers here, for RunEliminationTimer to
// whittle down.
void RaceManager::StartRace() {
    for (Statistics* racer : Racers()) {
        SceneObject& obj = racer->gameObject();
        if (auto* car = obj.GetComponent<Car_Controller>()) car->controllable = true;
        if (auto* bike = obj.GetComponent<Motorbike_Controller>()) bike->controllable = true;
        if (settings._raceType == RaceType::Elimination) live.eliminationList.emplace_back(racer);
        if (auto* physics = obj.GetComponent<engine::BikePhysicsController>())
            physics->controlEnabled = true;
    }
    RaceVariants::StartRecording(*this);
    SoundManager* sound = SoundManager::instance.get();
    if (sound && sound->musicStart == SoundManager::MusicStart::AfterCountdown) sound->StartMusic();
    // Opens the gate for RunEliminationTimer and RespawnRacer, which do nothing until this is set.
    // It comes last, after the elimination list is filled.
    live.raceStarted = true;
}

// Change the state through here when the panels should follow; writing live._raceState directly
// leaves them as they are.
void RaceManager::SwitchRaceState(RaceState state) {
    live._raceState = state;
    if (RaceUI* ui = RaceUI::instance.get()) ui->UpdateUIPanels();
}

// Toggles: a paused race resumes and a running one pauses. On the starting grid and after the
// finish the call is ignored.
void RaceManager::PauseRace() {
    if (live.raceCompleted || live._raceState == RaceState::StartingGrid) return;
    if (live._raceState == RaceState::Paused) {
        SwitchRaceState(RaceState::Racing);
        engine::Time::setTimeScale(1.0f);
        if (SoundManager* s = SoundManager::instance.get()) {
            s->SetVolume();
        } else {
            // Without the kit's sound service the pause would leave the game silent for good.
            engine::AudioListener::setVolume(engine::Prefs::HasKey(Keys::MasterVolume)
                                                 ? engine::Prefs::GetFloat(Keys::MasterVolume)
                                                 : 1.0f);
        }
        return;
    }
    // Resuming undoes this by setting the time scale back to 1 and restoring the volume, so
    // anything else stopped here needs its counterpart in the branch above.
    SwitchRaceState(RaceState::Paused);
    RaceEvents::paused.Raise();
    engine::Time::setTimeScale(0.0f);
    engine::AudioListener::setVolume(0.0f);
}

void RaceManager::Update() {
    if (settings._raceType == RaceType::Elimination) RunEliminationTimer();
}

// Knocks out the last-placed racer each time the interval runs out, then finishes the race for the
// player if the player is the only one left.
void RaceManager::RunEliminationTimer() {
    if (!live.raceStarted || live._raceState == RaceState::Complete) return;
    live.eliminationCounter -= engine::Time::deltaTime();
    if (live.eliminationCounter > 0.0f) return;
    // Refilled in full, without carrying over the overshoot: at 30 s per interval, a counter that
    // reached -0.02 goes back to 30, not 29.98.
    live.eliminationCounter = settings.eliminationTime;
    RankManager* ranks = RankManager::instance.get();
    if (ranks && ranks->currentRacers >= 2) KnockoutRacer(GetLastPlace());
    // Drops racers that are gone or knocked out, the one just eliminated included. After an erase
    // the next entry has moved into position k, so k advances only when nothing was removed.
    for (size_t k = 0; k < live.eliminationList.size();) {
        Statistics* s = live.eliminationList[k].get();
        if (!s || s->knockedOut) {
            live.eliminationList.erase(live.eliminationList.begin() + std::ptrdiff_t(k));
            continue;
        }
        ++k;
    }
    if (live.eliminationList.size() == 1)
        if (Statistics* last = live.eliminationList.front().get(); last && last->IsPlayer())
            last->FinishRace();
}

// Ranks start at 1 and slots at 0, so with 4 current racers the last place is racerRanks[3].
// Returns null when there is no ranking, no racer or no such slot; KnockoutRacer accepts that
// null.
Statistics* RaceManager::GetLastPlace() {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks || ranks->currentRacers < 1) return nullptr;
    const size_t slot = size_t(ranks->currentRacers - 1);
    if (slot >= ranks->racerRanks.size()) return nullptr;
    SceneObject* racer = ranks->racerRanks[slot].racer.get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

// Takes a racer out of the race, whatever the cause; the race type only picks the wording. For the
// player it also shows the fail panel, hands the vehicle to AIMode and stops the recording.
void RaceManager::KnockoutRacer(Statistics* racer) {
    if (!racer) return;
    // The order is one more than the number of other racers already out: with two out, this one
    // gets 3. A racer that already holds an order keeps it when the call is repeated.
    if (!racer->knockedOut || racer->knockoutOrder == 0) {
        int32_t out = 1;
        for (const Statistics* other : Racers())
            if (other != racer && other->knockoutOrder > 0) ++out;
        racer->knockoutOrder = out;
    }
    racer->knockedOut = true;
    const char* suffix = settings._raceType == RaceType::Elimination   ? " eliminated."
                         : settings._raceType == RaceType::LapKnockout ? " knocked out."
                                                                       : " timed out.";
    if (racer->IsPlayer()) {
        SwitchRaceState(RaceState::KnockedOut);
        racer->AIMode();
        if (RaceUI* ui = RaceUI::instance.get()) {
            if (settings._raceType == RaceType::Elimination)
                ui->SetFailRace("ELIMINATED", "You were eliminated from the race.");
            else if (settings._raceType == RaceType::LapKnockout)
                ui->SetFailRace("KNOCKED OUT", "You were knocked out of the race.");
            else ui->SetFailRace("TIMED OUT", "You ran out of time.");
        }
        RaceVariants::StopRecording();
    }
    if (settings.showRaceInfoMessages)
        if (RaceUI* ui = RaceUI::instance.get())
            ui->ShowRaceInfo(racer->racerDetails.racerName + suffix, 2.0f,
                             engine::ui::colors::White);
    ChangeLayer(&racer->gameObject(), "IgnoreCollision");
    // Has to follow the knockedOut flag set above, so that the recount sees this racer as out.
    if (RankManager* ranks = RankManager::instance.get()) ranks->RefreshRacerCount();
}

// Closes the player's race. The order matters: the result group is opened first, then the reward
// and the playerFinished subscribers make their writes, and only then does SaveResults commit, so
// that they stand or fall together.
void RaceManager::EndRace(int rank) {
    StartSequence(EndRaceSequence());
    live.raceCompleted = true;
    BeginResults();  // already open when the final lap's best time came first
    // Starts as false because a subscriber has to ask for the reward; with nobody listening
    // nothing is paid.
    bool rewardDue = false;
    RaceEvents::rewardDue.Raise(rewardDue);
    if (rewardDue) CalculateRaceRewards(rank);
    RaceEvents::playerFinished.Raise(rank);
    SaveResults();
    RaceVariants::StopRecording();
}

// Shows the finish for five seconds, then moves on to the results, by way of a replay if one is
// configured.
engine::Sequence RaceManager::EndRaceSequence() {
    if (RaceUI* ui = RaceUI::instance.get()) {
        ui->DisableRacePanelChildren();
        ui->SetFinishedText("RACE COMPLETED");
    }
    RaceEvents::playerFinishing.Raise();
    co_await engine::WaitSeconds(5.0f);
    if (settings.autoStartReplay) AutoStartReplay();
    engine::Time::setTimeScale(1.0f);
    // Ends the elimination timer too, which stops at Complete. The state changes before raceOver
    // is raised, so subscribers already find the race complete.
    SwitchRaceState(RaceState::Complete);
    RaceEvents::raceOver.Raise();
}

void RaceManager::AutoStartReplay() {
    // A race without recorded frames is not replayed. The end-of-race sequence then switches
    // to the results, so the replay runs behind them.
    ReplayManager* replay = ReplayManager::instance.get();
    if (!replay || replay->GetTotalFrames() < 1) return;
    if (RaceUI* ui = RaceUI::instance.get()) ui->ScreenFadeOut(0.5f);
    // Written directly, not through SwitchRaceState, so the panels aren't updated for the replay;
    // the switch to Complete that follows in EndRaceSequence updates them.
    live._raceState = RaceState::Replay;
    replay->TotalFrames = replay->GetTotalFrames();
    replay->replayState = ReplayState::Playing;
    CameraManager::SwitchToCinematic();
    for (const ReplayManager::Racer& r : replay->racers) DisableRacerInput(r.racer.get());
}

// Opens the preference group that collects the race's results. Calling it again while one is open
// keeps that group and what it already holds.
void RaceManager::BeginResults() {
    if (!results_) results_.emplace(engine::Prefs::BeginGroup());
}

// Commits the open group and returns whether it was kept. With no group open it repeats the last
// outcome, or true if nothing has been saved yet, so a second call is harmless.
bool RaceManager::SaveResults() {
    if (!results_) return live.resultsSaved.value_or(true);
    const bool committed = results_->Commit();
    // Closed before the event is raised and the wallet is read back, so a write made by a
    // subscriber no longer belongs to this group.
    results_.reset();
    live.resultsSaved = committed;
    RaceEvents::resultsSaved.Raise(committed);
    if (committed) return true;
    Log::Error(
        "RACE: the race's results (best time, reward, unlocks) could not be saved; none of them is "
        "kept");
    // The wallet follows the store again: the reward was rolled back with the rest.
    PlayerData::currency = engine::Prefs::GetInt(Keys::TotalCoins, 0);
    if (RaceUI* ui = RaceUI::instance.get()) ui->ShowResultsNotSaved();
    return false;
}

// Pays the reward for a finishing position counted from 1: position 1 takes raceRewards[0]. A
// position outside the table pays nothing, and each part of the reward is skipped when it is
// empty.
void RaceManager::CalculateRaceRewards(int pos) {
    if (pos < 1 || size_t(pos) > settings.raceRewards.size()) return;
    const RaceRewards& r = settings.raceRewards[size_t(pos - 1)];
    RaceUI* ui = RaceUI::instance.get();
    if (r.currency > 0) {
        PlayerData::AddCurrency(r.currency);
        if (ui) ui->SetRewardText(core::FormatN0(r.currency), "", "");
        Log::Info("Reward Currency : " + std::to_string(r.currency));
        RaceEvents::rewardPaid.Raise(r.currency);
    }
    // An unlock whose key already exists is passed over, so a repeated win doesn't announce it
    // again. The track below follows the same rule.
    if (!r.vehicleUnlock.empty() && !engine::Prefs::HasKey(r.vehicleUnlock)) {
        PlayerData::Unlock(r.vehicleUnlock);
        if (ui) ui->SetRewardText("", r.vehicleUnlock, "");
        Log::Info("Reward Vehicle : " + r.vehicleUnlock);
    }
    if (!r.trackUnlock.empty() && !engine::Prefs::HasKey(r.trackUnlock)) {
        PlayerData::Unlock(r.trackUnlock);
        if (ui) ui->SetRewardText("", "", r.trackUnlock);
        Log::Info("Reward Track : " + r.trackUnlock);
    }
}

// Puts a racer back at a node, lifted by 0.1 and facing the way the node faces. Position and
// rotation are read now, so a node that changes later has no effect on this respawn.
void RaceManager::RespawnRacer(SceneObject* racer, SceneObject* node, float ignoreCollisionTime) {
    if (!live.raceStarted || !racer || !node) return;
    StartSequence(RespawnSequence(engine::Ref<SceneObject>(racer),
                                  node->transform().position() + Vec3(0, 0.1f, 0),
                                  node->transform().rotation(), ignoreCollisionTime));
}

engine::Sequence RaceManager::RespawnSequence(engine::Ref<SceneObject> racer, Vec3 position,
                                              engine::Quat rotation, float ignoreCollisionTime) {
    SceneObject* obj = racer.get();
    if (!obj) co_return;
    // Upright first (looking along its own forward with the world's up), then still, then placed.
    obj->transform().setRotation(
        engine::math::LookRotation(obj->transform().forward(), engine::math::Up));
    if (auto* body = obj->GetComponent<engine::RigidBody>()) {
        // Both velocities are cleared so the racer doesn't carry its old motion into the new
        // place.
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
        body->Teleport(position, rotation);
    } else {
        obj->transform().SetPositionAndRotation(position, rotation);
    }
    ChangeLayer(obj, "IgnoreCollision");
    co_await engine::WaitSeconds(ignoreCollisionTime);
    // The racer is looked up again through the reference, because it may have been destroyed
    // during the wait and obj would then dangle.
    if (SceneObject* still = racer.get()) ChangeLayer(still, "Default");
}

// Moves the objects below the racer to the named layer; the racer's own object keeps its layer,
// since CollectDescendants leaves the root out. A name that gives a negative layer number changes
// nothing.
void RaceManager::ChangeLayer(SceneObject* racer, const std::string& layerName) {
    if (!racer) return;
    const int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) return;
    std::vector<SceneObject*> parts;
    CollectDescendants(*racer, parts);
    for (SceneObject* p : parts) p->setLayer(layer);
}

// Stops both player and computer input on a racer for the replay. Setting finishedRace also makes
// ProgressTracker report 100 percent from then on, whatever distance the racer has covered.
void RaceManager::DisableRacerInput(SceneObject* racer) {
    if (!racer) return;
    if (auto* input = racer->GetComponent<PlayerControl>()) input->setEnabled(false);
    if (auto* ai = racer->GetComponent<OpponentControl>()) ai->setEnabled(false);
    if (auto* stats = racer->GetComponent<Statistics>()) stats->finishedRace = true;
}

}  // namespace Kestrix
