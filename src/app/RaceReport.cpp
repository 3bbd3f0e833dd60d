#include "app/RaceReport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace app {

bool RaceIsOver() {
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    if (!race) return false;
    // A time trial never ends by itself; a headless one stops after the laps it was given.
    if (race->settings._raceType == Kestrix::RaceType::TimeTrial) {
        for (const Kestrix::Statistics* s : race->Racers())
            if (s->IsPlayer()) return s->lap > race->settings.totalLaps;
        return false;
    }
    if (race->live._raceState != Kestrix::RaceState::Complete &&
        race->live._raceState != Kestrix::RaceState::KnockedOut)
        return false;
    // The table is final once every racer is in: the player's end screen comes first, the
    // slower racers still cross the line behind it.
    for (const Kestrix::Statistics* s : race->Racers())
        if (!s->finishedRace && !s->knockedOut) return false;
    return true;
}

namespace {

using Kestrix::RaceType;
using Kestrix::Statistics;

std::string Total(const Statistics& s, const char* out) {
    return s.knockedOut ? out : s.finishedRace ? s.totalRaceTime.str() : "Running...";
}

const char* Best(const Statistics& s) {
    return s.bestLapTime.empty() ? "--:--:--" : s.bestLapTime.c_str();
}

std::string Medal(int rank) {
    switch (rank) {
        case 1: return "Gold";
        case 2: return "Silver";
        case 3: return "Bronze";
        default: return "None";
    }
}

void Append(std::string& out, const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    out += line;
}

// One row per racer, in the order of the race's type.
std::string Table(const Kestrix::RaceManager& race, const std::vector<Statistics*>& racers) {
    std::string out;
    switch (race.settings._raceType) {
        case RaceType::SpeedTrap:
            Append(out, "%-4s %-20s %-14s %-12s %-12s\n", "Pos", "Name", "Vehicle", "Trap speeds",
                   "Total");
            for (const Statistics* s : racers)
                Append(out, "%-4d %-20s %-14s %-12.1f %-12s\n", s->rank,
                       s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(),
                       double(s->speedRecord), Total(*s, "Knocked Out").c_str());
            break;
        case RaceType::Checkpoints:
            Append(out, "%-4s %-20s %-14s %-11s %-12s %-12s\n", "Pos", "Name", "Vehicle",
                   "Checkpoints", "Clock", "Total");
            for (const Statistics* s : racers)
                Append(out, "%-4d %-20s %-14s %-11d %-12s %-12s\n", s->rank,
                       s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(),
                       s->checkpoint, s->currentLapTime.c_str(), Total(*s, "Timed Out").c_str());
            break;
        case RaceType::TimeTrial:
            Append(out, "%-20s %-14s %-5s %-10s %-10s\n", "Name", "Vehicle", "Laps", "Best lap",
                   "Last lap");
            for (const Statistics* s : racers)
                Append(out, "%-20s %-14s %-5d %-10s %-10s\n", s->racerDetails.racerName.c_str(),
                       s->racerDetails.vehicleName.c_str(), s->lap - 1, Best(*s),
                       s->prevLapTime.empty() ? "--:--:--" : s->prevLapTime.c_str());
            break;
        case RaceType::Drift:
            Append(out, "%-20s %-14s %-10s %-10s %-9s %-6s\n", "Name", "Vehicle", "Points",
                   "Best drift", "Longest", "Medal");
            for (const Statistics* s : racers) {
                if (!s->IsPlayer()) continue;  // only the player drifts for points
                const auto* d = s->gameObject().GetComponent<Kestrix::DriftPointController>();
                const float points = d ? d->totalDriftPoints : 0.0f;
                Append(out, "%-20s %-14s %-10.0f %-10.0f %-9.2f %-6s\n",
                       s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(),
                       double(points), double(d ? d->bestDrift : 0.0f),
                       double(d ? d->longestDrift : 0.0f), Medal(s->rank).c_str());
            }
            Append(out, "Medals: gold %.0f, silver %.0f, bronze %.0f\n",
                   double(race.settings.goldDriftPoints), double(race.settings.silverDriftPoints),
                   double(race.settings.bronzeDriftPoints));
            break;
        case RaceType::Elimination:
            // The lap clock counts the elimination time down: no lap times, the order of going
            // out instead (the last one out ranks highest).
            Append(out, "%-4s %-20s %-14s %-12s %-4s\n", "Pos", "Name", "Vehicle", "Total", "Out");
            for (const Statistics* s : racers) {
                const std::string outAs =
                    s->knockoutOrder > 0 ? std::to_string(s->knockoutOrder) : "-";
                Append(out, "%-4d %-20s %-14s %-12s %-4s\n", s->rank,
                       s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(),
                       Total(*s, "Eliminated").c_str(), outAs.c_str());
            }
            break;
        default:
            Append(out, "%-4s %-20s %-14s %-12s %-10s\n", "Pos", "Name", "Vehicle", "Total",
                   "Best lap");
            for (const Statistics* s : racers)
                Append(out, "%-4d %-20s %-14s %-12s %-10s\n", s->rank,
                       s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(),
                       Total(*s, "Knocked Out").c_str(), Best(*s));
            break;
    }
    return out;
}

}  // namespace

std::string RaceReportText(int coinsBefore) {
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    if (!race) return "no race in this scene\n";
    std::vector<Statistics*> racers = race->Racers();
    // Finished racers by finishing rank, then the rest by their last rank.
    std::stable_sort(racers.begin(), racers.end(), [](const Statistics* a, const Statistics* b) {
        if (a->knockedOut != b->knockedOut) return !a->knockedOut;
        return a->rank < b->rank;
    });
    std::string out = Table(*race, racers);
    const int coinsAfter = engine::Prefs::GetInt(Keys::TotalCoins, 0);
    if (engine::Prefs::ReadsWithoutSaving()) {
        // Read from a file that this run does not write: the balance there is the one from before.
        Append(out,
               "Coins paid: %d (not saved: this run cannot save progress, see the errors above; "
               "stored balance %d)\n",
               coinsAfter - coinsBefore, coinsBefore);
    } else if (!engine::Prefs::Saves()) {
        // The balance in memory is not one any store holds: say so instead of showing it.
        Append(out,
               "Coins paid: %d (not saved: this run cannot save progress, see the errors above)\n",
               coinsAfter - coinsBefore);
    } else if (race->live.resultsSaved == false) {
        // Rolled back whole: the stored balance is the one from before the race.
        Append(out,
               "Coins paid: %d (not saved: the race's results could not be written; balance %d)\n",
               coinsAfter - coinsBefore, coinsAfter);
    } else {
        Append(out, "Coins paid: %d (balance %d)\n", coinsAfter - coinsBefore, coinsAfter);
    }
    return out;
}

}  // namespace app
