#include "race/RankManager.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "race/DriftPointController.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Kestrix {

using engine::SceneObject;

void RankManager::Awake() { instance = engine::Ref<RankManager>(this); }

void RankManager::Start() { InvokeRepeating(&RankManager::SetCarRank, 0.1f, 0.5f); }

void RankManager::RefreshRacerCount() {
    const std::vector<Statistics*> racers =
        engine::Engine::Current().FindObjectsOfType<Statistics>();
    totalRacers = int32_t(racers.size());
    std::erase_if(racerStats, [](const engine::Ref<ProgressTracker>& t) { return !t; });
    for (Statistics* racer : racers) {
        ProgressTracker* tracker = racer->gameObject().GetComponent<ProgressTracker>();
        if (!tracker) continue;
        const auto known = std::find(racerStats.begin(), racerStats.end(), tracker);
        if (racer->knockedOut) {
            if (known != racerStats.end()) racerStats.erase(known);
        } else if (known == racerStats.end()) {
            racerStats.emplace_back(tracker);
        }
    }
    // One slot per racer, knocked-out ones included; the slot table never grows past its size
    // at creation, so a racer beyond it is left unranked.
    if (totalRacers > kRankSlots)
        engine::Log::Warning("RACE: " + std::to_string(totalRacers) + " racers but only " +
                             std::to_string(kRankSlots) + " rank slots; the rest are not ranked");
    racerRanks.resize(size_t(std::clamp<int32_t>(totalRacers, 0, kRankSlots)));
    currentRacers = int32_t(racerStats.size());
}

float RankManager::SortKey(const Ranker& slot, bool bySpeedTrap) {
    // An empty slot (its racer gone) never outranks a racer, even one behind the start line.
    if (!slot.racer) return -std::numeric_limits<float>::infinity();
    return bySpeedTrap ? slot.speedRecord : slot.raceCompletion;
}

void RankManager::Update() {
    const size_t filled =
        std::min({size_t(std::max(currentRacers, 0)), racerStats.size(), racerRanks.size()});
    for (size_t k = 0; k < filled; ++k) {
        Ranker& slot = racerRanks[k];
        const ProgressTracker* tracker = racerStats[k].get();
        const Statistics* stats = tracker ? tracker->_statistics.get() : nullptr;
        if (!tracker || !stats) {
            slot = Ranker{};
            continue;
        }
        // The slot mostly holds the same racer as last frame; a fresh Ref would copy its handle.
        if (slot.racer.get() != &tracker->gameObject())
            slot.racer = engine::Ref<SceneObject>(&tracker->gameObject());
        // The rank term lets a racer hold its place against an equal completion until passed.
        slot.raceCompletion = tracker->raceCompletion - float(stats->rank) / 10000.0f;
        // Finished racers keep the order in which they crossed the line, ahead of those racing.
        if (stats->finishPosition > 0)
            slot.raceCompletion = 100.0f + float(kRankSlots - stats->finishPosition);
        slot.speedRecord = stats->speedRecord;
    }

    const RaceManager* race = RaceManager::instance.get();
    const bool bySpeedTrap = race && race->settings._raceType == RaceType::SpeedTrap;
    // Insertion sort: stable, no allocation, and linear on the nearly sorted table it gets
    // every frame.
    for (size_t k = 1; k < racerRanks.size(); ++k) {
        const float key = SortKey(racerRanks[k], bySpeedTrap);
        size_t j = k;
        while (j > 0 && SortKey(racerRanks[j - 1], bySpeedTrap) < key) --j;
        if (j != k)
            std::rotate(racerRanks.begin() + std::ptrdiff_t(j),
                        racerRanks.begin() + std::ptrdiff_t(k),
                        racerRanks.begin() + std::ptrdiff_t(k + 1));
    }
}

void RankManager::SetCarRank() {
    const RaceManager* race = RaceManager::instance.get();
    const bool drift = race && race->settings._raceType == RaceType::Drift;
    const size_t count = std::min(size_t(std::max(currentRacers, 0)), racerRanks.size());
    for (size_t k = 0; k < count; ++k) {
        SceneObject* racer = racerRanks[k].racer.get();
        Statistics* stats = racer ? racer->GetComponent<Statistics>() : nullptr;
        if (!stats) continue;
        stats->rank = drift ? DriftRank(TotalDriftPoints(*racer), *race) : int32_t(k + 1);
    }
}

float RankManager::TotalDriftPoints(const SceneObject& racer) {
    // A racer without a scorer (a bike, an opponent) has scored nothing.
    const auto* scorer = racer.GetComponent<DriftPointController>();
    return scorer ? scorer->totalDriftPoints : 0.0f;
}

int32_t RankManager::DriftRank(float points, const RaceManager& race) {
    if (points >= race.settings.goldDriftPoints) return 1;
    if (points >= race.settings.silverDriftPoints) return 2;
    if (points >= race.settings.bronzeDriftPoints) return 3;
    return 4;
}

}  // namespace Kestrix
