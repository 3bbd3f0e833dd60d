// The 3D view drawn for real (Mesa's software renderer under Xvfb) and read back: the drawn
// side of meshes, lighting, transparency for the ghost shader, textures, world-space texts
// and the race cameras.
#include <gtest/gtest.h>

#include "SceneGlFixture.h"
#include "kit/CameraManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/WorldTextKeepOut.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;
using rendertest::At;
using rendertest::FromColour;
using rendertest::Near;
using rendertest::Offscreen;
using rendertest::Rgb;

namespace {

constexpr int kW = 160, kH = 120;
const Vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};

class SceneRendererTest : public rendertest::SceneGlFixture {
protected:
    void SetUp() override {
        SceneGlFixture::SetUp();
        if (IsSkipped()) return;
        scene = &engine.CreateEmptyScene("T");
        SceneObject& cam = scene->CreateObject("Camera");
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = kSky;
        // Flat, full light from the camera's side, so colours come out as they are.
        Light& sun = scene->CreateObject("Sun").AddComponent<Light>();
        sun.transform().setEulerAngles(Vec3(0, 0, 0));  // shining along +z, into the view
        sun.color = Vec3(1.0f);
        sun.ambientSky = sun.ambientGround = Vec3(0.0f);
    }
    SceneObject& Shape(const std::string& name, MeshKind kind, Vec3 at, Vec4 colour,
                       const std::string& shader = "Standard") {
        SceneObject& obj = scene->CreateObject(name);
        obj.transform().setPosition(at);
        obj.AddComponent<MeshFilter>().mesh.kind = kind;
        auto m = std::make_shared<Material>(name, shader);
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

    Engine engine;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    Offscreen target{kW, kH};
};

TEST_F(SceneRendererTest, OnlyTheOutsideOfAMeshIsDrawnAndLightFallsOnTheSideFacingIt) {
    Shape("Box", MeshKind::Cube, Vec3(0, 0, 5), Vec4(1, 0, 0, 1));
    PixelImage outside = Draw("cube-outside");
    EXPECT_TRUE(Near(At(outside, kW / 2, kH / 2), Rgb{255, 0, 0}, 20));  // lit head-on: full red
    EXPECT_TRUE(Near(At(outside, 2, 2), FromColour(kSky)));
    EXPECT_TRUE(renderer.stats().hadCamera);
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    // From inside the box every face turns its back: nothing is drawn.
    camera->transform().setPosition(Vec3(0, 0, 5));
    PixelImage inside = Draw();
    EXPECT_TRUE(Near(At(inside, kW / 2, kH / 2), FromColour(kSky)));

    // Lit from behind the box, the face the camera sees gets only the (zero) ambient light.
    camera->transform().setPosition(Vec3(0));
    Light* sun = scene->Find("Sun")->GetComponent<Light>();
    sun->transform().setEulerAngles(Vec3(0, 180, 0));
    PixelImage dark = Draw();
    EXPECT_LT(At(dark, kW / 2, kH / 2).r, 30);
}

TEST_F(SceneRendererTest, NoCameraClearsToTheBackdropAndDrawsNothing) {
    Shape("Box", MeshKind::Cube, Vec3(0, 0, 5), Vec4(1, 0, 0, 1));
    camera->gameObject().SetActive(false);
    PixelImage img = Draw();
    EXPECT_FALSE(renderer.stats().hadCamera);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_LT(At(img, kW / 2, kH / 2).r, 40);
}

TEST_F(SceneRendererTest, GhostShaderBlendsByOpacityOverWhatIsBehind) {
    Shape("Wall", MeshKind::Cube, Vec3(0, 0, 8), Vec4(1, 1, 1, 1))
        .transform()
        .setLocalScale(Vec3(6, 6, 1));
    // Created first and nearer: the blended one must still come after the opaque wall.
    SceneObject& ghost =
        Shape("Ghost", MeshKind::Cube, Vec3(0, 0, 4), Vec4(1, 0, 0, 0.3f), "Transparent/Diffuse");
    PixelImage img = Draw("ghost");
    const Rgb mid = At(img, kW / 2, kH / 2);
    // 30 % red over white: red stays full, green and blue drop to about 70 %.
    EXPECT_GT(mid.r, 240);
    EXPECT_NEAR(mid.g, 178, 16);
    EXPECT_NEAR(mid.b, 178, 16);

    ghost.GetComponent<Renderer>()->material()->setOpacity(0.0f);
    EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), Rgb{255, 255, 255}, 20));

    // The same colour through the opaque shader hides the wall.
    ghost.GetComponent<Renderer>()->material()->shader = "Standard";
    EXPECT_TRUE(Near(At(Draw(), kW / 2, kH / 2), Rgb{255, 0, 0}, 20));
}

TEST_F(SceneRendererTest, MainTextureIsSampledRightWayRoundAndTintedByTheColour) {
    // Four quadrants, rows bottom-up: red | green below, blue | white above.
    auto tex = Texture::Make("Quadrants", 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            static const uint8_t kQuadrant[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            const uint8_t* c = kQuadrant[(y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)];
            tex->pixels.insert(tex->pixels.end(), c, c + 4);
        }
    SceneObject& quad = Shape("Poster", MeshKind::Quad, Vec3(0, 0, 2), Vec4(1), "Unlit/Texture");
    quad.transform().setLocalScale(Vec3(4, 4, 1));
    auto m = quad.GetComponent<Renderer>()->material();
    m->mainTexture = tex;
    PixelImage img = Draw("texture");
    const int l = kW / 2 - 30, r = kW / 2 + 30, top = kH / 2 - 25, bottom = kH / 2 + 25;
    EXPECT_TRUE(Near(At(img, l, bottom), Rgb{255, 0, 0}, 30));
    EXPECT_TRUE(Near(At(img, r, bottom), Rgb{0, 255, 0}, 30));
    EXPECT_TRUE(Near(At(img, l, top), Rgb{0, 0, 255}, 30));
    EXPECT_TRUE(Near(At(img, r, top), Rgb{255, 255, 255}, 30));

    m->color = Vec4(1, 0, 0, 1);  // tint: white turns red, green turns black
    img = Draw();
    EXPECT_TRUE(Near(At(img, r, top), Rgb{255, 0, 0}, 30));
    EXPECT_TRUE(Near(At(img, r, bottom), Rgb{0, 0, 0}, 30));

    // A texture that is only a size (no pixels) draws as plain white.
    m->color = Vec4(1);
    m->mainTexture = Texture::Make("SizeOnly", 64, 64);
    EXPECT_TRUE(Near(At(Draw(), l, bottom), Rgb{255, 255, 255}, 20));
}

TEST_F(SceneRendererTest, ObjectsOutsideTheViewAreCulledAndHiddenOnesSkipped) {
    Shape("Ahead", MeshKind::Cube, Vec3(0, 0, 5), Vec4(1));
    Shape("Behind", MeshKind::Cube, Vec3(0, 0, -5), Vec4(1));
    Shape("FarLeft", MeshKind::Sphere, Vec3(-200, 0, 5), Vec4(1));
    Shape("Off", MeshKind::Cube, Vec3(1, 0, 5), Vec4(1)).SetActive(false);
    Shape("Disabled", MeshKind::Cube, Vec3(-1, 0, 5), Vec4(1))
        .GetComponent<Renderer>()
        ->setEnabled(false);
    // Scenery with a draw distance: left out beyond it (measured to its nearest side).
    Shape("NearRock", MeshKind::Cube, Vec3(0, 0, 20), Vec4(1))
        .GetComponent<Renderer>()
        ->drawDistance = 20.0f;
    Shape("FarRock", MeshKind::Cube, Vec3(0, 0, 60), Vec4(1))
        .GetComponent<Renderer>()
        ->drawDistance = 50.0f;
    Draw();
    EXPECT_EQ(renderer.stats().visibleObjects, 2);
    EXPECT_EQ(renderer.stats().culledObjects, 3);
}

// Scenery with a far stand-in: the full mesh near, the plainer one from `farFrom` on (measured
// to the full mesh's nearest side), in the view and in the shadow map alike.
TEST_F(SceneRendererTest, FarMeshStandsInBeyondItsDistanceInTheViewAndTheShadowMap) {
    MeshBuilder full, plain;
    full.AddBox(Mat4(1.0f), Vec3(2.0f), Vec4(1, 0, 0, 1));  // red, 12 triangles
    plain.AddQuad(Vec3(1, -1, -1), Vec3(-1, -1, -1), Vec3(-1, 1, -1), Vec3(1, 1, -1),
                  Vec4(0, 1, 0, 1));  // green, 2 triangles, facing the camera
    SceneObject& tree = Shape("Tree", MeshKind::Custom, Vec3(0, 0, 20), Vec4(1));
    auto& filter = *tree.GetComponent<MeshFilter>();
    filter.mesh.data = full.Build();
    filter.farMesh.data = plain.Build();
    filter.farFrom = 30.0f;
    // The sun from behind the camera and above, so the tree casts into the shadow map.
    scene->Find("Sun")->transform().setEulerAngles(Vec3(30, 0, 0));
    struct Case {
        float z;
        bool green;
        int triangles, far;
    };
    // The box's nearest side is at z - 1.73 (its bounding sphere).
    for (const Case& c :
         {Case{20.0f, false, 12, 0}, Case{32.0f, true, 2, 1}, Case{31.5f, false, 12, 0}}) {
        SCOPED_TRACE("at " + std::to_string(c.z) + " m");
        tree.transform().setPosition(Vec3(0, 0, c.z));
        const Rgb centre = At(Draw(), kW / 2, kH / 2);
        EXPECT_GT(c.green ? centre.g : centre.r, 150) << int(centre.r) << " " << int(centre.g);
        EXPECT_LT(c.green ? centre.r : centre.g, 60) << int(centre.r) << " " << int(centre.g);
        EXPECT_EQ(renderer.stats().triangles, c.triangles);
        EXPECT_EQ(renderer.stats().shadowTriangles, c.triangles);
        EXPECT_EQ(renderer.stats().farObjects, c.far);
    }
}

TEST_F(SceneRendererTest, BadMeshIsSkippedNotDrawn) {
    auto bad = std::make_shared<MeshData>();
    bad->vertices.resize(3);
    bad->indices = {0, 1, 7};
    SceneObject& obj = scene->CreateObject("Broken");
    obj.AddComponent<MeshFilter>().mesh = MeshSlot{"Broken", MeshKind::Custom, bad};
    obj.AddComponent<Renderer>();
    Shape("Box", MeshKind::Cube, Vec3(0, 0, 5), Vec4(1));
    Draw();
    EXPECT_EQ(renderer.stats().drawCalls, 1);
}

int CountBright(const PixelImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (At(img, x, y).r > 200 && At(img, x, y).g > 200 && At(img, x, y).b > 200) ++n;
    return n;
}

TEST_F(SceneRendererTest, WorldTextIsABillboardAndCanvasTextIsLeftToTheUi) {
    SceneObject& label = scene->CreateObject("RacerName");
    label.transform().setPosition(Vec3(0, 0, 6));
    auto& text = label.CreateChild("3DText").AddComponent<ui::Text>("Hornet");
    text.color = ui::colors::White;
    text.fontSize = 20;  // one metre high at 6 m: plainly visible
    PixelImage img = Draw("world-text");
    EXPECT_EQ(renderer.stats().texts, 1);
    EXPECT_GT(CountBright(img, kW / 4, kH / 3, 3 * kW / 4, 2 * kH / 3), 40);

    // Turned to face away, a billboard still faces the camera.
    label.transform().setEulerAngles(Vec3(0, 180, 0));
    EXPECT_GT(CountBright(Draw(), kW / 4, kH / 3, 3 * kW / 4, 2 * kH / 3), 40);

    // The same text inside a canvas belongs to the UI pass.
    label.AddComponent<ui::Canvas>();
    PixelImage none = Draw();
    EXPECT_EQ(renderer.stats().texts, 0);
    EXPECT_EQ(CountBright(none, 0, 0, kW, kH), 0);
}

TEST_F(SceneRendererTest, WorldTextKeepsOffHudBoxesMarkedForIt) {
    SceneObject& label = scene->CreateObject("RacerName");
    label.transform().setPosition(Vec3(0, 0, 6));
    auto& text = label.AddComponent<ui::Text>("Hornet");
    text.color = ui::colors::White;
    text.fontSize = 20;
    ui::Canvas::SetScreenSize(Vec2(kW, kH));
    SceneObject& canvas = scene->CreateObject("Hud");
    auto& c = canvas.AddComponent<ui::Canvas>();
    c.scaleMode = ui::CanvasScaleMode::ConstantPixelSize;
    SceneObject& box = canvas.CreateChild("Standings");
    auto& rect = box.AddComponent<ui::RectTransform>();
    rect.Pin(Vec2(0.5f), Vec2(40, 20));  // over the label in the middle of the screen
    box.AddComponent<WorldTextKeepOut>();
    EXPECT_EQ(CountBright(Draw("world-text-keep-out"), 0, 0, kW, kH), 0);
    EXPECT_EQ(renderer.stats().texts, 0);
    rect.Pin(Vec2(0.0f), Vec2(20, 20), Vec2(10, 10));  // in a corner: the label shows
    EXPECT_GT(CountBright(Draw(), kW / 4, kH / 3, 3 * kW / 4, 2 * kH / 3), 40);
    rect.Pin(Vec2(0.5f), Vec2(40, 20));
    box.SetActive(false);  // a hidden box keeps nothing out
    EXPECT_GT(CountBright(Draw(), kW / 4, kH / 3, 3 * kW / 4, 2 * kH / 3), 40);
    EXPECT_EQ(renderer.stats().texts, 1);
    ui::Canvas::SetScreenSize(Vec2(1280, 720));
}

TEST_F(SceneRendererTest, TheCameraManagersLiveCameraIsTheView) {
    Shape("RedAhead", MeshKind::Cube, Vec3(0, 0, 5), Vec4(1, 0, 0, 1));
    Shape("GreenAside", MeshKind::Cube, Vec3(50, 0, 5), Vec4(0, 1, 0, 1));
    camera->gameObject().SetActive(false);
    SceneObject& rig = scene->CreateObject("Cameras");
    auto& manager = rig.AddComponent<Kestrix::CameraManager>();
    SceneObject& player = rig.CreateChild("PlayerCamera");
    player.AddComponent<Camera>();
    SceneObject& grid = rig.CreateChild("StartingGridCamera");
    grid.transform().setPosition(Vec3(50, 0, 0));
    grid.AddComponent<Camera>();
    manager.playerCamera = Ref<SceneObject>(&player);
    manager.startingGridCamera = Ref<SceneObject>(&grid);

    manager.Switch(Kestrix::CameraManager::Mode::Player);
    EXPECT_GT(At(Draw(), kW / 2, kH / 2).r, 200);
    manager.Switch(Kestrix::CameraManager::Mode::StartingGrid);
    EXPECT_GT(At(Draw(), kW / 2, kH / 2).g, 200);
    // The cinematic camera is not assigned here: no live camera, nothing drawn.
    manager.Switch(Kestrix::CameraManager::Mode::Cinematic);
    Draw();
    EXPECT_FALSE(renderer.stats().hadCamera);
}

}  // namespace
