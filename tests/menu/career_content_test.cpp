// The career's content tables: the shipped files load, bad files are refused with a message that
// says where, and the bikes are balanced so the career can be won by buying and upgrading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "menu/GarageManager.h"
#include "platform/device/LinkCheck.h"
#include "race/DataLoader.h"
#include "scenes/CareerContent.h"

namespace {

TEST(CareerContent, TheShippedTablesHoldFiveBikesFiveRidersAndFourLinks) {
    const auto& bikes = scenes::CareerBikes();
    ASSERT_EQ(bikes.size(), 5u);
    EXPECT_TRUE(bikes[0].unlocked);
    for (size_t k = 1; k < bikes.size(); ++k) {
        EXPECT_FALSE(bikes[k].unlocked) << k;
        EXPECT_GT(bikes[k].price, bikes[k - 1].price) << k;
        EXPECT_GT(bikes[k].speed, bikes[k - 1].speed) << k;
    }
    for (const auto& b : bikes) {
        EXPECT_LE(b.speed, b.maxSpeed) << b.name;
        EXPECT_LE(b.braking, b.maxBraking) << b.name;
        EXPECT_LE(b.handling, b.maxHandling) << b.name;
        EXPECT_LE(b.torque, b.maxTorque) << b.name;
        EXPECT_LE(b.maxBraking + 2, 100) << b.name << ": the stat bars end at 100";
    }
    const auto& riders = scenes::CareerRiders();
    ASSERT_EQ(riders.size(), 5u);
    EXPECT_TRUE(riders[0].unlocked);
    const auto& links = scenes::CareerLinks();
    for (const std::string& link :
         {links.privacyPolicy, links.rateUs, links.promotedGame1, links.promotedGame2})
        EXPECT_TRUE(engine::CheckLink(link).accepted)
            << link << ": " << engine::CheckLink(link).reason;
}

std::string BikesWith(const std::string& first) {
    std::string out = "{\"bikes\": [" + first;
    const std::string other =
        R"({"name": "B", "price": 10, "unlocked": false, "speed": 100, "braking": 1,
        "handling": 1, "torque": 1, "maxSpeed": 110, "maxBraking": 5, "maxHandling": 5, "maxTorque": 5})";
    for (int k = 0; k < 4; ++k) out += ", " + other;
    return out + "]}";
}

TEST(CareerContent, BadTablesAreRefusedSayingWhereAndWhy) {
    const std::string good =
        R"({"name": "A", "price": 0, "unlocked": true, "speed": 100, "braking": 1,
        "handling": 1, "torque": 1, "maxSpeed": 110, "maxBraking": 5, "maxHandling": 5, "maxTorque": 5})";
    std::string error;
    ASSERT_TRUE(scenes::ParseBikes(BikesWith(good), "bikes.json", error)) << error;
    struct Case {
        std::string text;
        std::string message;
    };
    std::string noSpeed = good;
    noSpeed.replace(noSpeed.find("\"speed\": 100,"), 13, "");
    std::string extra = good;
    extra.replace(extra.find("\"maxTorque\""), 11, "\"colour\": 3, \"maxTorque\"");
    std::string locked = good;
    locked.replace(locked.find("true"), 4, "false");
    std::string negative = good;
    negative.replace(negative.find("\"price\": 0"), 10, "\"price\": -5");
    const Case cases[] = {
        {"not json", "CONTENT: bikes.json is not a JSON object"},
        {"{\"bikes\": {}}", "CONTENT: bikes.json: 'bikes' must be a list"},
        {"{\"bikes\": [" + good + "]}", "CONTENT: bikes.json: 'bikes' must hold 5 entries, not 1"},
        {BikesWith(noSpeed), "CONTENT: bikes.json: bikes[0]: 'speed' is missing"},
        {BikesWith(extra), "CONTENT: bikes.json: bikes[0]: 'colour' is not a known field"},
        {BikesWith(locked), "CONTENT: bikes.json: the first bike must be unlocked"},
        {BikesWith(negative),
         "CONTENT: bikes.json: bikes[0]: 'price' must lie between 0 and 100000000"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(scenes::ParseBikes(c.text, "bikes.json", error));
        EXPECT_EQ(error, c.message);
    }
    error.clear();
    EXPECT_FALSE(scenes::ParseRiders(R"({"riders": [{"name": "R", "price": 0, "unlocked": true,
        "suit": [1, 2, 0], "helmet": [0, 0, 0]}]})",
                                     "riders.json", error));
    EXPECT_EQ(error, "CONTENT: riders.json: 'riders' must hold 5 entries, not 1");
    error.clear();
    EXPECT_FALSE(scenes::ParseLinks(R"({"privacyPolicy": "a", "rateUs": "b", "promotedGame1": 3,
        "promotedGame2": "d"})",
                                    "links.json", error));
    EXPECT_EQ(error, "CONTENT: links.json: 'promotedGame1' must be a text");
}

// The fastest an opponent can be on each career level: the top of its top-speed draw (integer
// draws exclude their upper bound). Level 19 draws nothing and keeps the scene's top speed; it
// is taken as level 18's.
constexpr std::array<int, 30> kFastestOpponent = {
    90,  90,  110, 100, 150, 110, 149, 149, 169, 169, 169, 169, 179, 179, 189,
    189, 189, 199, 209, 209, 179, 179, 199, 199, 219, 229, 239, 249, 259, 279,
};

struct Owned {
    bool unlocked;
    int speed;
    int level;
};

// A careful player who wins each level once, in order, and before each race buys the cheapest
// way (a bike, speed upgrades, or both) to be at least `margin` km/h faster than the fastest
// opponent can be. Returns the first level that cannot be afforded, or 30.
int CareerReach(const std::vector<scenes::BikeRecord>& bikes, int margin,
                std::vector<int>* upgradedAt = nullptr) {
    std::vector<Owned> own;
    for (const auto& b : bikes) own.push_back({b.unlocked, b.speed, 1});
    long coins = 2000;  // the sign-up reward
    for (int level = 0; level < 30; ++level) {
        const int needed = kFastestOpponent[size_t(level)] + margin;
        long bestCost = -1;
        size_t bestBike = 0;
        int bestSteps = 0;
        for (size_t k = 0; k < bikes.size(); ++k) {
            long cost = own[k].unlocked ? 0 : bikes[k].price;
            int speed = own[k].speed, lvl = own[k].level, steps = 0;
            bool reachable = true;
            while (speed < needed) {
                if (speed > bikes[k].maxSpeed) {
                    reachable = false;
                    break;
                }
                cost += GarageManager::UpgradePrice(bikes[k].price, lvl);
                ++lvl;
                ++steps;
                speed += 3;
            }
            if (reachable && (bestCost < 0 || cost < bestCost)) {
                bestCost = cost;
                bestBike = k;
                bestSteps = steps;
            }
        }
        if (bestCost < 0 || bestCost > coins) return level;
        coins -= bestCost;
        own[bestBike].unlocked = true;
        own[bestBike].speed += 3 * bestSteps;
        own[bestBike].level += bestSteps;
        if (upgradedAt && bestSteps > 0) upgradedAt->push_back(level);
        coins += Kestrix::LevelTable()[size_t(level)].reward;
    }
    return 30;
}

// Headless races with the computer on the player's bike won the levels they were tried on
// (2, 8, 14, 17, 18, 24, 25) with this lead over the fastest opponent, and lost with a tie.
constexpr int kWinningLead = 9;

TEST(CareerBalance, WinningEachLevelOncePaysForABikeFastEnoughForTheNext) {
    const auto& bikes = scenes::CareerBikes();
    ASSERT_EQ(bikes.size(), 5u);
    for (int lead = 0; lead <= kWinningLead + 1; ++lead)
        EXPECT_EQ(CareerReach(bikes, lead), 30) << "with a lead of " << lead << " km/h";
    // Upgrading is part of it: some levels cannot be matched by buying bikes alone.
    std::vector<int> upgradedAt;
    CareerReach(bikes, kWinningLead, &upgradedAt);
    EXPECT_EQ(upgradedAt, (std::vector<int>{2, 8, 14, 17, 24, 29}));
    // The first race is won on the starting bike as it comes.
    EXPECT_GE(bikes[0].speed, kFastestOpponent[0] + kWinningLead);
}

TEST(CareerBalance, TheCheckNoticesATableThatCannotBeWon) {
    auto bikes = scenes::CareerBikes();
    bikes[4].maxSpeed = 280;  // the last bike can no longer reach the last level's pace
    EXPECT_EQ(CareerReach(bikes, kWinningLead), 29);
    bikes = scenes::CareerBikes();
    bikes[1].price = bikes[2].price = 6000;  // no bike fast enough for level 4 within reach
    EXPECT_EQ(CareerReach(bikes, kWinningLead), 4);
}

}  // namespace
