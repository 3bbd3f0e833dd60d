#include "app/RaceReport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace app {

bool RaceIsOver() {
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    if (!race) return false;
    if (race->live._raceState != Kestrix::RaceState::Complete &&
        race->live._raceState != Kestrix::RaceState::KnockedOut)
        return false;
    // The table is final once every racer is in: the player's end screen comes first, the
    // slower racers still cross the line behind it.
    for (const Kestrix::Statistics* s : race->Racers())
        if (!s->finishedRace && !s->knockedOut) return false;
    return true;
}

std::string RaceReportText(int coinsBefore) {
    Kestrix::RaceManager* race = Kestrix::RaceManager::instance.get();
    if (!race) return "no race in this scene\n";
    std::vector<Kestrix::Statistics*> racers = race->Racers();
    // Finished racers by finishing rank, then the rest by their last rank.
    std::stable_sort(racers.begin(), racers.end(),
                     [](const Kestrix::Statistics* a, const Kestrix::Statistics* b) {
                         if (a->knockedOut != b->knockedOut) return !a->knockedOut;
                         return a->rank < b->rank;
                     });
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-4s %-20s %-14s %-12s %-10s\n", "Pos", "Name", "Vehicle",
                  "Total", "Best lap");
    out += line;
    for (const Kestrix::Statistics* s : racers) {
        const std::string total = s->knockedOut     ? "Knocked Out"
                                  : s->finishedRace ? s->totalRaceTime
                                                    : "Running...";
        std::snprintf(line, sizeof line, "%-4d %-20s %-14s %-12s %-10s\n", s->rank,
                      s->racerDetails.racerName.c_str(), s->racerDetails.vehicleName.c_str(),
                      total.c_str(), s->bestLapTime.empty() ? "--:--:--" : s->bestLapTime.c_str());
        out += line;
    }
    const int coinsAfter = engine::Prefs::GetInt(Keys::TotalCoins, 0);
    std::snprintf(line, sizeof line, "Coins paid: %d (balance %d)\n", coinsAfter - coinsBefore,
                  coinsAfter);
    out += line;
    return out;
}

}  // namespace app
