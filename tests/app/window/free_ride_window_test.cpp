// The free ride in the game's window pieces, clicked through with the mouse as a player would:
// from the career's start screen through the free-ride menu and the showroom to a ride on
// level 3, saved as PNGs: the showroom with its bike, and the ride (level, bike, HUD with the
// speed and the steering buttons), the pause menu, a restart and the way back to the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "RaceWindowFixture.h"
#include "career/FreeRideAutopilot.h"
#include "career/MainMenuController.h"
#include "platform/runtime/GameTime.h"
#include "platform/ui/Text.h"

using namespace racewin;
using engine::PixelImage;

namespace {

constexpr int kW = 1280, kH = 720;

class FreeRideWindow : public RaceWindowTest {
protected:
    bool InScene(const char* name) {
        return TickUntil([&] { return engine::SceneManager::ActiveSceneName() == name; }, 120);
    }
    void Click(const std::string& path) {
        engine::SceneObject* obj = engine_->Find(path);
        ASSERT_TRUE(obj && obj->activeInHierarchy()) << path << " is not on the screen";
        ClickAt(path, kW, kH);
    }
};

TEST_F(FreeRideWindow, ClickingThroughToARideOnLevel3ShowsTheLevelTheBikeAndTheHud) {
    engine::Prefs::SetString(Keys::FirstInstall, "NO");
    ASSERT_TRUE(engine_->LoadNow("MainMenuQuor"));
    Tick(10);
    Click("MenuCanvas/Start/FreeRideButton");
    ASSERT_TRUE(InScene("MainMenu"));
    Tick(5);
    for (const char* step :
         {"MainMenuCanvas/PlayButton", "EnvironmentCanvas/Environment1",
          "EnvironmentCanvas/ConfirmButton", "CarrerModeCanvas/Level3",
          "CarrerModeCanvas/ConfirmButton", "ControlCanvas/ButtonsButton",
          "GarageCanvas/Bikes/Bike2", "GarageCanvas/PurchaseButton", "GarageCanvas/SelectButton"}) {
        SCOPED_TRACE(step);
        Click(step);
    }
    EXPECT_EQ(engine::Prefs::GetInt(Keys::selectedLevel), 2);
    EXPECT_EQ(engine::Prefs::GetInt(Keys::selectedBike), 1);

    // The showroom shows Bike2 on its stage, over the screen's own colours.
    const PixelImage showroom = ThroughPng(Render(kW, kH), "free-ride-showroom");
    EXPECT_GT(Measure(showroom).colours, 60);
    EXPECT_GT(scene_.stats().drawCalls, 0) << "no bike drawn on the showroom's stage";

    Click("GarageCanvas/PlayButton");
    ASSERT_TRUE(InScene("Completeplayer"));
    Tick(2);
    auto* controller = engine_->Find("MainMenuController")->GetComponent<MainMenuController>();
    ASSERT_TRUE(controller->RiddenBike());
    EXPECT_EQ(controller->RiddenBike()->name(), "Bike2");
    controller->RiddenBike()->GetComponent<FreeRideAutopilot>()->Engage();
    Tick(60 * 5);

    const PixelImage full = ThroughPng(Render(kW, kH), "free-ride");
    const PixelImage view = ThroughPng(Render(kW, kH, false), "free-ride-3d");
    // Not blank: sky, road, grass, scenery and the bike.
    const Variety v = Measure(full);
    EXPECT_GT(v.colours, 200);
    EXPECT_LT(v.commonest, 0.5);
    EXPECT_GT(scene_.stats().drawCalls, 20);
    int sky = 0;
    for (int y = 0; y < kH / 10; ++y)
        for (int x = 0; x < kW; ++x)
            if (view.at(x, y)[2] > view.at(x, y)[0] + 30) ++sky;
    EXPECT_GT(sky, kW * kH / 10 / 5) << "no sky at the top";
    const auto* road = view.at(kW / 2, kH - kH / 12);
    EXPECT_LT(std::abs(road[0] - road[2]), 30) << "no grey road under the camera";
    // The HUD: the level's name, the speed (moving, so not "0") and the steering buttons.
    for (const char* label : {"GamePlayCanvas/LevelTitle", "GamePlayCanvas/SpeedPanel/Speed"}) {
        const PixelRect r = ScreenRectOf(label, kW, kH);
        EXPECT_GT(NewBrightPixels(full, view, r), (r.y1 - r.y0)) << label << " holds no text";
    }
    EXPECT_NE(
        engine_->Find("GamePlayCanvas/SpeedPanel/Speed")->GetComponent<engine::ui::Text>()->text,
        "0");
    // The steering button's face lightens what lies under it (its caption may fall on a white
    // road line, as the chase camera swings through a bend).
    const PixelRect left = ScreenRectOf("GamePlayCanvas/ControlButtons/Left", kW, kH);
    int lighter = 0;
    for (int y = std::max(0, left.y0); y < std::min(kH, left.y1); ++y)
        for (int x = std::max(0, left.x0); x < std::min(kW, left.x1); ++x) {
            const auto* a = full.at(x, y);
            const auto* b = view.at(x, y);
            if (a[0] + a[1] + a[2] > b[0] + b[1] + b[2] + 30) ++lighter;
        }
    EXPECT_GT(lighter, (left.x1 - left.x0) * (left.y1 - left.y0) / 4) << "no steering button drawn";

    // The pause button, clicked: the ride stops and the pause menu is drawn.
    Click("GamePlayCanvas/PauseButton");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const PixelImage paused = ThroughPng(Render(kW, kH), "free-ride-paused");
    const PixelRect resume = ScreenRectOf("PauseCanvas/ResumeButton", kW, kH);
    EXPECT_GT(NewBrightPixels(paused, full, resume), 20) << "the pause menu is not drawn";
    Click("PauseCanvas/ResumeButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Restart from the pause menu: the same ride again, at normal speed; then back to the menu.
    Click("GamePlayCanvas/PauseButton");
    Click("PauseCanvas/RestartButton");
    Tick(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    controller = engine_->Find("MainMenuController")->GetComponent<MainMenuController>();
    ASSERT_TRUE(controller->RiddenBike());
    EXPECT_EQ(controller->RiddenBike()->name(), "Bike2");
    Click("GamePlayCanvas/PauseButton");
    Click("PauseCanvas/MenuButton");
    ASSERT_TRUE(InScene("MainMenu"));
    Tick(2);
    const PixelImage menu = ThroughPng(Render(kW, kH), "free-ride-menu-again");
    const PixelRect play = ScreenRectOf("MainMenuCanvas/PlayButton", kW, kH);
    EXPECT_GT(NewBrightPixels(menu, full, play), 20) << "the free-ride menu is not drawn";
}

}  // namespace
