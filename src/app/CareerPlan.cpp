/*
 * Simulates a player's purse through the career's level table, one win per level. Before each race
 * the player may buy a faster bike and, under the Upgraded strategy, spends on speed what need not
 * be saved for the next one; the reward comes in afterwards. Coins, owned bikes and speeds carry
 * over from level to level, so each step depends on the ones before it.
 */
#include "app/CareerPlan.h"

#include <sstream>

#include "career/EnemySpeedHandler.h"
#include "menu/GarageManager.h"
#include "race/DataLoader.h"

namespace app {
namespace {

struct Owned {
    bool unlocked = false;
    int speed = 0;
    int level = 1;  // the next speed upgrade's level, counting from 1 as the garage does
};

constexpr int kSpeedStep = 3;  // km/h a speed upgrade adds

// The next faster bike not yet owned, or -1: what a saving player keeps coins back for.
int NextBike(const std::vector<scenes::BikeRecord>& bikes, const std::vector<Owned>& own,
             int speed) {
    // The cheapest of the faster bikes wins, and the lower index on equal prices. At 150 km/h,
    // locked bikes of 160 for 5000 and 170 for 4000 give the second.
    int next = -1;
    for (size_t k = 0; k < bikes.size(); ++k)
        if (!own[k].unlocked && bikes[k].speed > speed &&
            (next < 0 || bikes[k].price < bikes[size_t(next)].price))
            next = int(k);
    return next;
}

}  // namespace

int FastestOpponent(int level) {
    const auto range = EnemySpeedHandler::RangeForLevel(level);
    if (!range) return kSceneFastestOpponent;
    return range->integer ? int(range->upper) - 1 : int(range->upper);
}

// Leaves `out` untouched when it returns false.
bool ParsePlanStrategy(const std::string& text, PlanStrategy& out) {
    if (text == "upgraded") out = PlanStrategy::Upgraded;
    else if (text == "stock") out = PlanStrategy::Stock;
    else return false;
    return true;
}

const char* PlanStrategyName(PlanStrategy s) {
    return s == PlanStrategy::Upgraded ? "upgraded" : "stock";
}

std::vector<PlanStep> PlanCareer(const std::vector<scenes::BikeRecord>& bikes,
                                 PlanStrategy strategy, int doubledLevels) {
    std::vector<Owned> own;
    own.reserve(bikes.size());
    // Index k is the same bike in `own` and `bikes`. The list must not be empty, since entry 0 is
    // read even when no bike is unlocked.
    for (const auto& b : bikes) own.push_back({b.unlocked, b.speed, 1});
    size_t raced = 0;
    for (size_t k = 0; k < own.size(); ++k)
        if (own[k].unlocked && own[k].speed > own[raced].speed) raced = k;
    std::vector<PlanStep> plan;
    long coins = kSignUpCoins;
    const auto& table = Kestrix::LevelTable();
    for (int level = 0; level < int(table.size()); ++level) {
        PlanStep step;
        step.level = level;
        step.coinsBefore = coins;
        // The fastest bike the coins buy, as soon as they do.
        for (size_t k = 0; k < bikes.size(); ++k)
            if (!own[k].unlocked && bikes[k].price <= coins && own[k].speed > own[raced].speed) {
                // The speed just compared includes upgrades, so a new bike has to beat the
                // upgraded figure, not the stock one.
                coins -= bikes[k].price;
                step.spent += bikes[k].price;
                own[k].unlocked = true;
                raced = k;
            }
        // Upgrades from what is left over the next bike's price (all of it once the fastest bike
        // is owned), while the speed is within its cap.
        if (strategy == PlanStrategy::Upgraded) {
            const int next = NextBike(bikes, own, own[raced].speed);
            // Fixed for this level: upgrades bought below do not change which bike is being saved
            // for until the next level.
            const long keep = next < 0 ? 0 : bikes[size_t(next)].price;
            const scenes::BikeRecord& b = bikes[raced];
            // The cap is tested before the step: with a cap of 180, a bike at 180 still goes to
            // 183.
            while (own[raced].speed <= b.maxSpeed) {
                const long price = GarageManager::UpgradePrice(b.price, own[raced].level);
                // With 5000 coins and 3000 to keep, an upgrade at 1500 is bought (3500 left), but
                // one at 1800 after it would leave 1700 and ends the spending.
                if (coins - price < keep) break;
                coins -= price;
                step.spent += price;
                own[raced].speed += kSpeedStep;
                ++own[raced].level;
            }
        }
        step.bike = int(raced);
        step.speed = own[raced].speed;
        // With doubledLevels 3, a reward of 500 counts as 1000 on levels 0 to 2 and as 500 from
        // level 3 on.
        step.reward = long(table[size_t(level)].reward) * (level < doubledLevels ? 2 : 1);
        coins += step.reward;
        step.coinsAfter = coins;
        step.fastestOpponent = FastestOpponent(level);
        plan.push_back(step);
    }
    return plan;
}

std::string PlanCsv(const std::vector<PlanStep>& plan, PlanStrategy strategy) {
    std::ostringstream out;
    out << "state,level,bike,speed,coins_before,spent,reward,coins_after,fastest_opponent\n";
    for (const PlanStep& s : plan)
        out << PlanStrategyName(strategy) << ',' << s.level << ',' << s.bike << ',' << s.speed
            << ',' << s.coinsBefore << ',' << s.spent << ',' << s.reward << ',' << s.coinsAfter
            << ',' << s.fastestOpponent << '\n';
    return out.str();
}

}  // namespace app
