// The scenery round a track: the track files' lists load, are refused with the field named when
// they are wrong, and place every object on the ground beyond the barriers; the generated set
// repeats for a seed; everything is drawn as a handful of merged meshes.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/render/Material.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/FreeRideLevels.h"
#include "scenes/Terrain.h"
#include "scenes/TrackData.h"
#include "scenes/TrackMeshes.h"
#include "scenes/TrackScenery.h"

using namespace scenes;
using engine::Vec3;
using nlohmann::json;

namespace {

constexpr const char* kTracks[] = {"GamePlay",    "GamePlay2", "GamePlay3",
                                   "HarbourLoop", "CanyonRun", "PineValley"};

TrackData Load(const std::string& name) {
    std::string error;
    auto track = LoadTrack(engine::Paths::AssetPath("tracks/" + name + ".json"), error);
    EXPECT_TRUE(track) << error;
    return track.value_or(TrackData{});
}

// The race tracks and the free-ride levels, which carry lists of their own.
TEST(TrackScenery, ShippedTracksPlaceEveryObjectOnTheGroundBeyondTheBarriers) {
    std::set<SceneryKind> kinds;
    std::vector<TrackData> tracks;
    for (const char* name : kTracks) tracks.push_back(Load(name));
    for (const auto& level : FreeRideLevels()) {
        ASSERT_TRUE(level);
        tracks.push_back(level->track);
    }
    for (const TrackData& track : tracks) {
        SCOPED_TRACE(track.name);
        ASSERT_GT(track.scenery.size(), 100u);
        const CentreLine line = SampleCentreLine(track);
        const TrackProfile profile = TrackProfile::For(track);
        const Embankments land = ShapeEmbankments(line, profile.shoulder());
        size_t leftOut = 99;
        const auto objects = PlaceScenery(line, profile, land, track.scenery, leftOut);
        EXPECT_EQ(leftOut, 0u);
        ASSERT_GT(objects.size(), 100u);
        const float keepOut = profile.barrierOffset() + profile.barrierThickness;
        for (const SceneryObject& o : objects) {
            kinds.insert(o.kind);
            ASSERT_GT(DistanceToLine(line, o.position), keepOut);
            // Standing on the land: never above it, and sunk no deeper than a slope needs.
            const float ground = GroundHeight(line, land, o.position);
            ASSERT_LE(o.position.y, ground);
            ASSERT_GT(o.position.y, ground - 3.0f) << SceneryKindName(o.kind);
        }
    }
    EXPECT_EQ(kinds.size(), 9u) << "every kind stands somewhere";
}

TEST(TrackScenery, BadListsAreRefusedNamingTheField) {
    struct Case {
        const char* field;
        std::function<void(json&)> spoil;
    };
    const Case cases[] = {
        {"'scenery[0].kind' names an unknown kind 'Palm'", [](json& s) { s[0]["kind"] = "Palm"; }},
        {"'scenery[0].kind'", [](json& s) { s[0].erase("kind"); }},
        {"'scenery[1].offset' puts it on the track", [](json& s) { s[1]["offset"] = -3.0; }},
        {"'scenery[1].offset'", [](json& s) { s[1]["offset"] = 1e39; }},
        {"'scenery[2].count'", [](json& s) { s[2]["count"] = 2.5; }},
        {"'scenery[2].count'", [](json& s) { s[2]["count"] = 501; }},
        {"'scenery[2].every'", [](json& s) { s[2]["every"] = 0.0; }},
        {"'scenery[0].scale'", [](json& s) { s[0]["scale"] = 40; }},
        {"'scenery[3]' must be an object", [](json& s) { s[3] = 7; }},
        {"'scenery' places more than",
         [](json& s) {
             for (int k = 0; k < 40; ++k)
                 s.push_back({{"kind", "Fence"}, {"offset", 20}, {"count", 500}});
         }},
    };
    std::string error;
    const std::string text =
        engine::ReadDataFile(engine::Paths::AssetPath("tracks/GamePlay.json"), error).value_or("");
    ASSERT_FALSE(text.empty()) << error;
    for (const Case& c : cases) {
        json track = json::parse(text);
        c.spoil(track["scenery"]);
        EXPECT_FALSE(ParseTrack(track.dump(), "t.json", error)) << c.field;
        EXPECT_NE(error.find("TRACK: t.json: " + std::string(c.field)), std::string::npos)
            << "expected " << c.field << " in: " << error;
    }
    json none = json::parse(text);
    none.erase("scenery");
    auto bare = ParseTrack(none.dump(), "bare.json", error);
    ASSERT_TRUE(bare) << error;
    EXPECT_TRUE(bare->scenery.empty());
}

TEST(TrackScenery, GeneratedSetRepeatsForASeedAndKeepsOffTheTrack) {
    const TrackData track = Load("GamePlay3");
    const CentreLine line = SampleCentreLine(track);
    const TrackProfile profile = TrackProfile::For(track);
    const auto a = GeneratedScenery(line, profile, 7), b = GeneratedScenery(line, profile, 7);
    const auto c = GeneratedScenery(line, profile, 8);
    ASSERT_GT(a.size(), 400u);
    ASSERT_EQ(a.size(), b.size());
    bool same = true, differs = false;
    for (size_t k = 0; k < a.size(); ++k) {
        same = same && a[k].at == b[k].at && a[k].offset == b[k].offset && a[k].kind == b[k].kind;
        differs = differs || k >= c.size() || a[k].at != c[k].at;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    // Every generated entry would pass the loader's bounds.
    for (const TrackScenery& s : a) {
        ASSERT_GE(std::abs(s.offset), 0.5f * track.roadWidth + 2.5f);
        ASSERT_GE(s.every, 0.5f);
        ASSERT_GE(s.count, 1);
    }
    size_t leftOut = 0;
    const Embankments land = ShapeEmbankments(line, profile.shoulder());
    const auto objects = PlaceScenery(line, profile, land, a, leftOut);
    EXPECT_GT(objects.size(), 350u);
    for (const SceneryObject& o : objects)
        ASSERT_GT(DistanceToLine(line, o.position),
                  profile.barrierOffset() + profile.barrierThickness);
}

// Hundreds of objects become a few dozen drawn meshes, each with its materials shared.
TEST(TrackScenery, IsDrawnAsFewMergedMeshes) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("Scenery");
    engine::SceneObject& root = scene.CreateObject("Scenery");
    const TrackData track = Load("PineValley");
    const CentreLine line = SampleCentreLine(track);
    AddTrackScenery(root, line, TrackProfile::For(track), track.scenery, track.name);
    std::vector<engine::Renderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    ASSERT_GT(renderers.size(), 5u);
    EXPECT_LT(renderers.size(), 120u) << "one draw per material and cell, not per object";
    std::set<const engine::Material*> materials;
    size_t triangles = 0;
    for (engine::Renderer* r : renderers) {
        for (const auto& m : r->sharedMaterials()) materials.insert(m.get());
        const auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh.data);
        triangles += filter->mesh.data->triangleCount();
    }
    EXPECT_LE(materials.size(), 3u);
    EXPECT_GT(triangles, 20000u);
}

// The billboard carries the game's name: dark letters across the white middle of the board.
TEST(TrackScenery, BillboardShowsTheName) {
    const engine::TextureRef board = BillboardTexture();
    ASSERT_TRUE(board && board->valid() && board->hasPixels());
    size_t ink = 0, paper = 0;
    for (int y = 50; y < 130; ++y)
        for (int x = 0; x < board->width; ++x) {
            const uint8_t* p = &board->pixels[(size_t(y) * size_t(board->width) + size_t(x)) * 4];
            (p[0] < 80 ? ink : paper) += p[0] < 80 || p[0] > 220;
        }
    EXPECT_GT(ink, 3000u);
    EXPECT_GT(paper, 10000u);
    EXPECT_TRUE(CrowdTexture() && CrowdTexture()->valid());
}

}  // namespace
