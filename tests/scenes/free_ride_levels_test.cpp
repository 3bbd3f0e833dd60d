// The free-ride level files: the five shipped levels load and differ, and a file that cannot be
// used is refused with a message naming it and what is wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "scenes/FreeRideLevels.h"
#include "scenes/TrackMeshes.h"

namespace {

using nlohmann::json;

// Walks the shipped levels through the sampled centre line, then feeds the parser a valid level
// with one thing spoiled at a time. ValidLevel returns a new object on each call, so a spoiled
// field does not carry over to the next case. The same level left unspoiled must parse, which
// shows that the refusals come from the spoiling and not from the base level.
json ValidLevel() {
    json j;
    j["name"] = "Test";
    j["title"] = "TEST LOOP";
    j["openArea"] = true;
    // Four nodes are the fewest the parser takes, as the "too few nodes" case spells out.
    j["nodes"] = json::array({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}});
    json grid = json::array();
    // Eight places in a row, 5 apart, from z = 0 back to z = -35.
    for (int k = 0; k < 8; ++k) grid.push_back({{"position", {0, 0.3, -5.0 * k}}, {"yaw", 0}});
    j["grid"] = grid;
    j["finish"] = {{"position", {0, 2, 0}}};
    j["start"] = {{"position", {1, 0.3, -15}}, {"yaw", 12.5}};
    return j;
}

TEST(FreeRideLevels, TheShippedLevelsLoadEachWithItsOwnLoopTitleAndStart) {
    const auto& levels = scenes::FreeRideLevels();
    ASSERT_EQ(levels.size(), size_t(scenes::kFreeRideLevelCount));
    std::set<std::string> titles;
    std::set<int> lengths;
    int open = 0, raised = 0;
    for (const auto& level : levels) {
        ASSERT_TRUE(level);
        titles.insert(level->title);
        const scenes::CentreLine line = scenes::SampleCentreLine(level->track.nodes);
        // Cut to whole metres, so loops of 812.3 and 812.9 would count as the same length and fail
        // the size check below.
        lengths.insert(int(line.length));
        EXPECT_GT(line.length, 500.0f) << level->title;
        // The start lies on the road, a little behind the loop's first node and a little
        // above it, wherever the road climbs.
        EXPECT_LT(scenes::DistanceToLine(line, level->start.position), 1.0f) << level->title;
        const engine::Vec3 p = level->start.position;
        // Finds the sample nearest to the start; its height stands for the road there, and the
        // start may be 0.2 to 0.4 above it.
        size_t i = 0;
        for (size_t j = 1; j < line.size(); ++j)
            if (glm::distance(line.position[j], p) < glm::distance(line.position[i], p)) i = j;
        EXPECT_NEAR(p.y - line.position[i].y, 0.3f, 0.1f) << level->title;
        open += level->openArea ? 1 : 0;
        // Adds one for each node above 2 in a level that is not an open area; nodes of open levels
        // add nothing.
        for (const engine::Vec3& n : level->track.nodes) raised += n.y > 2.0f && !level->openArea;
    }
    EXPECT_EQ(titles.size(), levels.size());
    EXPECT_EQ(lengths.size(), levels.size());
    EXPECT_GE(open, 1);
    EXPECT_LT(open, int(levels.size()));
    EXPECT_GT(raised, 0) << "the walled levels climb";
}

TEST(FreeRideLevels, AnUnusableFileIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*spoil)(json&);
        const char* error;
    };
    const Case cases[] = {
        {"no title", [](json& j) { j.erase("title"); }, "TRACK: lvl.json: has no title"},
        {"empty title", [](json& j) { j["title"] = ""; }, "TRACK: lvl.json: has no title"},
        {"open area not a flag", [](json& j) { j["openArea"] = "yes"; },
         "TRACK: lvl.json: 'openArea' must be true or false"},
        {"no start", [](json& j) { j.erase("start"); }, "TRACK: lvl.json: has no start placement"},
        {"start without position", [](json& j) { j["start"].erase("position"); },
         "TRACK: lvl.json: the start placement needs a position [x, y, z]"},
        {"start position of two",
         [](json& j) {
             j["start"]["position"] = {1, 2};
         },
         "TRACK: lvl.json: the start placement needs a position [x, y, z]"},
        {"start yaw text", [](json& j) { j["start"]["yaw"] = "north"; },
         "TRACK: lvl.json: the start placement's yaw is not a number"},
        {"too few nodes",
         [](json& j) {
             j["nodes"] = json::array({{0, 0, 0}});
         },
         "TRACK: lvl.json: 'nodes' needs at least 4 path nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json j = ValidLevel();
        c.spoil(j);
        std::string error;
        EXPECT_FALSE(scenes::ParseFreeRideLevel(j.dump(), "lvl.json", error));
        // The whole text is compared, so rewording a message in the parser means changing this
        // table too.
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(scenes::ParseFreeRideLevel("not json", "lvl.json", error));
    // Only the file name is required here; the rest of the wording is left free.
    EXPECT_NE(error.find("lvl.json"), std::string::npos);
    // The error string still holds the last refusal at this point, so success is judged by the
    // returned level alone.
    const auto good = scenes::ParseFreeRideLevel(ValidLevel().dump(), "lvl.json", error);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->title, "TEST LOOP");
    EXPECT_TRUE(good->openArea);
    EXPECT_FLOAT_EQ(good->start.yaw, 12.5f);
    EXPECT_FLOAT_EQ(good->start.position.z, -15.0f);
}

}  // namespace
