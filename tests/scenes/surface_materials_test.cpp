// The surface table and its procedural textures, and the track files that name surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "scenes/SurfaceMaterials.h"
#include "scenes/TrackData.h"

using namespace scenes;

namespace {

// Mean absolute difference in red between two neighbouring rows: the last and the first
// (where the texture repeats along the road) or two in the middle.
double RowJump(const engine::Texture& t, bool acrossWrap) {
    double sum = 0.0;
    const int w = t.width, h = t.height;
    const int a = acrossWrap ? h - 1 : h / 2 - 1, b = acrossWrap ? 0 : h / 2;
    for (int x = 0; x < w; ++x)
        sum +=
            std::abs(int(t.pixels[size_t(a * w + x) * 4]) - int(t.pixels[size_t(b * w + x) * 4]));
    return sum / w;
}

double Variance(const engine::Texture& t) {
    double mean = 0.0, sq = 0.0;
    const size_t n = size_t(t.width) * size_t(t.height);
    for (size_t i = 0; i < n; ++i) mean += t.pixels[i * 4];
    mean /= double(n);
    for (size_t i = 0; i < n; ++i) sq += (t.pixels[i * 4] - mean) * (t.pixels[i * 4] - mean);
    return sq / double(n);
}

std::string TrackWithSurfaces(const std::string& surfaces) {
    std::string nodes = "[[0,0,0],[100,0,0],[100,0,100],[0,0,100]]";
    std::string grid = "[";
    for (int i = 0; i < 8; ++i)
        grid += std::string(i ? "," : "") + "{\"position\":[0,0," + std::to_string(i) + "]}";
    grid += "]";
    return "{\"name\":\"T\",\"nodes\":" + nodes + ",\"grid\":" + grid +
           ",\"finish\":{\"position\":[0,0,0]}" +
           (surfaces.empty() ? "" : ",\"surfaces\":" + surfaces) + "}";
}

}  // namespace

TEST(SurfaceTextures, EveryNamedTextureIsSharedTileableAndTextured) {
    for (const SurfaceRecord& r : SurfaceRecords()) {
        SCOPED_TRACE(r.name);
        engine::TextureRef t = SurfaceTexture(r.texture);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->valid());
        EXPECT_TRUE(t->hasPixels());
        EXPECT_EQ(SurfaceTexture(r.texture), t);  // built once
        // Repeating along the road shows no seam: the step from the last row to the first is
        // no bigger than one inside the texture. (Across, u spans the part once: kerb lips.)
        EXPECT_LT(RowJump(*t, true), RowJump(*t, false) + 12.0);
        EXPECT_GT(Variance(*t), 4.0);  // not a flat colour
    }
    EXPECT_EQ(SurfaceTexture("Marble"), nullptr);
    // Clouds are data: sampled as stored.
    EXPECT_FALSE(CloudTexture()->srgb);
    EXPECT_TRUE(SurfaceTexture("Asphalt")->srgb);
}

TEST(SurfaceMaterials, AMaterialTakesItsRecordsTextureAndEachIsItsOwn) {
    engine::MaterialRef a = MakeSurfaceMaterial("Asphalt"), b = MakeSurfaceMaterial("Asphalt");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->mainTexture, SurfaceTexture("Asphalt"));
    EXPECT_EQ(a->name, "Asphalt");
    engine::MaterialRef unknown = MakeSurfaceMaterial("Lava");
    EXPECT_EQ(unknown->mainTexture, nullptr);
    EXPECT_EQ(FindSurface("Lava"), nullptr);
}

TEST(TrackSurfaces, ATrackNamesItsSurfacesOrGetsTheDefaults) {
    std::string error;
    auto plain = ParseTrack(TrackWithSurfaces(""), "t.json", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->surfaces.road, "Asphalt");
    EXPECT_EQ(plain->surfaces.ground, "Grass");

    auto dirt =
        ParseTrack(TrackWithSurfaces(R"({"verge":"Dirt","barrier":"TyreWall"})"), "t.json", error);
    ASSERT_TRUE(dirt) << error;
    EXPECT_EQ(dirt->surfaces.verge, "Dirt");
    EXPECT_EQ(dirt->surfaces.barrier, "TyreWall");
    EXPECT_EQ(dirt->surfaces.road, "Asphalt");

    struct Bad {
        const char* surfaces;
        const char* says;
    };
    for (const Bad& bad :
         {Bad{R"({"road":"Lava"})", "unknown surface 'Lava'"},
          Bad{R"({"roof":"Asphalt"})", "unknown part 'roof'"},
          Bad{R"({"road":3})", "is not a name"}, Bad{R"("Asphalt")", "must be an object"}}) {
        error.clear();
        EXPECT_FALSE(ParseTrack(TrackWithSurfaces(bad.surfaces), "t.json", error));
        EXPECT_NE(error.find(bad.says), std::string::npos) << error;
        EXPECT_NE(error.find("t.json"), std::string::npos) << error;
    }
}
