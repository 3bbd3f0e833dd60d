#pragma once
// One career race of the real game, headless and in-process, with the player's bike set up as
// the garage leaves it (bought, its top speed upgraded) and ridden by the computer, as
// `redline --headless --autoplay` rides it.
#include <string>

namespace app {

struct RaceJob {
    int level = 0;
    unsigned seed = 1;
    std::string state;  // the bike state's name, carried into the row
    int bike = 0;       // garage index
    int speed = 0;      // stored top speed, km/h
};

struct RaceRow {
    RaceJob job;
    bool finished = false;  // every racer in before the time bound
    int racers = 0;
    int laps = 0;
    int playerRank = 0;
    float playerTime = 0.0f;
    float bestOpponentTime = 0.0f;
    int playerRespawns = 0;
    float simSeconds = 0.0f;
};

RaceRow RunRace(const RaceJob& job);

// The CSV header and one row, with the margin: the best opponent's time minus the player's
// (positive when the player is ahead).
std::string RowCsvHeader();
std::string RowCsv(const RaceRow& row);

}  // namespace app
