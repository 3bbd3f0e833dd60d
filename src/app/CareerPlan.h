#pragma once
// What a player who wins each career level once, in order, owns and spends on the way: the
// economy the balance report races with. The garage's own prices and steps are used.
#include <string>
#include <vector>

#include "scenes/CareerContent.h"

namespace app {

enum class PlanStrategy {
    Upgraded,  // as Stock, and speed upgrades from the coins left over the next bike's price
    Stock,     // the fastest bike the coins buy, as soon as they do; never an upgrade
};

// Parses "upgraded" or "stock"; false for anything else.
bool ParsePlanStrategy(const std::string& text, PlanStrategy& out);
const char* PlanStrategyName(PlanStrategy s);

struct PlanStep {
    int level = 0;
    int bike = 0;   // the bike raced (garage index)
    int speed = 0;  // its stored top speed, km/h
    long coinsBefore = 0;
    long spent = 0;   // on bikes and upgrades before the race
    long reward = 0;  // first-place coins of the level (doubled where a rewarded ad is watched)
    long coinsAfter = 0;
    int fastestOpponent = 0;  // km/h the level's fastest opponent can reach (its speed row)
};

// The top speed the fastest opponent of a level can draw: the top of its speed row (an integer
// draw excludes its upper bound). Level 19 has no row and keeps the scene's racers' own top
// speeds, the fastest of which is kSceneFastestOpponent.
inline constexpr int kSceneFastestOpponent = 195;
int FastestOpponent(int level);

// The sign-up reward is the first coins a new profile has.
inline constexpr long kSignUpCoins = 2000;

// One step per career level. `doubledLevels` rewarded ads are watched on the first levels whose
// reward they double (the career's "double reward" button), so a player who watches none has 0.
std::vector<PlanStep> PlanCareer(const std::vector<scenes::BikeRecord>& bikes,
                                 PlanStrategy strategy, int doubledLevels = 0);

// The plan as CSV with a header row.
std::string PlanCsv(const std::vector<PlanStep>& plan, PlanStrategy strategy);

}  // namespace app
