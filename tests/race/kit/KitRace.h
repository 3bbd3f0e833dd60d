#pragma once
// A whole race on one of the kit's own tracks, headless and in-process: the launch keys written
// as the kit front end writes them, the track scene loaded, the player's vehicle handed to the
// computer as `--autoplay` does, frames at the headless frame time until the race is over.
#include <functional>
#include <memory>
#include <string>

#include "core/Keys.h"
#include "kit/PlayerControl.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

namespace kittest {

inline constexpr float kFrameTime = 1.0f / 60.0f;

struct KitLaunch {
    std::string track = "HarbourLoop";
    std::string vehicle = "Brasca";
    std::string raceType = "Circuit";
    std::string difficulty = "Meduim";
    int opponents = 3;
    int laps = 2;
    // Writes the launch keys instead of the five above (a front end that wrote odd values).
    std::function<void()> writeKeys;
};

class KitRace {
public:
    explicit KitRace(const KitLaunch& launch, unsigned seed = 7, const std::string& dataDir = "") {
        engine::NullAudioBackend::Install();
        engine::Log::SetEchoToStderr(false);
        if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
        engine::InstallPhysics(engine_);
        engine::Random::InitState(seed);
        scenes::RegisterAllScenes(engine_);
        if (launch.writeKeys) {
            launch.writeKeys();
        } else {
            engine::Prefs::SetString(Keys::PlayerVehicle, launch.vehicle);
            engine::Prefs::SetString(Keys::RaceType, launch.raceType);
            engine::Prefs::SetString(Keys::AiDifficulty, launch.difficulty);
            engine::Prefs::SetInt(Keys::Opponents, launch.opponents);
            engine::Prefs::SetInt(Keys::Laps, launch.laps);
        }
        loaded_ = engine_.LoadNow(launch.track);
    }
    ~KitRace() { engine::Log::SetEchoToStderr(true); }

    bool loaded() const { return loaded_; }
    engine::Engine& engine() { return engine_; }
    Kestrix::RaceManager& race() { return *Kestrix::RaceManager::instance.get(); }
    Kestrix::Statistics* Player() {
        engine::SceneObject* p = engine_.FindWithTag("Player");
        return p ? p->GetComponent<Kestrix::Statistics>() : nullptr;
    }

    // One frame, with the player under computer control whenever its input is live.
    void Frame() {
        engine_.Tick(kFrameTime);
        if (Kestrix::Statistics* s = Player()) {
            auto* input = s->gameObject().GetComponent<Kestrix::PlayerControl>();
            if (input && input->enabled()) s->AIMode();
        }
        if (onFrame) onFrame();
    }

    // Until `over` holds or maxSeconds of game time have passed; true when it held.
    bool RunUntil(const std::function<bool()>& over, float maxSeconds) {
        const long frames = long(maxSeconds / kFrameTime);
        for (long f = 0; f < frames; ++f) {
            Frame();
            if (over()) return true;
        }
        return false;
    }
    // Until the player's race is over and every racer is in (finished or out).
    bool RunToEnd(float maxSeconds = 900.0f) {
        return RunUntil([this] { return AllIn(); }, maxSeconds);
    }
    bool AllIn() {
        Kestrix::RaceManager* r = Kestrix::RaceManager::instance.get();
        if (!r) return false;
        const auto state = r->live._raceState;
        if (state != Kestrix::RaceState::Complete && state != Kestrix::RaceState::KnockedOut)
            return false;
        for (const Kestrix::Statistics* s : r->Racers())
            if (!s->finishedRace && !s->knockedOut) return false;
        return true;
    }

    std::function<void()> onFrame;

private:
    testsupport::FreshGame game_;
    engine::Engine& engine_ = game_.engine;
    bool loaded_ = false;
};

}  // namespace kittest
