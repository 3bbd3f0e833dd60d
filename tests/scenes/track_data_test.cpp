// Track files that would crash, hang or break a race are refused with one error naming the file
// and the field; the shipped tracks all load.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Paths.h"
#include "scenes/TrackData.h"

namespace {

using nlohmann::json;

// The shipped GamePlay track laid flat (every node [x, 0, z], no banks), for the cases to add
// heights and banks of their own.
json ShippedTrack() {
    std::string error;
    auto text = engine::ReadDataFile(engine::Paths::AssetPath("tracks/GamePlay.json"), error);
    EXPECT_TRUE(text) << error;
    // If the file cannot be read, the failure above is recorded and parsing goes on with an empty
    // object, whose missing nodes become null and give the loop nothing to do.
    json track = json::parse(text.value_or("{}"));
    // Rebuilding each node with three elements drops its bank too, so a value a test pushes onto a
    // node lands at index 3, where the bank belongs.
    for (json& node : track["nodes"]) node = {node[0], 0.0, node[2]};
    return track;
}

TEST(TrackDataTest, ShippedTracksLoad) {
    // Gathered over all six tracks: no single one has to be banked or raised, but the set must
    // contain both, or loading banks and heights would go untried on real files.
    bool banked = false, raised = false;
    for (const char* name :
         {"GamePlay", "GamePlay2", "GamePlay3", "HarbourLoop", "CanyonRun", "PineValley"}) {
        std::string error;
        auto track = scenes::LoadTrack(
            engine::Paths::AssetPath(std::string("tracks/") + name + ".json"), error);
        ASSERT_TRUE(track) << error;
        EXPECT_TRUE(track->banks.empty() || track->banks.size() == track->nodes.size()) << name;
        banked = banked || !track->banks.empty();
        for (const auto& n : track->nodes) raised = raised || n.y > 2.0f;
    }
    EXPECT_TRUE(banked);
    EXPECT_TRUE(raised);
}

// A node is [x, height, z] or [x, height, z, bank]; a level file keeps no banks, a banked one
// keeps one per node.
TEST(TrackDataTest, NodesCarryHeightsAndOptionalBanks) {
    json track = ShippedTrack();
    std::string error;
    auto flat = scenes::ParseTrack(track.dump(), "flat.json", error);
    ASSERT_TRUE(flat) << error;
    EXPECT_TRUE(flat->banks.empty());
    // The flattened node has three elements, so this appends 6.5 as its bank. Node 5 is then the
    // only one with a bank in the file, and its neighbour 4 must read back as 0.
    track["nodes"][5].push_back(6.5);
    track["nodes"][5][1] = 1.0;
    auto banked = scenes::ParseTrack(track.dump(), "banked.json", error);
    ASSERT_TRUE(banked) << error;
    ASSERT_EQ(banked->banks.size(), banked->nodes.size());
    EXPECT_FLOAT_EQ(banked->banks[5], 6.5f);
    EXPECT_FLOAT_EQ(banked->banks[4], 0.0f);
    EXPECT_FLOAT_EQ(banked->nodes[5].y, 1.0f);
}

TEST(TrackDataTest, BadGeometryIsRefusedNamingTheField) {
    struct Case {
        const char* field;  // expected in the error
        std::function<void(json&)> spoil;
    };
    // 1e39 is finite as a double, so it survives dump() as an ordinary number, but it is past the
    // largest float, about 3.4e38. Values such as 0.1 or 1e6 fit a float and must be refused for
    // their size instead.
    const Case cases[] = {
        {"'roadWidth'", [](json& t) { t["roadWidth"] = 1e39; }},
        {"'roadWidth'", [](json& t) { t["roadWidth"] = 0.1; }},
        {"'finish.yaw'", [](json& t) { t["finish"]["yaw"] = 1e39; }},
        {"'grid[2].yaw'", [](json& t) { t["grid"][2]["yaw"] = -1e39; }},
        {"'grid[0].position'", [](json& t) { t["grid"][0]["position"][1] = 1e39; }},
        {"'nodes[1]'", [](json& t) { t["nodes"][1] = t["nodes"][0]; }},
        {"'nodes'",
         [](json& t) {
             // Each node here is well formed, so the error has to name the list: the closing quote
             // in 'nodes' keeps an indexed 'nodes[1]' from matching.
             t["nodes"] = json::array({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
         }},
        {"'nodes[3]'",
         [](json& t) {
             t["nodes"][3] = {1, "x", 2};
         }},
        {"'nodes[2]' has a bank", [](json& t) { t["nodes"][2].push_back(45); }},
        {"'nodes[2]' has a bank", [](json& t) { t["nodes"][2].push_back("steep"); }},
        {"'nodes[2]' must be [x, height, z]",
         [](json& t) {
             t["nodes"][2] = {1, 2};
         }},
        {"'nodes[7]' climbs or falls", [](json& t) { t["nodes"][7][1] = 6.0; }},
        {"'finish.size'",
         [](json& t) {
             t["finish"]["size"] = {1e6, 4, 2};
         }},
        {"'checkpoints[1].timeToAdd'", [](json& t) { t["checkpoints"][1]["timeToAdd"] = 1e30; }},
        {"'brakeZones[0].targetSpeed'", [](json& t) { t["brakeZones"][0]["targetSpeed"] = -1; }},
        {"'nitrousPickups[0]' has no position",
         [](json& t) { t["nitrousPickups"][0] = json::object(); }},
        {"'cameraDistance'", [](json& t) { t["cameraDistance"] = "far"; }},
        {"'name'", [](json& t) { t["name"] = 5; }},
        {"'nitrousPickups'",
         [](json& t) {
             // Each added entry has a position; it is the length of the list that must be refused,
             // again without an index.
             for (int k = 0; k < 30000; ++k)
                 t["nitrousPickups"].push_back({{"position", {0, 0, 0}}});
         }},
        {"'grid'", [](json& t) { t["grid"] = json::array(); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one case's damage cannot cause the next one's error.
        json track = ShippedTrack();
        c.spoil(track);
        std::string error;
        EXPECT_FALSE(scenes::ParseTrack(track.dump(), "t.json", error)) << c.field;
        // The field must come straight after the file name, so an error that mentions it only
        // later in the text does not pass.
        EXPECT_NE(error.find("TRACK: t.json: " + std::string(c.field)), std::string::npos)
            << "expected " << c.field << " in: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(TrackDataTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    json track = ShippedTrack();
    const std::string marker = "\"NESTED\"";
    // dump() recurses once per level, so the nesting is never built as a json value: a marker
    // string is dumped and then replaced in the text.
    track["nitrousPickups"][0]["position"] = "NESTED";
    std::string text = track.dump();
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The marker includes its quotes, so bare brackets take the string's place. They balance,
    // which leaves depth as the only thing wrong with the text.
    text.replace(at, marker.size(), std::string(400000, '[') + std::string(400000, ']'));
    std::string error;
    EXPECT_FALSE(scenes::ParseTrack(text, "deep.json", error));
    EXPECT_NE(error.find("deep.json"), std::string::npos) << error;
}

}  // namespace
