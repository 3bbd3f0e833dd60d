// The career's content tables: the shipped files load, bad files are refused with a message that
// says where. (The career's balance is raced in tests/app/career_reach_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/device/LinkCheck.h"
#include "scenes/CareerContent.h"

namespace {

TEST(CareerContent, TheShippedTablesHoldFiveBikesFiveRidersAndFourLinks) {
    const auto& bikes = scenes::CareerBikes();
    ASSERT_EQ(bikes.size(), 5u);
    EXPECT_TRUE(bikes[0].unlocked);
    // Starts at 1 because each bike is compared with the one before. The comparison is strict, so
    // two bikes with the same price or speed fail.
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
        // Leaves 2 points of room under the end of the bar: a maxBraking of 98 passes and 99
        // fails.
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

// Builds a list of the required five bikes with the given one in front. The other four are valid
// and locked, so a refusal can only come from the first entry, which the messages call bikes[0].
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
    // The unedited entry has to load, otherwise the refusals below would prove nothing about the
    // single edit each one makes.
    ASSERT_TRUE(scenes::ParseBikes(BikesWith(good), "bikes.json", error)) << error;
    struct Case {
        std::string text;
        std::string message;
    };
    std::string noSpeed = good;
    // The length must match the text cut out: "speed": 100, is 13 characters with its quotes and
    // comma. The opening quote keeps the search from matching maxSpeed. If the text of good
    // changes and is no longer found, replace throws.
    noSpeed.replace(noSpeed.find("\"speed\": 100,"), 13, "");
    std::string extra = good;
    extra.replace(extra.find("\"maxTorque\""), 11, "\"colour\": 3, \"maxTorque\"");
    std::string locked = good;
    // The only true in the entry is the value of unlocked, so this locks the first bike and
    // changes nothing else.
    locked.replace(locked.find("true"), 4, "false");
    std::string negative = good;
    negative.replace(negative.find("\"price\": 0"), 10, "\"price\": -5");
    // Each text has one mistake, and the whole message is compared, so file name, entry and field
    // must all be right. The third holds a valid bike and is refused for its count alone.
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
        // Cleared each time so that a message left from the previous case cannot be taken for this
        // one.
        error.clear();
        EXPECT_FALSE(scenes::ParseBikes(c.text, "bikes.json", error));
        EXPECT_EQ(error, c.message);
    }
    error.clear();
    // Riders follow the same count rule as bikes, with their own file and list name in the
    // message.
    EXPECT_FALSE(scenes::ParseRiders(R"({"riders": [{"name": "R", "price": 0, "unlocked": true,
        "suit": [1, 2, 0], "helmet": [0, 0, 0]}]})",
                                     "riders.json", error));
    EXPECT_EQ(error, "CONTENT: riders.json: 'riders' must hold 5 entries, not 1");
    error.clear();
    // The links are one flat object, so the message names the field without an index. The number 3
    // is refused and not turned into text.
    EXPECT_FALSE(scenes::ParseLinks(R"({"privacyPolicy": "a", "rateUs": "b", "promotedGame1": 3,
        "promotedGame2": "d"})",
                                    "links.json", error));
    EXPECT_EQ(error, "CONTENT: links.json: 'promotedGame1' must be a text");
}

}  // namespace
