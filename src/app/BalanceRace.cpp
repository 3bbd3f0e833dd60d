/*
 * Runs one simulated race to its end and boils the outcome down to a flat row, which can then be
 * printed as a line of CSV.
 */
#include "app/BalanceRace.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/HeadlessRace.h"

namespace app {

RaceRow RunRace(const RaceJob& job) {
    HeadlessRace race(job.level, job.seed, job.bike, job.speed);
    RaceRow row;
    row.job = job;
    // A race that did not load gives a row with just the job filled in: finished stays false and
    // the figures stay 0.
    if (!race.loaded()) return row;
    const HeadlessRaceOutcome out = race.Run(3600.0f);
    row.finished = out.allIn;
    row.racers = int(out.racers.size());
    row.laps = out.laps;
    row.simSeconds = out.simSeconds;
    float best = INFINITY;
    for (const auto& r : out.racers) {
        if (r.player) {
            row.playerRank = r.rank;
            row.playerTime = r.totalTime;
            row.playerRespawns = r.respawns;
        } else if (r.finished) {
            best = std::min(best, r.totalTime);
        }
    }
    // Still infinite when no opponent finished; the row then holds 0, so the CSV never prints
    // "inf" here.
    row.bestOpponentTime = std::isfinite(best) ? best : 0.0f;
    return row;
}

std::string RowCsvHeader() {
    return "state,level,seed,bike,speed,finished,racers,laps,player_rank,player_time_s,"
           "best_opponent_time_s,margin_s,player_respawns,sim_s\n";
}

std::string RowCsv(const RaceRow& r) {
    char line[320];
    std::snprintf(line, sizeof line, "%s,%d,%u,%d,%d,%d,%d,%d,%d,%.2f,%.2f,%.2f,%d,%.1f\n",
                  r.job.state.c_str(), r.job.level, r.job.seed, r.job.bike, r.job.speed,
                  r.finished ? 1 : 0, r.racers, r.laps, r.playerRank, r.playerTime,
                  r.bestOpponentTime, r.bestOpponentTime - r.playerTime, r.playerRespawns,
                  r.simSeconds);
    return line;
}

}  // namespace app
