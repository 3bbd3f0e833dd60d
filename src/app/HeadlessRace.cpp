/*
 * Runs one race without a window and collects what each racer did. The constructor fills an
 * in-memory store and loads the level; Frame then steps the engine, hands the player to the
 * computer and measures the racers. Run repeats Frame until Over or the time limit, and Outcome
 * joins the race's own results with the measurements. Preferences, logging and the race manager
 * are reached through process-wide state, so two of these objects alive at once would disturb each
 * other.
 */
#include "app/HeadlessRace.h"

#include <cmath>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "scenes/SceneCatalog.h"

namespace app {

HeadlessRace::HeadlessRace(int level, unsigned seed, int bike, int topSpeed)
    : store_(engine::PreferenceStore::Open(":memory:")) {
    engine::Prefs::Install(store_.get());
    engine::NullAudioBackend::Install();
    engine::Log::SetEchoToStderr(false);
    engine::InstallPhysics(engine_);
    // Seeded before the scene loads, so that random draws made while loading follow the seed too.
    engine::Random::InitState(seed);
    scenes::RegisterAllScenes(engine_);
    // The choices go into the store before LoadNow, because the scene is built from what it finds
    // there.
    engine::Prefs::SetInt(Keys::CurrentLevel, level);
    if (bike) {
        engine::Prefs::SetInt(Keys::CurrentBike, bike);
        engine::Prefs::SetInt(Keys::LockStatus(bike), 1);
    }
    if (topSpeed > 0) engine::Prefs::SetInt(Keys::Speed(bike), topSpeed);
    loaded_ = engine_.LoadNow(SceneForLevel(level));
}

HeadlessRace::~HeadlessRace() {
    engine::Log::SetEchoToStderr(true);
    // Uninstalled here because the store dies with this object and the global pointer would be
    // left dangling.
    engine::Prefs::Install(nullptr);
}

void HeadlessRace::Frame() {
    engine_.Tick(kHeadlessFrameTime);
    // Looked up again every frame: the input may go live only some time after loading, and AIMode
    // is called only while it is enabled.
    if (engine::SceneObject* p = engine_.FindWithTag("Player")) {
        auto* input = p->GetComponent<Kestrix::PlayerControl>();
        auto* stats = p->GetComponent<Kestrix::Statistics>();
        if (input && input->enabled() && stats) stats->AIMode();
    }
    WatchRespawns();
}

HeadlessRaceOutcome HeadlessRace::Run(float maxSeconds) {
    // The limit is counted in frames, not wall time: 10 s is about 600 frames.
    const long frames = long(maxSeconds / kHeadlessFrameTime);
    for (long f = 0; f < frames; ++f) {
        Frame();
        if (Over()) break;
    }
    return Outcome();
}

bool HeadlessRace::Over() const {
    const Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    // Without a race manager this stays false, so Run goes on to its frame limit.
    if (!race || race->live._raceState != Kestrix::RaceState::Complete) return false;
    for (const Kestrix::Statistics* s : race->Racers())
        if (!s->finishedRace) return false;
    return true;
}

HeadlessRaceOutcome HeadlessRace::Outcome() {
    HeadlessRaceOutcome out;
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    out.simSeconds = float(engine::Time::time());
    if (!race) return out;
    out.laps = race->settings.totalLaps;
    if (auto* path = race->settings.pathContainer.get())
        if (auto* c = path->GetComponent<Kestrix::WaypointCircuit>()) out.lapLength = c->Length;
    out.raceOver = race->live._raceState == Kestrix::RaceState::Complete;
    // Starts true and is cleared by the first unfinished racer; with no race manager the early
    // return leaves it false.
    out.allIn = true;
    for (Kestrix::Statistics* s : race->Racers()) {
        HeadlessRacerOutcome r;
        r.name = s->racerDetails.racerName;
        r.player = s->IsPlayer();
        r.finished = s->finishedRace;
        r.rank = s->rank;
        r.totalTime = s->totalTimeCounter;
        // A racer without a recorded jump gets a fresh zero entry from the map, which is why
        // Outcome is not const.
        r.respawns = respawns_[&s->gameObject()];
        r.widestLine = widest_[&s->gameObject()];
        out.allIn = out.allIn && r.finished;
        out.racers.push_back(r);
    }
    return out;
}

void HeadlessRace::WatchRespawns() {
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    if (!race) return;
    for (Kestrix::Statistics* s : race->Racers()) {
        const engine::Vec3 p = s->transform().position();
        auto it = last_.find(&s->gameObject());
        // More than 8 m in one frame of 1/60 s would be over 480 m/s, so it counts as being put
        // back, not ridden. The first sighting only records a position.
        if (it != last_.end() && glm::distance(it->second, p) > 8.0f) ++respawns_[&s->gameObject()];
        last_[&s->gameObject()] = p;
        if (auto* tracker = s->gameObject().GetComponent<Kestrix::ProgressTracker>()) {
            const Kestrix::RoutePoint& at = tracker->progressPoint;
            const engine::Vec3 side = glm::cross(engine::math::Up, at.direction);
            // Keeps only the sideways part of the offset: with Up along y and the track along z,
            // side is the x axis, so a racer 3 m to the side and 1 m up gives 3.
            const float off = std::abs(glm::dot(p - at.position, side));
            float& widest = widest_[&s->gameObject()];
            // Grid positions before the start do not count as a line.
            if (race->live.raceStarted) widest = std::max(widest, off);
        }
    }
}

}  // namespace app
