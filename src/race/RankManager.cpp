#include "race/RankManager.h"

#include <algorithm>
#include <cmath>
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

void RankManager::Update() {
    const size_t filled =
        std::min({size_t(std::max(currentRacers, 0)), racerStats.size(), racerRanks.size()});
    const RaceManager* race = RaceManager::instance.get();
    const bool bySpeedTrap = race && race->settings._raceType == RaceType::SpeedTrap;

    // The table as the frame starts it: each racer still in, in the order of racerStats, then
    // the slots past them as they stand. It is sorted as a list of positions into that table,
    // so the racers' handles are written only where a slot's racer changes.
    entries_.resize(racerRanks.size());
    for (size_t k = 0; k < racerRanks.size(); ++k) {
        Entry& e = entries_[k];
        if (k >= filled) {
            const Ranker& slot = racerRanks[k];
            e = Entry{slot.racer.get(), slot.raceCompletion, slot.speedRecord};
            continue;
        }
        const ProgressTracker* tracker = racerStats[k].get();
        const Statistics* stats = tracker ? tracker->_statistics.get() : nullptr;
        if (!tracker || !stats) {
            e = Entry{};
            continue;
        }
        e.racer = &tracker->gameObject();
        // The rank term lets a racer hold its place against an equal completion until passed.
        e.raceCompletion = tracker->raceCompletion - float(stats->rank) / 10000.0f;
        // Finished racers keep the order in which they crossed the line, ahead of those racing.
        if (stats->finishPosition > 0)
            e.raceCompletion = 100.0f + float(kRankSlots - stats->finishPosition);
        e.speedRecord = stats->speedRecord;
    }
    // An empty slot (its racer gone) never outranks a racer, even one behind the start line.
    keys_.resize(entries_.size());
    bool unordered = false;  // a NaN key
    for (size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        keys_[k] = !e.racer ? -std::numeric_limits<float>::infinity()
                            : (bySpeedTrap ? e.speedRecord : e.raceCompletion);
        unordered = unordered || std::isnan(keys_[k]);
    }
    SortOrder(unordered);

    // The slots past the racers may move up; their handles are kept before any is written.
    tail_.clear();
    for (size_t k = filled; k < racerRanks.size(); ++k) tail_.push_back(racerRanks[k].racer);
    for (size_t j = 0; j < racerRanks.size(); ++j) {
        const size_t from = order_[j];
        const Entry& e = entries_[from];
        Ranker& slot = racerRanks[j];
        if (from >= filled) slot.racer = tail_[from - filled];
        else if (slot.racer.get() != e.racer) slot.racer = engine::Ref<SceneObject>(e.racer);
        slot.raceCompletion = e.raceCompletion;
        slot.speedRecord = e.speedRecord;
    }
}

// The order a stable insertion sort by falling key gives the table: the highest key first,
// equal keys in the table's order. Without a NaN key that is one order whatever the sort
// starts from, so it starts from last frame's, which is mostly right already: a pass over it
// confirms it. A NaN compares with nothing, so then the table's own order is sorted as it
// stands.
void RankManager::SortOrder(bool unordered) {
    const size_t n = keys_.size();
    const bool fresh = unordered || order_.size() != n;
    if (fresh) {
        order_.resize(n);
        for (size_t k = 0; k < n; ++k) order_[k] = k;
    }
    const auto before = [&](size_t a, size_t b) {
        if (fresh) return keys_[a] > keys_[b];  // the stable sort's own test
        return keys_[a] > keys_[b] || (keys_[a] == keys_[b] && a < b);
    };
    for (size_t k = 1; k < n; ++k) {
        const size_t mine = order_[k];
        size_t j = k;
        while (j > 0 && before(mine, order_[j - 1])) --j;
        if (j != k)
            std::rotate(order_.begin() + std::ptrdiff_t(j), order_.begin() + std::ptrdiff_t(k),
                        order_.begin() + std::ptrdiff_t(k + 1));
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
