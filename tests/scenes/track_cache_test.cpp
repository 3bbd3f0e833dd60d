// Checked tracks kept in the data folder: a track read from its cache file is the one read from
// its JSON, field for field and bit for bit; a damaged cache file is said so once, not used,
// and written anew; a headless run's embankments are the drawn ones' solid to the bit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/physics/Collider.h"
#include "platform/runtime/CacheFile.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "scenes/TrackCache.h"
#include "scenes/TrackData.h"
#include "scenes/TrackEmbankments.h"

namespace {

namespace fs = std::filesystem;
using scenes::TrackData;

constexpr const char* kTracks[] = {"GamePlay",    "GamePlay2", "GamePlay3",
                                   "HarbourLoop", "CanyonRun", "PineValley"};

std::string TrackPath(const char* name) {
    return engine::Paths::AssetPath(std::string("tracks/") + name + ".json");
}

std::string Text(const std::string& path) {
    std::string error;
    return engine::ReadDataFile(path, error).value_or("");
}

std::optional<TrackData> Parsed(const char* name) {
    std::string error;
    auto track = scenes::ParseTrack(Text(TrackPath(name)), TrackPath(name), error);
    EXPECT_TRUE(track) << error;
    return track;
}

class TrackCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir_);
        scenes::SetTrackCacheFolder(dir_.string());
    }
    void TearDown() override {
        scenes::SetTrackCacheFolder("");
        fs::remove_all(dir_);
    }
    std::optional<TrackData> Load(const char* name) {
        std::string error;
        auto track = scenes::LoadTrack(TrackPath(name), error);
        EXPECT_TRUE(track) << error;
        return track;
    }
    fs::path dir_ = fs::temp_directory_path() / ("rr-track-cache-" + std::to_string(::getpid()));
};

// Every field goes through the encoding (so equal encodings are equal records), and every
// shipped track comes back from its cache file as it was parsed.
TEST_F(TrackCacheTest, ATrackFromItsCacheFileIsTheParsedOneBitForBit) {
    for (const char* name : kTracks) {
        SCOPED_TRACE(name);
        const std::optional<TrackData> parsed = Parsed(name);
        ASSERT_TRUE(parsed);
        const std::string bytes = scenes::EncodeTrack(*parsed);
        const std::optional<TrackData> decoded = scenes::DecodeTrack(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(scenes::EncodeTrack(*decoded), bytes);
        ASSERT_EQ(decoded->nodes.size(), parsed->nodes.size());
        EXPECT_EQ(std::memcmp(decoded->nodes.data(), parsed->nodes.data(),
                              parsed->nodes.size() * sizeof(engine::Vec3)),
                  0);
        EXPECT_EQ(decoded->scenery.size(), parsed->scenery.size());
        EXPECT_EQ(decoded->surfaces.ground, parsed->surfaces.ground);
        EXPECT_EQ(decoded->drift.has_value(), parsed->drift.has_value());

        engine::LogCapture log;
        ASSERT_TRUE(Load(name));  // no cache file yet: read from the JSON, then kept
        ASSERT_TRUE(fs::exists(scenes::TrackCachePath(TrackPath(name))));
        const std::optional<TrackData> cached = Load(name);
        ASSERT_TRUE(cached);
        EXPECT_EQ(scenes::EncodeTrack(*cached), bytes);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// The record really comes from the cache file while it is whole and written for the track's
// bytes, and not once the track file is another.
TEST_F(TrackCacheTest, TheCacheFileIsReadOnlyForTheTrackBytesItWasWrittenFor) {
    std::optional<TrackData> track = Parsed("GamePlay3");
    ASSERT_TRUE(track);
    const std::string path = TrackPath("GamePlay3");
    track->name = "Marked";
    ASSERT_TRUE(engine::WriteCacheFile(scenes::TrackCachePath(path), Text(path),
                                       scenes::EncodeTrack(*track)));
    EXPECT_EQ(Load("GamePlay3")->name, "Marked");
    ASSERT_TRUE(engine::WriteCacheFile(scenes::TrackCachePath(path), Text(path) + " ",
                                       scenes::EncodeTrack(*track)));
    EXPECT_EQ(Load("GamePlay3")->name, "GamePlay3");  // stale: read from the JSON, kept anew
    EXPECT_EQ(Load("GamePlay3")->name, "GamePlay3");
}

TEST_F(TrackCacheTest, ADamagedCacheFileIsSaidSoOnceAndBuiltAgain) {
    const std::string path = TrackPath("GamePlay");
    const std::string cache = scenes::TrackCachePath(path);
    const std::string want = scenes::EncodeTrack(*Parsed("GamePlay"));
    ASSERT_TRUE(Load("GamePlay"));
    const std::string good = Text(cache);
    ASSERT_FALSE(good.empty());
    const struct {
        const char* what;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "bytes follow its header"},
        {"a byte changed",
         [&] {
             std::string b = good;
             b[b.size() / 2] ^= 0x20;
             return b;
         }(),
         "checksum"},
        {"another file",
         "not a cache file at all, but long enough to hold a header of eighty "
         "bytes and more",
         "not a cache file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(cache, std::ios::binary | std::ios::trunc) << c.bytes;
        engine::LogCapture log;
        const std::optional<TrackData> track = Load("GamePlay");
        ASSERT_TRUE(track);
        EXPECT_EQ(scenes::EncodeTrack(*track), want);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("CACHE: " + cache + " is damaged"), std::string::npos);
        EXPECT_NE(log.Lines()[0].text.find(c.said), std::string::npos) << log.Lines()[0].text;
        EXPECT_EQ(Text(cache), good);  // written anew
    }
    // Whole and checksummed, but not a track (a build writing another record, say).
    ASSERT_TRUE(engine::WriteCacheFile(cache, Text(path), want.substr(0, want.size() - 4)));
    engine::LogCapture log;
    ASSERT_TRUE(Load("GamePlay"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("it does not hold a track"), std::string::npos);
    EXPECT_EQ(Text(cache), good);
}

// A record cut short anywhere, or with bytes after it, does not decode.
TEST(TrackEncodingTest, OnlyAWholeRecordDecodes) {
    const std::optional<TrackData> track = Parsed("PineValley");  // scenery, drift, surfaces
    ASSERT_TRUE(track);
    const std::string bytes = scenes::EncodeTrack(*track);
    for (size_t n = 0; n < bytes.size(); n += 1 + n / 64)
        ASSERT_FALSE(scenes::DecodeTrack(bytes.substr(0, n))) << n;
    EXPECT_FALSE(scenes::DecodeTrack(bytes + std::string(1, '\0')));
    EXPECT_TRUE(scenes::DecodeTrack(bytes));
    // A bound broken inside: fewer than four nodes.
    std::string few = bytes;
    const int32_t three = 3;
    const size_t nodesAt = 4 + track->name.size() + 16;  // the name, four floats
    std::memcpy(&few[nodesAt], &three, 4);
    EXPECT_FALSE(scenes::DecodeTrack(few));
}

// Without drawing, the embankments get only their solid: the same vertices and triangles.
TEST(HeadlessEmbankments, TheSolidIsTheDrawnBanksSolid) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("Tracks");
    for (const char* name : kTracks) {
        SCOPED_TRACE(name);
        const std::optional<TrackData> track = Parsed(name);
        ASSERT_TRUE(track);
        engine::SceneObject& drawn = scene.CreateObject(std::string("Drawn") + name);
        scenes::BuildEmbankments(drawn, *track);
        scenes::SetDrawnBanksWanted(false);
        engine::SceneObject& bare = scene.CreateObject(std::string("Bare") + name);
        scenes::BuildEmbankments(bare, *track);
        scenes::SetDrawnBanksWanted(true);
        const auto* a = drawn.Find("Embankments")->GetComponent<engine::MeshCollider>();
        const auto* b = bare.Find("Embankments")->GetComponent<engine::MeshCollider>();
        ASSERT_TRUE(a && b);
        ASSERT_GT(a->triangleCount(), 1000u);
        ASSERT_EQ(a->vertices().size(), b->vertices().size());
        EXPECT_EQ(std::memcmp(a->vertices().data(), b->vertices().data(),
                              a->vertices().size() * sizeof(engine::Vec3)),
                  0);
        EXPECT_EQ(a->indices(), b->indices());
        EXPECT_GT(drawn.Find("Embankments")->children().size(), 0u);  // the drawn pieces
        EXPECT_EQ(bare.Find("Embankments")->children().size(), 0u);
    }
}

// A headless run's embankment ground read back from the cache is the one shaped from the track,
// to the bit; a damaged or foreign ground file is said so once and shaped again.
TEST_F(TrackCacheTest, TheKeptGroundIsTheShapedOneAndADamagedOneIsShapedAgain) {
    for (const char* name : kTracks) {
        SCOPED_TRACE(name);
        const std::optional<TrackData> track = Parsed(name);
        ASSERT_TRUE(track);
        const std::optional<scenes::EmbankmentGround> shaped =
            scenes::ShapeEmbankmentGround(*track);
        ASSERT_TRUE(shaped);
        const std::string want = scenes::EncodeGround(*shaped);
        engine::LogCapture log;
        ASSERT_TRUE(scenes::KeptEmbankmentGround(*track));  // shaped and kept
        const std::string path = scenes::GroundCachePath(*track);
        ASSERT_TRUE(fs::exists(path));
        const std::optional<scenes::EmbankmentGround> kept = scenes::KeptEmbankmentGround(*track);
        ASSERT_TRUE(kept);
        EXPECT_EQ(scenes::EncodeGround(*kept), want);
        ASSERT_EQ(kept->banks.vertices.size(), shaped->banks.vertices.size());
        EXPECT_EQ(std::memcmp(kept->banks.vertices.data(), shaped->banks.vertices.data(),
                              shaped->banks.vertices.size() * sizeof(engine::Vec3)),
                  0);
        EXPECT_EQ(kept->banks.indices, shaped->banks.indices);
        EXPECT_TRUE(log.Lines().empty());
    }
    const std::optional<TrackData> track = Parsed("GamePlay2");
    const std::string path = scenes::GroundCachePath(*track);
    const std::string good = Text(path);
    const std::string want = scenes::EncodeGround(*scenes::ShapeEmbankmentGround(*track));
    std::string flipped = good;
    flipped[good.size() - 1000] ^= 0x08;
    for (const std::string& bad : {good.substr(0, 100), flipped}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
        engine::LogCapture log;
        const std::optional<scenes::EmbankmentGround> ground = scenes::KeptEmbankmentGround(*track);
        ASSERT_TRUE(ground);
        EXPECT_EQ(scenes::EncodeGround(*ground), want);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("CACHE: " + path + " is damaged"), std::string::npos);
        EXPECT_EQ(Text(path), good);
    }
    // Checksummed but naming a vertex the banks lack.
    std::string broken = want;
    const uint32_t far = 1u << 30;
    std::memcpy(&broken[broken.size() - sizeof(engine::Vec3) * 4 - 4], &far, 4);  // the last index
    EXPECT_FALSE(scenes::DecodeGround(broken));
    ASSERT_TRUE(engine::WriteCacheFile(path, scenes::EncodeTrack(*track), broken));
    engine::LogCapture log;
    ASSERT_TRUE(scenes::KeptEmbankmentGround(*track));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("it does not hold a track's ground"), std::string::npos);
    EXPECT_EQ(Text(path), good);
}

// The race scene's ground, built headless from the cache, is the one built without it.
TEST_F(TrackCacheTest, AHeadlessSceneBuildsTheSameGroundFromTheCache) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateEmptyScene("Tracks");
    const std::optional<TrackData> track = Parsed("GamePlay3");
    ASSERT_TRUE(track);
    scenes::SetDrawnBanksWanted(false);
    scenes::SetTrackCacheFolder("");
    engine::SceneObject& without = scene.CreateObject("Without");
    scenes::BuildEmbankments(without, *track);
    scenes::SetTrackCacheFolder(dir_.string());
    engine::SceneObject& first = scene.CreateObject("First");
    scenes::BuildEmbankments(first, *track);
    engine::SceneObject& kept = scene.CreateObject("Kept");
    scenes::BuildEmbankments(kept, *track);
    scenes::SetDrawnBanksWanted(true);
    ASSERT_TRUE(fs::exists(scenes::GroundCachePath(*track)));
    for (const char* part : {"Embankments", "Ground"}) {
        const auto* a = without.Find(part)->GetComponent<engine::MeshCollider>();
        for (const engine::SceneObject* other : {&first, &kept}) {
            const auto* b = other->Find(part)->GetComponent<engine::MeshCollider>();
            ASSERT_TRUE(a && b) << part;
            ASSERT_EQ(a->vertices().size(), b->vertices().size()) << part;
            EXPECT_EQ(std::memcmp(a->vertices().data(), b->vertices().data(),
                                  a->vertices().size() * sizeof(engine::Vec3)),
                      0)
                << part;
            EXPECT_EQ(a->indices(), b->indices()) << part;
        }
    }
}

}  // namespace
