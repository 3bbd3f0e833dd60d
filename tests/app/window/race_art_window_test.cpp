// What the art pass adds to a race, checked by pixels in the game's own window pieces: the
// sun's shadow of the player's bike on the road, a textured road surface, and the minimap and
// speed dial over the view.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceWindowFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "scenes/BikeMotion.h"
#include "scenes/RaceHudExtras.h"
#include "scenes/RiderPose.h"

using namespace racewin;
using engine::PixelImage;

namespace {

constexpr int kW = 1280, kH = 720;

int Luma(const uint8_t* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

class RaceArt : public RaceWindowTest {
protected:
    void SetUp() override {
        RaceWindowTest::SetUp();
        if (IsSkipped()) return;
        LoadLevel(0);
        ASSERT_TRUE(race());
        ASSERT_TRUE(PastTheCountdown());
        Tick(90);  // under way, on the road
    }
    // The player's bike on screen (image pixels, top-left origin).
    engine::Vec2 PlayerOnScreen() const {
        const auto* player = Kestrix::RaceUI::instance->player.get();
        engine::Camera* camera = engine::Camera::MainOf(*engine_);
        const engine::Vec3 p =
            camera->WorldToScreenPoint(player->transform().position(), engine::Vec2(kW, kH));
        return {p.x, float(kH) - p.y};
    }
};

TEST_F(RaceArt, ThePlayersBikeCastsAShadowOnTheRoadBesideIt) {
    scene_.SetSettings(engine::RenderSettings::For(engine::RenderQuality::High, 0));
    const PixelImage lit = ThroughPng(Render(kW, kH, false), "art-shadows");
    EXPECT_GT(scene_.stats().shadowDrawCalls, 0);
    scene_.SetSettings(engine::RenderSettings::For(engine::RenderQuality::Low));
    const PixelImage flat = ThroughPng(Render(kW, kH, false), "art-no-shadows");
    EXPECT_EQ(scene_.stats().shadowDrawCalls, 0);

    // Round the bike's wheels, a patch of pixels turns clearly darker with the shadow map on.
    const engine::Vec2 at = PlayerOnScreen();
    int darker = 0, far = 0;
    for (int y = std::max(0, int(at.y) - 160); y < std::min(kH, int(at.y) + 60); ++y)
        for (int x = std::max(0, int(at.x) - 260); x < std::min(kW, int(at.x) + 260); ++x)
            if (Luma(lit.at(x, y)) + 25 < Luma(flat.at(x, y))) ++darker;
    // Far from the bike, in the sky along the top (trackside scenery may stand there and take
    // shadows of its own), nothing turns darker (the high setting's clouds may brighten it).
    int sky = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = flat.at(x, y);
            if (p[2] <= p[0] + 30) continue;  // not sky blue
            ++sky;
            if (Luma(lit.at(x, y)) + 25 < Luma(p)) ++far;
        }
    EXPECT_GT(sky, 5000);
    EXPECT_GT(darker, 400) << "no shadow near the bike at " << at.x << "," << at.y;
    EXPECT_EQ(far, 0);
}

TEST_F(RaceArt, TheRidersHelmetIsDrawnOnHisHeadAboveTheBike) {
    const engine::SceneObject& player = Kestrix::RaceUI::instance->player->gameObject();
    engine::SceneObject* rider = player.Find("Body/Rider");
    ASSERT_TRUE(rider);
    auto* pose = rider->GetComponent<scenes::RiderPose>();
    ASSERT_TRUE(pose);
    ASSERT_TRUE(pose->posedMesh()) << "the IK pass posed the rider";
    // A helmet no other thing on the track is painted like.
    auto* look = rider->GetComponent<engine::Renderer>();
    ASSERT_GE(look->sharedMaterials().size(), 2u);
    look->sharedMaterials()[1]->color = engine::Vec4(1.0f, 0.0f, 1.0f, 1.0f);
    const PixelImage view = ThroughPng(Render(kW, kH, false), "art-helmet");
    engine::Camera* camera = engine::Camera::MainOf(*engine_);
    const engine::Vec3 head = camera->WorldToScreenPoint(
        rider->transform().TransformPoint(pose->joints().head), engine::Vec2(kW, kH));
    const engine::Vec3 wheels =
        camera->WorldToScreenPoint(player.transform().position(), engine::Vec2(kW, kH));
    ASSERT_LT(kH - head.y, kH - wheels.y) << "the head is above the bike on screen";
    auto magenta = [&](int x, int y) {
        const uint8_t* p = view.at(x, y);
        // Lit or in a shadow: red and blue well above green.
        return p[0] > 50 && p[2] > 50 && p[1] * 3 < p[0] && p[1] * 3 < p[2];
    };
    int near = 0, elsewhere = 0;
    const int hx = int(head.x), hy = kH - int(head.y);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!magenta(x, y)) continue;
            (std::abs(x - hx) < 40 && std::abs(y - hy) < 40 ? near : elsewhere)++;
        }
    EXPECT_GT(near, 150) << "no helmet at " << hx << "," << hy;
    EXPECT_LT(elsewhere, near / 10);
}

TEST_F(RaceArt, TheTailLightGlowsRedWhileTheRiderBrakesHard) {
    const engine::SceneObject& player = Kestrix::RaceUI::instance->player->gameObject();
    const engine::SceneObject* tail = player.Find("Body/TailLight");
    ASSERT_TRUE(tail);
    // Bright red round the lamp on screen: the lit lamp, not its dim red.
    auto glowing = [&](const PixelImage& img) {
        engine::Camera* camera = engine::Camera::MainOf(*engine_);
        const engine::Vec3 at =
            camera->WorldToScreenPoint(tail->transform().position(), engine::Vec2(kW, kH));
        int n = 0;
        const int cx = int(at.x), cy = kH - int(at.y);
        for (int y = std::max(0, cy - 30); y < std::min(kH, cy + 30); ++y)
            for (int x = std::max(0, cx - 40); x < std::min(kW, cx + 40); ++x) {
                const uint8_t* p = img.at(x, y);
                if (p[0] > 245 && p[1] < 70 && p[2] < 70) ++n;  // the unlit lamp, as picked
            }
        return n;
    };
    // Up to speed on the throttle (the Up arrow through the SDL queue, as the window loop
    // passes keys on), then the Down arrow held to brake.
    auto key = [&](SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.windowID = SDL_GetWindowID(window_->sdl());
        SDL_PushEvent(&e);
        SDL_Event polled;
        while (SDL_PollEvent(&polled)) input_->HandleEvent(polled);
    };
    key(SDLK_UP, true);
    Tick(150);
    auto* motion = player.GetComponent<scenes::BikeMotion>();
    ASSERT_TRUE(motion);
    EXPECT_GT(motion->speed(), 8.0f) << "not under way";
    const int cruising = glowing(Render(kW, kH, false));
    key(SDLK_UP, false);
    key(SDLK_DOWN, true);
    EXPECT_TRUE(TickUntil([&] { return motion->brakeGlow() > 0.9f; }, 60));
    const int braking = glowing(ThroughPng(Render(kW, kH, false), "art-brake-light"));
    key(SDLK_DOWN, false);
    EXPECT_GT(braking, 20) << "no lit tail light";
    EXPECT_LT(cruising, braking / 4);
}

TEST_F(RaceArt, TheRoadIsTexturedNotFlat) {
    const PixelImage view = ThroughPng(Render(kW, kH, false), "art-road");
    // A patch of sunlit road right of the bike, clear of the lines and the gantry's shadow:
    // its brightness varies from pixel to pixel (grain, patches), where a flat-shaded road
    // would be one value.
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = kH / 2 + 50; y < kH / 2 + 90; ++y)
        for (int x = kW / 2 + 150; x < kW / 2 + 280; ++x) {
            const int l = Luma(view.at(x, y));
            sum += l;
            sq += double(l) * l;
            ++n;
        }
    const double mean = sum / n, deviation = std::sqrt(sq / n - mean * mean);
    EXPECT_LT(mean, 140) << "not the road";
    EXPECT_GT(deviation, 2.0) << "a flat road";
}

TEST_F(RaceArt, TheMinimapAndTheSpeedDialAreDrawnOverTheView) {
    const PixelImage full = ThroughPng(Render(kW, kH), "art-hud");
    const PixelImage view = Render(kW, kH, false);
    auto changed = [&](const PixelRect& r) {
        int n = 0;
        for (int y = std::max(0, r.y0); y < std::min(kH, r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(kW, r.x1); ++x) {
                const uint8_t *a = full.at(x, y), *b = view.at(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++n;
            }
        return n;
    };
    const PixelRect map = ScreenRectOf("RaceHudExtras/Shown/Minimap", kW, kH);
    const PixelRect dial = ScreenRectOf("RaceHudExtras/Shown/SpeedDial", kW, kH);
    EXPECT_GT(changed(map), (map.x1 - map.x0) * (map.y1 - map.y0) / 10) << "no minimap";
    EXPECT_GT(changed(dial), (dial.x1 - dial.x0) * (dial.y1 - dial.y0) / 30) << "no dial";
    // The track's dots and a dot for every racer.
    auto* minimap =
        engine_->activeScene()->Find("RaceHudExtras")->GetComponent<scenes::RaceMinimap>();
    ASSERT_TRUE(minimap);
    EXPECT_EQ(minimap->dotsDrawn(), int(race()->Racers().size()));
    // The dial reads the bike's speed, in km/h.
    const PixelRect speed = ScreenRectOf("RaceHudExtras/Shown/SpeedDial/Speed", kW, kH);
    EXPECT_GT(NewBrightPixels(full, view, speed), 20);
    auto* gauge =
        engine_->activeScene()->Find("RaceHudExtras")->GetComponent<scenes::RaceSpeedGauge>();
    ASSERT_TRUE(gauge);
    ASSERT_TRUE(gauge->speed);
    const std::string reading = gauge->speed->text;
    EXPECT_EQ(reading, std::to_string(int(std::lround(gauge->shownKmh()))) + " km/h");
    // The dial is the one speed read-out: the race HUD's own number is hidden.
    const engine::SceneObject* own =
        engine_->activeScene()->Find("RaceCanvas/RacePanel/AfterRaceStart/BikeSpeed");
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->activeInHierarchy());
}

}  // namespace
