// The sun's shadow map, the quality levels and the sky dome, drawn for real (Mesa's software
// renderer under Xvfb) and read back.
#include <gtest/gtest.h>

#include <set>

#include "SceneGlFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;
using rendertest::At;
using rendertest::Offscreen;
using rendertest::Rgb;

namespace {

constexpr int kW = 160, kH = 120;

int Brightness(Rgb c) { return c.r + c.g + c.b; }

// A grey floor seen from above at an angle, a box floating over its middle, the sun high behind
// it: the box's shadow falls on the floor between the box and the camera.
class ShadowTest : public rendertest::SceneGlFixture {
protected:
    void SetUp() override {
        SceneGlFixture::SetUp();
        if (IsSkipped()) return;
        scene = &engine.CreateEmptyScene("T");
        SceneObject& cam = scene->CreateObject("Camera");
        cam.transform().setPosition(Vec3(0, 12, -12));
        cam.transform().setEulerAngles(Vec3(45, 0, 0));
        camera = &cam.AddComponent<Camera>();
        SceneObject& sunObj = scene->CreateObject("Sun");
        sunObj.transform().setEulerAngles(Vec3(60, 180, 0));  // down and towards the camera
        sun = &sunObj.AddComponent<Light>();
        floor = &Shape("Floor", MeshKind::Plane, Vec3(0), Vec3(3.0f), Vec4(0.7f, 0.7f, 0.7f, 1));
        floor->GetComponent<Renderer>()->castShadows = false;
        box = &Shape("Box", MeshKind::Cube, Vec3(0, 2, 0), Vec3(3.0f), Vec4(0.8f, 0.2f, 0.2f, 1));
    }
    SceneObject& Shape(const std::string& name, MeshKind kind, Vec3 at, Vec3 scale, Vec4 colour) {
        SceneObject& obj = scene->CreateObject(name);
        obj.transform().setPosition(at);
        obj.transform().setLocalScale(scale);
        obj.AddComponent<MeshFilter>().mesh.kind = kind;
        auto m = std::make_shared<Material>(name);
        m->color = colour;
        obj.AddComponent<Renderer>().setSharedMaterial(m);
        return obj;
    }
    PixelImage Draw(const std::string& keepAs = "") {
        target.Bind();
        renderer.Draw(engine, kW, kH);
        PixelImage img = target.Read();
        if (!keepAs.empty()) Keep(img, keepAs);
        return img;
    }
    // The floor in the box's shadow, in front of the box, against open floor.
    Rgb UnderBox(const PixelImage& img) const {
        const Vec3 p = camera->WorldToScreenPoint(Vec3(0, 0, -2.6f), Vec2(kW, kH));
        return At(img, int(p.x), kH - 1 - int(p.y));
    }
    Rgb OpenFloor(const PixelImage& img) const {
        const Vec3 p = camera->WorldToScreenPoint(Vec3(-9, 0, 4), Vec2(kW, kH));
        return At(img, int(p.x), kH - 1 - int(p.y));
    }

    Engine engine;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    SceneObject* floor = nullptr;
    SceneObject* box = nullptr;
    Offscreen target{kW, kH};
};

TEST_F(ShadowTest, ACasterDarkensTheFloorUnderItAndOnlyThere) {
    PixelImage img = Draw("shadow-high");
    const int under = Brightness(UnderBox(img)), open = Brightness(OpenFloor(img));
    EXPECT_LT(under, open * 2 / 3) << "under " << under << ", open " << open;
    EXPECT_GT(renderer.stats().shadowDrawCalls, 0);

    // A renderer that casts no shadow leaves the floor lit.
    box->GetComponent<Renderer>()->castShadows = false;
    PixelImage none = Draw();
    EXPECT_NEAR(Brightness(UnderBox(none)), Brightness(OpenFloor(none)), 12);
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 0);
}

TEST_F(ShadowTest, TheLowQualityLevelDrawsNoShadowMapAndMediumStillDoes) {
    renderer.SetSettings(RenderSettings::For(RenderQuality::Low));
    PixelImage low = Draw("shadow-low");
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 0);
    EXPECT_NEAR(Brightness(UnderBox(low)), Brightness(OpenFloor(low)), 12);

    renderer.SetSettings(RenderSettings::For(RenderQuality::Medium));
    PixelImage medium = Draw("shadow-medium");
    EXPECT_LT(Brightness(UnderBox(medium)), Brightness(OpenFloor(medium)) * 2 / 3);
}

TEST_F(ShadowTest, MultisamplingSoftensEdgesAndResolvesIntoTheCallersTarget) {
    box->transform().setEulerAngles(Vec3(0, 30, 0));  // slanted edges
    // Edge pixels come out in in-between shades: more distinct colours in the picture.
    auto shades = [](const PixelImage& img) {
        std::set<int> seen;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb c = At(img, x, y);
                seen.insert((c.r << 16) | (c.g << 8) | c.b);
            }
        return seen.size();
    };
    // Without shadows the faces are flat colours, so only the edges add shades.
    renderer.SetSettings(RenderSettings::For(RenderQuality::Low, 0));
    PixelImage sharp = Draw("msaa-0");
    EXPECT_EQ(renderer.stats().msaaSamples, 0);
    renderer.SetSettings(RenderSettings::For(RenderQuality::Low, 4));
    PixelImage smooth = Draw("msaa-4");
    EXPECT_EQ(renderer.stats().msaaSamples, 4);  // the software renderer offers 4
    EXPECT_GT(shades(smooth), 3 * shades(sharp));
    // Still the same picture: the box in the middle, the floor round it.
    EXPECT_TRUE(rendertest::Near(At(smooth, kW / 2, kH / 2), At(sharp, kW / 2, kH / 2), 8));
}

TEST_F(ShadowTest, AViewOverThePixelCapIsDrawnSmallerAndScaledUpIntoTheCallersTarget) {
    RenderSettings settings = RenderSettings::For(RenderQuality::Medium, 4);
    renderer.SetSettings(settings);
    PixelImage full = Draw();
    EXPECT_EQ(renderer.stats().viewWidth, kW);
    settings.maxViewPixels = kW * kH / 4;
    renderer.SetSettings(settings);
    PixelImage scaled = Draw("scaled-view");
    EXPECT_EQ(renderer.stats().viewWidth, kW / 2);
    EXPECT_EQ(renderer.stats().viewHeight, kH / 2);
    EXPECT_EQ(renderer.stats().msaaSamples, 0);  // a scaled copy cannot resolve samples
    // The same picture over the whole target: the lit box in the middle, the shadowed and the
    // open floor where they were.
    EXPECT_TRUE(rendertest::Near(At(scaled, kW / 2, kH / 2), At(full, kW / 2, kH / 2), 12));
    EXPECT_NEAR(Brightness(UnderBox(scaled)), Brightness(UnderBox(full)), 12);
    EXPECT_NEAR(Brightness(OpenFloor(scaled)), Brightness(OpenFloor(full)), 12);
}

TEST(RenderSettings, LevelsTradeLooksForSpeedAndTheNamesParse) {
    const RenderSettings low = RenderSettings::For(RenderQuality::Low);
    const RenderSettings high = RenderSettings::For(RenderQuality::High);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_EQ(low.msaaSamples, 0);
    EXPECT_GT(high.shadowMapSize, RenderSettings::For(RenderQuality::Medium).shadowMapSize);
    EXPECT_EQ(RenderSettings::For(RenderQuality::High, 0).msaaSamples, 0);
    EXPECT_EQ(RenderSettings::For(RenderQuality::Low, 2).msaaSamples, 2);
    EXPECT_EQ(RenderSettings::For(RenderQuality::Low, 1).msaaSamples, 0);
    // Only the low level caps the view: larger windows get it scaled up from 1280x720.
    EXPECT_EQ(low.maxViewPixels, 1280 * 720);
    EXPECT_EQ(high.maxViewPixels, 0);
    EXPECT_TRUE(high.exactColour && high.trilinear);
    EXPECT_FALSE(low.exactColour || low.trilinear);
    EXPECT_EQ(ParseRenderQuality("Medium"), RenderQuality::Medium);
    EXPECT_EQ(ParseRenderQuality("ultra"), std::nullopt);
}

}  // namespace
