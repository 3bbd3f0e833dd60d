#pragma once
// A whole career race of the real game, headless and in-process: the level's scene built from
// its track file, the player's bike set up in the store as the garage leaves it and handed to
// the computer as `--autoplay` does, frames run at the headless frame time until every racer is
// in. The balance report and the driving tests race with it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Math.h"
#include "platform/store/PreferenceStore.h"

namespace app {

inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

struct HeadlessRacerOutcome {
    std::string name;
    bool player = false;
    bool finished = false;
    int rank = 0;
    float totalTime = 0.0f;   // seconds from the start to the finish
    int respawns = 0;         // jumps back to the track (respawns after a flip or being stuck)
    float widestLine = 0.0f;  // largest sideways distance from the track's centre line, m
};

struct HeadlessRaceOutcome {
    bool allIn = false;     // every racer finished
    bool raceOver = false;  // the race manager reached its completed state
    float simSeconds = 0.0f;
    int laps = 0;
    float lapLength = 0.0f;
    std::vector<HeadlessRacerOutcome> racers;
};

class HeadlessRace {
public:
    // bike: the garage index raced (0 leaves the store's default); topSpeed: its stored top
    // speed in km/h (0 leaves the bike's own).
    HeadlessRace(int level, unsigned seed, int bike = 0, int topSpeed = 0);
    ~HeadlessRace();
    HeadlessRace(const HeadlessRace&) = delete;
    HeadlessRace& operator=(const HeadlessRace&) = delete;

    bool loaded() const { return loaded_; }
    engine::Engine& engine() { return engine_; }
    engine::PreferenceStore& store() { return *store_; }

    // One frame, with the player under computer control as soon as its input is live.
    void Frame();
    // Runs until every racer is in and the race is complete, or for maxSeconds of game time.
    HeadlessRaceOutcome Run(float maxSeconds);
    bool Over() const;
    HeadlessRaceOutcome Outcome();

private:
    void WatchRespawns();

    std::unique_ptr<engine::PreferenceStore> store_;
    engine::Engine engine_;
    bool loaded_ = false;
    std::map<const engine::SceneObject*, engine::Vec3> last_;
    std::map<const engine::SceneObject*, int> respawns_;
    std::map<const engine::SceneObject*, float> widest_;
};

}  // namespace app
