// The career's level table file: the shipped one is read whole, a damaged one is refused with
// one line naming the file and the problem.
#include "race/LevelTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A table of 30 levels; `row` replaces the text of level 7 when given.
std::string Table(const std::string& row = "", int count = Kestrix::kCareerLevelCount) {
    // The leading comment line puts the parser's tolerance for comments to the test in every case
    // built here, since a parser that choked on it could not report the row problems expected
    // below.
    std::string text = "// comment lines are allowed\n{ \"levels\": [";
    for (int k = 0; k < count; ++k) {
        if (k) text += ",";
        // Counting starts at 0, so `row` becomes the eighth entry, the one the messages call
        // levels[7]. An empty `row` keeps the default there, and a `count` of 7 or less would
        // leave `row` out altogether.
        text += k == 7 && !row.empty()
                    ? row
                    : R"({ "scene": "GamePlay", "racers": 5, "laps": 2, "reward": 1000 })";
    }
    return text + "] }";
}

TEST(LevelTableTest, TheShippedTableHasEveryLevelOnARaceScene) {
    const auto& table = Kestrix::LevelTable();
    ASSERT_EQ(table.size(), size_t(Kestrix::kCareerLevelCount));
    const std::set<std::string> raceScenes = {"GamePlay", "GamePlay2", "GamePlay3"};
    for (const Kestrix::LevelRow& row : table) {
        EXPECT_TRUE(raceScenes.count(row.scene)) << row.scene;
        EXPECT_GE(row.racers, 2);
        EXPECT_GE(row.laps, 1);
        // Stricter than the parser, whose message allows a reward of 0: a shipped level has to pay
        // something.
        EXPECT_GT(row.reward, 0);
    }
}

TEST(LevelTableTest, AGoodFileGivesItsRows) {
    std::string error;
    const auto rows = Kestrix::ParseLevels(
        Table(R"({ "scene": "GamePlay3", "racers": 8, "laps": 4, "reward": 3000 })"), "levels.json",
        error);
    ASSERT_TRUE(rows) << error;
    // The 30 is written out here and in the "must hold 30 entries" message below, while Table()
    // follows kCareerLevelCount; a change to that constant means changing both.
    ASSERT_EQ(rows->size(), 30u);
    EXPECT_EQ((*rows)[7].scene, "GamePlay3");
    EXPECT_EQ((*rows)[7].racers, 8);
    EXPECT_EQ((*rows)[7].laps, 4);
    EXPECT_EQ((*rows)[7].reward, 3000);
    // A neighbour still has the default 2 laps, so the 4 laps of row 7 stayed in their own row.
    EXPECT_EQ((*rows)[0].laps, 2);
}

TEST(LevelTableTest, ADamagedFileIsRefusedWithItsProblem) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Each text has a single fault, so just one message can be right: Table("", 29), for example,
    // holds 29 good rows and fails on the count alone.
    const Case cases[] = {
        {"{ \"levels\": [", "CONTENT: levels.json is not a JSON object"},
        {"{ \"level\": [] }", "CONTENT: levels.json: 'levels' must be a list"},
        {Table("", 29), "CONTENT: levels.json: 'levels' must hold 30 entries, not 29"},
        {Table(R"({ "racers": 5, "laps": 2, "reward": 1000 })"),
         "CONTENT: levels.json: levels[7]: 'scene' is missing"},
        {Table(R"({ "scene": 3, "racers": 5, "laps": 2, "reward": 1000 })"),
         "CONTENT: levels.json: levels[7]: 'scene' must be a text"},
        {Table(R"({ "scene": "GamePlay", "racers": 5, "laps": 0, "reward": 1000 })"),
         "CONTENT: levels.json: levels[7]: 'laps' must lie between 1 and 1000"},
        {Table(R"({ "scene": "GamePlay", "racers": 5, "laps": 2, "reward": -1 })"),
         "CONTENT: levels.json: levels[7]: 'reward' must lie between 0 and 100000000"},
        {Table(R"({ "scene": "GamePlay", "racers": 5, "laps": 2.5, "reward": 10 })"),
         "CONTENT: levels.json: levels[7]: 'laps' must be a whole number"},
        {Table(R"({ "scene": "GamePlay", "racers": 5, "laps": 2, "reward": 10, "lap": 3 })"),
         "CONTENT: levels.json: levels[7]: 'lap' is not a known field"},
        {Table(R"("GamePlay")"), "CONTENT: levels.json: levels[7]: must be an object"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(Kestrix::ParseLevels(c.text, "levels.json", error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
