// The scenery round a track: the track files' lists load, are refused with the field named when
// they are wrong, and place every object on the ground beyond the barriers; the generated set
// repeats for a seed; everything is drawn as a handful of merged meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Load turns each name into tracks/<name>.json under the asset path, so an entry here needs a
// track file of the same name.
constexpr const char* kTracks[] = {"GamePlay",    "GamePlay2", "GamePlay3",
                                   "HarbourLoop", "CanyonRun", "PineValley"};

// A value-returning helper cannot use ASSERT, so a failed load is recorded with its error and an
// empty TrackData goes back; the caller runs on and must check sizes before it relies on the
// contents.
TrackData Load(const std::string& name) {
    std::string error;
    auto track = LoadTrack(engine::Paths::AssetPath("tracks/" + name + ".json"), error);
    EXPECT_TRUE(track) << error;
    return track.value_or(TrackData{});
}

// The race tracks and the free-ride levels, which carry lists of their own.
TEST(TrackScenery, ShippedTracksPlaceEveryObjectOnTheGroundBeyondTheBarriers) {
    // Gathered across all tracks and levels, so no single list has to use every kind.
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
        // Starts at a value other than zero, so the check below also proves that PlaceScenery
        // writes the count.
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
    // The number is written out: a new SceneryKind needs both a place in some shipped list and a
    // change here.
    EXPECT_EQ(kinds.size(), 9u) << "every kind stands somewhere";
}

TEST(TrackScenery, BadListsAreRefusedNamingTheField) {
    struct Case {
        // The text that must directly follow "TRACK: t.json: " in the error. Cases that stop after
        // the field name leave the rest of the message free to change.
        const char* field;
        std::function<void(json&)> spoil;
    };
    // Each value breaks one rule: 1e39 is a finite double but beyond the range of a float, 2.5 is
    // not a whole count, and 501 is one more than the 500 that the last case relies on being
    // accepted for a single entry.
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
             // Adds 40 x 500 = 20000 objects. Each entry is within its own limit, so only the
             // total can be the reason for refusal.
             for (int k = 0; k < 40; ++k)
                 s.push_back({{"kind", "Fence"}, {"offset", 20}, {"count", 500}});
         }},
    };
    std::string error;
    const std::string text =
        engine::ReadDataFile(engine::Paths::AssetPath("tracks/GamePlay.json"), error).value_or("");
    ASSERT_FALSE(text.empty()) << error;
    for (const Case& c : cases) {
        // Parsed afresh for each case, so one case's damage cannot cause the next one's error.
        json track = json::parse(text);
        c.spoil(track["scenery"]);
        EXPECT_FALSE(ParseTrack(track.dump(), "t.json", error)) << c.field;
        EXPECT_NE(error.find("TRACK: t.json: " + std::string(c.field)), std::string::npos)
            << "expected " << c.field << " in: " << error;
    }
    // Leaving the list out altogether is allowed and gives a track without scenery, unlike a list
    // with a bad entry.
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
    // Two runs with seed 7 must agree entry by entry; the run with seed 8 shows that the seed has
    // an effect at all.
    const auto a = GeneratedScenery(line, profile, 7), b = GeneratedScenery(line, profile, 7);
    const auto c = GeneratedScenery(line, profile, 8);
    ASSERT_GT(a.size(), 400u);
    ASSERT_EQ(a.size(), b.size());
    bool same = true, differs = false;
    for (size_t k = 0; k < a.size(); ++k) {
        same = same && a[k].at == b[k].at && a[k].offset == b[k].offset && a[k].kind == b[k].kind;
        // The run with the other seed may be shorter, so the size test comes first: it keeps the
        // index in range and counts the missing entry as a difference.
        differs = differs || k >= c.size() || a[k].at != c[k].at;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    // Every generated entry would pass the loader's bounds.
    for (const TrackScenery& s : a) {
        // The offset is signed, so its size is what counts: on a road 10 wide, an entry at 7.5 or
        // -7.5 is the closest allowed.
        ASSERT_GE(std::abs(s.offset), 0.5f * track.roadWidth + 2.5f);
        ASSERT_GE(s.every, 0.5f);
        ASSERT_GE(s.count, 1);
    }
    size_t leftOut = 0;
    const Embankments land = ShapeEmbankments(line, profile.shoulder());
    const auto objects = PlaceScenery(line, profile, land, a, leftOut);
    // Lower than the 400 entries asked for above, because placing may leave some out; only the
    // shipped lists must lose none.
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
    // Collected by address, so two equal but separate materials count as two. The limit below
    // therefore fails when cells make their own copies instead of sharing.
    std::set<const engine::Material*> materials;
    size_t triangles = 0;
    for (engine::Renderer* r : renderers) {
        for (const auto& m : r->sharedMaterials()) materials.insert(m.get());
        const auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh.data);
        triangles += filter->mesh.data->triangleCount();
    }
    EXPECT_LE(materials.size(), 3u);
    // A lower bound as well, so that few meshes cannot be reached by dropping the scenery.
    EXPECT_GT(triangles, 20000u);
}

// A mesh seen from far off along `look` (orthographic, only the faces turned to the viewer):
// which cells of a grid over `centre` +- `half` it covers, and the mean colour it shows there
// under a sun from above and one side.
struct Outline {
    // Row by row from y = 0: the cell at (x, y) is at y * 128 + x. Two outlines can be compared
    // cell by cell only if they were made with the same centre, half and look.
    std::vector<bool> covered;
    Vec3 colour{0.0f};
    size_t area = 0;
};

// A small software rasteriser: it projects each triangle onto the plane across the view, fills the
// cells whose centres it covers, and keeps the nearest surface in each, so hidden parts add
// nothing to the colour.
Outline Silhouette(const engine::MeshData& mesh, Vec3 look, Vec3 centre, float half) {
    constexpr int kGrid = 128;
    const Vec3 f = glm::normalize(look);
    // The view must not be straight up or down: the cross product with the up axis would be zero
    // and could not be normalised. The pitches used below, -20 to 40 degrees, stay clear of that.
    const Vec3 r = glm::normalize(glm::cross(Vec3(0, 1, 0), f)), u = glm::cross(f, r);
    const Vec3 sun = glm::normalize(Vec3(0.4f, 0.8f, 0.3f));
    Outline out;
    out.covered.assign(size_t(kGrid) * kGrid, false);
    std::vector<float> depth(size_t(kGrid) * kGrid, 1e30f);
    std::vector<Vec3> shade(size_t(kGrid) * kGrid, Vec3(0.0f));
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const engine::MeshVertex* v[3] = {&mesh.vertices[mesh.indices[t]],
                                          &mesh.vertices[mesh.indices[t + 1]],
                                          &mesh.vertices[mesh.indices[t + 2]]};
        // Facing is decided by the winding order, not by the stored vertex normals, which serve
        // only for the light below.
        const Vec3 n = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
        if (glm::dot(n, f) >= 0.0f) continue;  // turned away
        engine::Vec2 p[3];
        float z[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 d = v[k]->position - centre;
            // Maps -half to 0, the centre to 64 and +half to 128. Whatever lies outside is cut
            // off, so the caller has to choose half large enough.
            p[k] =
                (engine::Vec2(glm::dot(d, r), glm::dot(d, u)) / half * 0.5f + 0.5f) * float(kGrid);
            z[k] = glm::dot(d, f);
        }
        const Vec3 normal = glm::normalize(v[0]->normal + v[1]->normal + v[2]->normal);
        // One flat colour per triangle: the mean vertex colour times a light between 0.35, facing
        // away from the sun, and 1.0, facing it.
        const Vec3 colour = Vec3(v[0]->color + v[1]->color + v[2]->color) / 3.0f *
                            (0.35f + 0.65f * std::max(0.0f, glm::dot(normal, sun)));
        // Twice the signed area. Dividing by it makes the weights positive inside the triangle for
        // either sign, and triangles seen edge-on are skipped before that division.
        const float area =
            (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::abs(area) < 1e-9f) continue;
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) {
                const engine::Vec2 q(float(x) + 0.5f, float(y) + 0.5f);
                float w[3];
                for (int k = 0; k < 3; ++k) {
                    const engine::Vec2 a = p[(k + 1) % 3], b = p[(k + 2) % 3];
                    // The weight of corner k comes from the edge opposite it, and the three add up
                    // to 1. Zero counts as inside, so cells on an edge shared by two triangles
                    // leave no gap.
                    w[k] = ((b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y)) / area;
                }
                if (w[0] < 0.0f || w[1] < 0.0f || w[2] < 0.0f) continue;
                const size_t i = size_t(y) * kGrid + size_t(x);
                // Plain interpolation is exact here because the view has no perspective.
                const float d = w[0] * z[0] + w[1] * z[1] + w[2] * z[2];
                if (d >= depth[i]) continue;
                depth[i] = d;
                shade[i] = colour;
                out.covered[i] = true;
            }
    }
    for (size_t i = 0; i < out.covered.size(); ++i)
        if (out.covered[i]) {
            ++out.area;
            out.colour += shade[i];
        }
    if (out.area) out.colour /= float(out.area);
    return out;
}

// Far away trees and rocks are drawn with plainer templates: a fraction of the triangles, yet
// from every side and from above or below the same outline and the same colour, or the forest
// would change as the view moves on (cells switch whole) or show holes.
TEST(TrackScenery, FarTemplatesKeepTheOutlineAndColourWithAFractionOfTheTriangles) {
    struct Case {
        SceneryKind kind;
        size_t percent;  // of the full template's triangles, at most
    };
    for (const Case& entry : {Case{SceneryKind::Pine, 50}, Case{SceneryKind::Oak, 50},
                              Case{SceneryKind::Birch, 50}, Case{SceneryKind::Rock, 65}}) {
        const SceneryKind kind = entry.kind;
        SCOPED_TRACE(SceneryKindName(kind));
        const engine::MeshDataRef near = SceneryMesh(kind), far = SceneryFarMesh(kind);
        ASSERT_TRUE(near && far && far->valid());
        // Multiplied out to stay in whole numbers: at 50 percent, a full template of 1000
        // triangles allows a far one of at most 500.
        EXPECT_LE(far->triangleCount() * 100, near->triangleCount() * entry.percent)
            << far->triangleCount() << " against " << near->triangleCount();
        // Both templates are framed by the near one's bounds, so a far template that is shifted or
        // of another size shows up as a difference instead of being centred away.
        const Vec3 centre = 0.5f * (near->boundsMin + near->boundsMax);
        // Half the diagonal already holds the near mesh from any direction; 0.6 leaves a fifth
        // more for a far mesh that sticks out.
        const float half = 0.6f * glm::length(near->boundsMax - near->boundsMin);
        for (float pitch : {-20.0f, 0.0f, 20.0f, 40.0f}) {
            SCOPED_TRACE("pitch " + std::to_string(int(pitch)));
            double ratios = 0.0, worstRatio = 1.0, worstOverlap = 1.0;
            Vec3 nearColour(0.0f), farColour(0.0f);
            int views = 0;
            // Steps of 15 degrees give 24 views round the object for each pitch.
            for (float yaw = 0.0f; yaw < 360.0f; yaw += 15.0f, ++views) {
                const float a = glm::radians(yaw), e = glm::radians(pitch);
                // A positive pitch looks down on the object, a negative one up at it from below.
                const Vec3 look(std::cos(e) * std::sin(a), -std::sin(e), std::cos(e) * std::cos(a));
                const Outline n = Silhouette(*near, look, centre, half);
                const Outline f = Silhouette(*far, look, centre, half);
                // Keeps the ratios meaningful and the divisions below away from zero.
                ASSERT_GT(n.area, 500u);
                size_t both = 0, either = 0;
                for (size_t i = 0; i < n.covered.size(); ++i) {
                    both += n.covered[i] && f.covered[i];
                    either += n.covered[i] || f.covered[i];
                }
                const double ratio = double(f.area) / double(n.area);
                ratios += ratio;
                // Keeps the ratio furthest from 1 in either direction: 0.93 replaces 1.05.
                if (std::abs(ratio - 1.0) > std::abs(worstRatio - 1.0)) worstRatio = ratio;
                // Shared cells over cells covered by either. Two outlines of 1000 cells sharing
                // 900 give 900 / 1100, about 0.82, which just passes; equal areas alone would not
                // reveal such a shift.
                worstOverlap = std::min(worstOverlap, double(both) / double(either));
                nearColour += n.colour;
                farColour += f.colour;
            }
            nearColour /= float(views);
            farColour /= float(views);
            // The average over all sides is held tighter than a single view, so one side may be
            // off by up to 12 percent only if others make up for it.
            EXPECT_NEAR(ratios / views, 1.0, 0.05) << "mean area";
            EXPECT_NEAR(worstRatio, 1.0, 0.12) << "area from one side";
            EXPECT_GT(worstOverlap, 0.8) << "outline overlap";
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(farColour[c], nearColour[c], 0.01) << "colour";
        }
    }
}

// The billboard carries the game's name: dark letters across the white middle of the board.
TEST(TrackScenery, BillboardShowsTheName) {
    const engine::TextureRef board = BillboardTexture();
    ASSERT_TRUE(board && board->valid() && board->hasPixels());
    size_t ink = 0, paper = 0;
    for (int y = 50; y < 130; ++y)
        for (int x = 0; x < board->width; ++x) {
            // Four bytes a pixel, of which only the first channel is judged. Values from 80 to
            // 220, such as the soft edges of letters, add zero and count as neither ink nor paper.
            const uint8_t* p = &board->pixels[(size_t(y) * size_t(board->width) + size_t(x)) * 4];
            (p[0] < 80 ? ink : paper) += p[0] < 80 || p[0] > 220;
        }
    EXPECT_GT(ink, 3000u);
    EXPECT_GT(paper, 10000u);
    EXPECT_TRUE(CrowdTexture() && CrowdTexture()->valid());
}

}  // namespace
