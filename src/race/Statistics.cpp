/*
 * Follows one racer through the race: nodes passed, laps, clocks, checkpoints, wrong-way driving
 * and respawns. Start copies the path and the checkpoints that fit the race type, and Update then
 * advances nodes, clocks and the two watchdog timers each frame. Trigger contacts drive the rest:
 * the finish volume leads to NewLap once passedAllNodes is set, and NewLap leads to FinishRace
 * after the last lap. finishedRace and knockedOut gate laps, clocks and checkpoints. The racer's
 * rank is written both by RankManager and by FinishRace.
 */
#include "race/Statistics.h"

#include <charconv>
#include <cmath>

#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "kit/VehicleController.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiTypes.h"
#include "race/Heading.h"
#include "race/OpponentControl.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/RankManager.h"
#include "race/SoundManager.h"

namespace Kestrix {

using engine::SceneObject;

namespace {

// A speed as the kit shows it by default: the shortest text that reads back as the same float.
std::string DefaultNumberText(float value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the text is cut at the returned end pointer: 87.5f
    // gives "87.5".
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

void ShowInfo(const RaceManager& race, const std::string& text, float seconds) {
    if (!race.settings.showRaceInfoMessages) return;
    if (RaceUI* ui = RaceUI::instance.get())
        ui->ShowRaceInfo(text, seconds, engine::ui::colors::White);
}

// Takes a pointer to a member, so callers can name the sound without first checking that a
// SoundManager exists.
void PlaySound(ClipRef SoundManager::DefaultSounds::*clip) {
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.*clip);
}

}  // namespace

// Goes by the tag, not by which control component is enabled, so the swap made in AIMode does not
// enter into it.
bool Statistics::IsPlayer() const { return gameObject().CompareTag("Player"); }

// A motorbike controller wins over a car controller; an object with neither reads as 0.
float Statistics::CurrentSpeed() const {
    if (auto* bike = gameObject().GetComponent<Motorbike_Controller>()) return bike->currentSpeed;
    if (auto* car = gameObject().GetComponent<Car_Controller>()) return car->currentSpeed;
    return 0.0f;
}

// Without a RaceManager the component switches itself off, since the path, the settings and the
// clocks all come from there.
void Statistics::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        setEnabled(false);
        return;
    }

    path.clear();
    for (SceneObject* node : race->PathNodes()) path.emplace_back(node);
    // passednodes runs parallel to path, one flag per node, and must keep the same length.
    passednodes.assign(path.size(), false);
    if (!path.empty()) lastPassedNode = path.front();
    else
        engine::Log::Warning("RACE: the path has no nodes; " + gameObject().name() +
                             " cannot count laps");

    checkpoints.clear();
    if (SceneObject* container = race->settings.checkpointContainer.get()) {
        const bool speedTrap = race->settings._raceType == RaceType::SpeedTrap;
        const bool timed = race->settings._raceType == RaceType::Checkpoints;
        std::vector<Checkpoint*> found;
        for (const auto& child : container->children()) child->GetComponentsInChildren(found);
        for (Checkpoint* cp : found) {
            // Only checkpoints that match the race type are listed. In other race types the list
            // stays empty, so OnTriggerEnter registers none.
            const bool fits = (speedTrap && cp->checkpointType == CheckpointType::Speedtrap) ||
                              (timed && cp->checkpointType == CheckpointType::TimeCheckpoint);
            if (fits) checkpoints.emplace_back(&cp->gameObject());
        }
    }
    passedcheckpoints.assign(checkpoints.size(), false);

    lap = 1;
    // The starting value suits the clock's direction: a time allowance to run down, or 0 to count
    // up from.
    switch (race->settings._raceType) {
        case RaceType::Checkpoints: lapTimeCounter = race->settings.initialCheckpointTime; break;
        case RaceType::Elimination: lapTimeCounter = race->settings.eliminationTime; break;
        case RaceType::Drift:
            lapTimeCounter = race->settings.timeLimit ? race->settings.driftTimeLimit : 0.0f;
            break;
        default: lapTimeCounter = 0.0f; break;
    }
    infiniteLaps = race->settings._raceType == RaceType::TimeTrial;
}

// The null check here covers RunClocks and WatchRespawn, which use the RaceManager without testing
// it. WatchWrongWay runs before WatchRespawn because the latter reads goingWrongway.
void Statistics::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    PassNodes();
    RunClocks();
    WatchWrongWay();
    WatchRespawn();
}

// Tests only the node whose turn it is, so nodes must be reached in path order and at most one is
// taken per frame.
void Statistics::PassNodes() {
    SceneObject* point = target.get();
    if (!point || path.empty()) return;
    const size_t n = path.size();
    if (currentNodeNumber < 0 || size_t(currentNodeNumber) >= n) currentNodeNumber = 0;
    const size_t k = size_t(currentNodeNumber);
    SceneObject* node = path[k].get();
    if (!node) return;
    if (WithinReach(point->transform(), node->transform().position(), registerDistance)) {
        passednodes[k] = true;
        ++currentNodeNumber;
        // Stores the node before the one just reached, as the place WatchRespawn hands to
        // RespawnRacer. With four nodes, reaching node 2 stores node 1, and reaching node 0 wraps
        // to node 3.
        lastPassedNode = path[k == 0 ? n - 1 : k - 1];
    }
    // Because nodes are taken in turn, the last node's flag can stand for the whole path. It stays
    // set while the index wraps to 0, until NewLap clears it, so the finish volume may lie some
    // way past the last node.
    passedAllNodes = passednodes[n - 1];
    if (size_t(currentNodeNumber) >= n) currentNodeNumber = 0;
}

void Statistics::RunClocks() {
    RaceManager& race = *RaceManager::instance.get();
    const float dt = engine::Time::deltaTime();
    if (race.live.raceStarted && !knockedOut && !finishedRace) {
        if (race.settings.timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            lapTimeCounter -= dt;
            if (lapTimeCounter <= 0.0f) {
                if (race.settings._raceType == RaceType::Checkpoints) {
                    // Set before the call, so the clocks are already stopped for this racer on the
                    // next frame.
                    knockedOut = true;
                    race.KnockoutRacer(this);
                } else if (race.settings._raceType == RaceType::Drift) {
                    FinishRace();
                }
            }
        }
        totalTimeCounter += dt;
    }
    // Every frame, the texts take the counters' readings (and replace a text set from outside).
    currentLapTime.Show(lapTimeCounter);
    totalRaceTime.Show(totalTimeCounter);
}

void Statistics::WatchWrongWay() {
    // Read before this frame's time is added, so the flag follows the timer one frame late. One
    // frame that does not count as wrong sets the timer back to zero, and the flag clears on the
    // next.
    goingWrongway = wrongwayTimer >= 1.0f;
    SceneObject* point = target.get();
    if (!point) {
        wrongwayTimer = 0.0f;
        return;
    }
    // The smoothed tracker speed is the racer's speed in world units per second.
    if (!tracker_)
        tracker_ = engine::Ref<ProgressTracker>(gameObject().GetComponent<ProgressTracker>());
    const ProgressTracker* tracker = tracker_.get();
    const float unitsPerSecond = tracker ? tracker->speed : 0.0f;
    bool wrong = false;
    // The headings' angles only when they could be about opposite: mostly they are not.
    if (unitsPerSecond >= 5.0f) {
        // Below 5 units per second the heading is ignored, so a racer that is standing or turning
        // slowly is not flagged.
        const engine::Quat path = point->transform().rotation(), self = transform().rotation();
        if (HeadingsMayOppose(path, self)) {
            const float d = std::abs(EulerY(path) - EulerY(self));
            // Headings of 200 and 20 differ by 180 and count as wrong. Headings of 10 and 350
            // differ by 340, which is nearly the same direction, and fall outside the range.
            wrong = d >= 120.0f && d <= 230.0f;
        }
    }
    if (wrong) wrongwayTimer += engine::Time::deltaTime();
    else wrongwayTimer = 0.0f;
}

void Statistics::WatchRespawn() {
    if (finishedRace && knockedOut) return;
    RaceManager& race = *RaceManager::instance.get();
    const engine::Quat rotation = transform().localRotation();
    bool flipped = false;
    if (MayRollOver(rotation)) {
        const float roll = EulerZ(rotation);
        // A roll of 90 or 180 counts as flipped, while 30 or 330 does not.
        flipped = roll > 80.0f && roll < 280.0f;
    }
    if (flipped || (race.settings.forceWrongwayRespawn && goingWrongway)) {
        reviveTimer += engine::Time::deltaTime();
        // Needs five unbroken seconds. Driving the wrong way takes about six in all, because
        // goingWrongway itself waits for one. Clearing the timer gives the respawned racer a full
        // five seconds again.
        if (reviveTimer >= 5.0f) {
            race.RespawnRacer(&gameObject(), lastPassedNode.get(), 3.0f);
            reviveTimer = 0.0f;
        }
    } else {
        reviveTimer = 0.0f;
    }
}

void Statistics::OnTriggerEnter(engine::Collider& other) {
    SceneObject& volume = other.gameObject();
    if (volume.CompareTag("FinishLine") || volume.CompareTag("Finish")) {
        engine::Log::Info("Finish Lap Is Called ");
        // Touching the finish volume before the last node has been reached counts for nothing.
        if (passedAllNodes) NewLap();
    }
    if (const Checkpoint* cp = volume.GetComponent<Checkpoint>()) {
        for (size_t k = 0; k < checkpoints.size(); ++k) {
            engine::Log::Info("CheckPoint Added ");
            // The flag lets each checkpoint count once per lap; NewLap clears the flags.
            if (checkpoints[k] == &volume && !passedcheckpoints[k]) {
                passedcheckpoints[k] = true;
                engine::Log::Info("CheckPoint Added33 ");
                RegisterCheckpoint(cp->checkpointType, cp->timeToAdd);
            }
        }
    }
}

// Closes the lap in a fixed order: the lap time is saved first, then compared with the best, then
// the flags are cleared and the lap counted, and only at the end is the clock reset.
void Statistics::NewLap() {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;

    // CheckForBestTime compares prevLapCounter, so it has to be taken before that call and before
    // the clock returns to 0.
    prevLapTime = currentLapTime.str();
    prevLapCounter = lapTimeCounter;
    // The lap that ends the player's race writes its best time in the results' write group.
    const bool ends =
        IsPlayer() && !infiniteLaps && lap + 1 > race->settings.totalLaps && !knockedOut;
    // The test uses lap + 1 because the counter has not moved yet: with three laps in total,
    // finishing lap 3 gives 4 > 3, so the group opens before the best time is written.
    if (ends) race->BeginResults();
    CheckForBestTime();

    passednodes.assign(passednodes.size(), false);
    passedcheckpoints.assign(passedcheckpoints.size(), false);
    // Every node is unvisited again, so a second touch of the finish volume before the next
    // node (a racer made of several colliders, or one rolling back over the line) is no lap.
    passedAllNodes = false;
    ++lap;

    if (!infiniteLaps) {
        if (lap == race->settings.totalLaps && IsPlayer()) ShowInfo(*race, "Final Lap!", 2.0f);
        if (lap > race->settings.totalLaps && !knockedOut && !finishedRace) FinishRace();
    }
    if (ends) race->SaveResults();  // a no-op once the race's end saved them
    // A countdown is an allowance for the whole race, so it carries over from lap to lap.
    if (race->settings.timerType != TimerType::CountDown) lapTimeCounter = 0.0f;

    // The last racer drops out when the one just ahead of it completes a lap: with six racers
    // left, that is the racer ranked 5.
    if (race->settings._raceType == RaceType::LapKnockout)
        if (RankManager* ranks = RankManager::instance.get())
            if (rank == ranks->currentRacers - 1) race->KnockoutRacer(race->GetLastPlace());
}

// The flag is set first, so a repeated call returns at once and the race's end runs only once per
// racer.
void Statistics::FinishRace() {
    if (finishedRace) return;
    finishedRace = true;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    if (race->settings._raceType != RaceType::SpeedTrap &&
        race->settings._raceType != RaceType::Drift && !knockedOut) {
        // The position is one more than the number of others already placed: with two home, this
        // racer is third. Speed-trap and drift races skip this and keep the rank set by
        // RankManager, as does a knocked-out racer.
        finishPosition = 1;
        for (const Statistics* other : race->Racers())
            if (other != this && other->finishPosition > 0) ++finishPosition;
        // Written directly because RankManager refreshes ranks only every half second, and EndRace
        // needs the final value now.
        rank = finishPosition;
    }
    if (IsPlayer()) race->EndRace(rank);
    if (race->settings.continueAfterFinish) AIMode();
    else race->DisableRacerInput(&gameObject());
}

// Racers without PlayerControl are left as they are. The player's component is disabled, not
// removed, so PlayerMode can enable it again.
void Statistics::AIMode() {
    auto* input = gameObject().GetComponent<PlayerControl>();
    if (!input) return;
    input->setEnabled(false);
    auto* ai = gameObject().GetComponent<OpponentControl>();
    if (!ai) ai = &gameObject().AddComponent<OpponentControl>();
    ai->setEnabled(true);
}

void Statistics::PlayerMode() {
    auto* ai = gameObject().GetComponent<OpponentControl>();
    if (!ai) return;
    ai->setEnabled(false);
    auto* input = gameObject().GetComponent<PlayerControl>();
    if (!input) input = &gameObject().AddComponent<PlayerControl>();
    input->setEnabled(true);
}

// Updates two bests: this race's, kept in the counters and passed on to the ghost logic, and for
// the player also the stored one for the active scene. It must run before NewLap resets the clock.
void Statistics::CheckForBestTime() {
    // Zero means no lap has been timed yet. NewLap has just copied lapTimeCounter to
    // prevLapCounter, so the branches all work from the same time.
    if (bestLapCounter == 0.0f) {
        bestLapCounter = lapTimeCounter;
        bestLapTime = RaceClock::FormatTime(bestLapCounter);
        GhostVehicleLogic(true, false);
    } else if (prevLapCounter < bestLapCounter) {
        bestLapCounter = prevLapCounter;
        bestLapTime = RaceClock::FormatTime(bestLapCounter);
        GhostVehicleLogic(false, true);
    } else if (prevLapCounter > bestLapCounter) {
        GhostVehicleLogic(false, false);
    } else {
        GhostLapEqualled();
    }

    if (!IsPlayer()) return;
    RaceManager* race = RaceManager::instance.get();
    const std::string scene = engine::SceneManager::ActiveSceneName();
    const std::string floatKey = Keys::BestTimeFloat(scene);
    const std::string textKey = Keys::BestTime(scene);
    // The float key decides: a best kept only as text (older saves) is overwritten on the first
    // lap. A float key holding another type could never be beaten, so it counts as absent.
    bool haveBest = engine::Prefs::HasKey(floatKey);
    // NaN is passed as the fallback value, so a key that yields no number can be told apart from
    // any real time.
    if (haveBest && std::isnan(engine::Prefs::GetFloat(floatKey, std::nanf("")))) {
        engine::Log::Warning("RACE: " + floatKey +
                             " does not hold a number; the next lap replaces it");
        haveBest = false;
    }
    // The text and the number of a best time are written together.
    auto group = engine::Prefs::BeginGroup();
    if (!haveBest) {
        engine::Prefs::SetString(textKey, RaceClock::FormatTime(lapTimeCounter));
        engine::Prefs::SetFloat(floatKey, std::abs(lapTimeCounter));
        if (race) ShowInfo(*race, "New best time!", 2.0f);
    }
    // The test is strict: a lap that only equals the stored best writes nothing here and shows no
    // message.
    if (lapTimeCounter < engine::Prefs::GetFloat(floatKey)) {
        engine::Prefs::SetString(textKey, RaceClock::FormatTime(lapTimeCounter));
        engine::Prefs::SetFloat(floatKey, lapTimeCounter);
        if (race) ShowInfo(*race, "New best time!", 2.0f);
    }
    group.Commit();  // a failure is logged by the store; the lap's best stays unsaved
}

void Statistics::RegisterCheckpoint(CheckpointType type, float timeAdd) {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (type == CheckpointType::TimeCheckpoint) {
        ++checkpoint;
        // On a countdown this gives the racer more time: 12 seconds left plus 10 makes 22.
        lapTimeCounter += timeAdd;
        if (IsPlayer()) {
            PlaySound(&SoundManager::DefaultSounds::checkpointSound);
            if (race) ShowInfo(*race, "+ " + RaceClock::FormatTime(timeAdd), 1.0f);
        }
        return;
    }
    if (!race || race->settings._raceType != RaceType::SpeedTrap) return;
    const float speed = CurrentSpeed();
    // Trap speeds add up over the race, 90 and then 110 giving 200, and RankManager sorts
    // speed-trap races by this sum.
    speedRecord += speed;
    if (IsPlayer()) {
        PlaySound(&SoundManager::DefaultSounds::speedTrapSound);
        ShowInfo(*race, "+ " + DefaultNumberText(speed) + " mph", 1.0f);
    }
}

}  // namespace Kestrix
