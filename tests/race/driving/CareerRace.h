#pragma once
// A whole career race of the real game, headless and in-process: the level's scene built from
// its track file, the player's bike handed to the computer as `--autoplay` does, frames run at
// the headless frame time until every racer is in.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "scenes/SceneCatalog.h"

namespace drivetest {

inline constexpr float kFrameTime = 1.0f / 60.0f;

struct RacerOutcome {
    std::string name;
    bool player = false;
    bool finished = false;
    int rank = 0;
    float totalTime = 0.0f;   // seconds from the start to the finish
    int respawns = 0;         // jumps back to the track (respawns after a flip or being stuck)
    float widestLine = 0.0f;  // largest sideways distance from the track's centre line, m
};

struct RaceOutcome {
    bool allIn = false;     // every racer finished
    bool raceOver = false;  // the race manager reached its completed state
    float simSeconds = 0.0f;
    int laps = 0;
    float lapLength = 0.0f;
    std::vector<RacerOutcome> racers;
};

class CareerRace {
public:
    CareerRace(int level, unsigned seed, int bike = 0)
        : store_(engine::PreferenceStore::Open(":memory:")) {
        engine::Prefs::Install(store_.get());
        engine::NullAudioBackend::Install();
        engine::Log::SetEchoToStderr(false);
        engine::InstallPhysics(engine_);
        engine::Random::InitState(seed);
        scenes::RegisterAllScenes(engine_);
        engine::Prefs::SetInt(Keys::CurrentLevel, level);
        if (bike) engine::Prefs::SetInt(Keys::CurrentBike, bike);
        loaded_ = engine_.LoadNow(SceneForLevel(level));
    }
    ~CareerRace() {
        engine::Log::SetEchoToStderr(true);
        engine::Prefs::Install(nullptr);
    }

    bool loaded() const { return loaded_; }
    engine::Engine& engine() { return engine_; }
    engine::PreferenceStore& store() { return *store_; }

    // One frame, with the player under computer control as soon as its input is live.
    void Frame() {
        engine_.Tick(kFrameTime);
        if (engine::SceneObject* p = engine_.FindWithTag("Player")) {
            auto* input = p->GetComponent<Kestrix::PlayerControl>();
            auto* stats = p->GetComponent<Kestrix::Statistics>();
            if (input && input->enabled() && stats) stats->AIMode();
        }
        WatchRespawns();
    }

    // Runs until every racer is in and the race is complete, or for maxSeconds of game time.
    RaceOutcome Run(float maxSeconds) {
        const long frames = long(maxSeconds / kFrameTime);
        for (long f = 0; f < frames; ++f) {
            Frame();
            if (Over()) break;
        }
        return Outcome();
    }

    bool Over() const {
        const Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
        if (!race || race->live._raceState != Kestrix::RaceState::Complete) return false;
        for (const Kestrix::Statistics* s : race->Racers())
            if (!s->finishedRace) return false;
        return true;
    }

    RaceOutcome Outcome() {
        RaceOutcome out;
        Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
        out.simSeconds = float(engine::Time::time());
        if (!race) return out;
        out.laps = race->settings.totalLaps;
        if (auto* path = race->settings.pathContainer.get())
            if (auto* c = path->GetComponent<Kestrix::WaypointCircuit>()) out.lapLength = c->Length;
        out.raceOver = race->live._raceState == Kestrix::RaceState::Complete;
        out.allIn = true;
        for (Kestrix::Statistics* s : race->Racers()) {
            RacerOutcome r;
            r.name = s->racerDetails.racerName;
            r.player = s->IsPlayer();
            r.finished = s->finishedRace;
            r.rank = s->rank;
            r.totalTime = s->totalTimeCounter;
            r.respawns = respawns_[&s->gameObject()];
            r.widestLine = widest_[&s->gameObject()];
            out.allIn = out.allIn && r.finished;
            out.racers.push_back(r);
        }
        return out;
    }

private:
    void WatchRespawns() {
        Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
        if (!race) return;
        for (Kestrix::Statistics* s : race->Racers()) {
            const engine::Vec3 p = s->transform().position();
            auto it = last_.find(&s->gameObject());
            if (it != last_.end() && glm::distance(it->second, p) > 8.0f)
                ++respawns_[&s->gameObject()];
            last_[&s->gameObject()] = p;
            if (auto* tracker = s->gameObject().GetComponent<Kestrix::ProgressTracker>()) {
                const Kestrix::RoutePoint& at = tracker->progressPoint;
                const engine::Vec3 side = glm::cross(engine::math::Up, at.direction);
                const float off = std::abs(glm::dot(p - at.position, side));
                float& widest = widest_[&s->gameObject()];
                if (race->live.raceStarted) widest = std::max(widest, off);
            }
        }
    }

    std::unique_ptr<engine::PreferenceStore> store_;
    engine::Engine engine_;
    bool loaded_ = false;
    std::map<const engine::SceneObject*, engine::Vec3> last_;
    std::map<const engine::SceneObject*, int> respawns_;
    std::map<const engine::SceneObject*, float> widest_;
};

}  // namespace drivetest
