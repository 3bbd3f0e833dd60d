// Every screen of the game laid out at window shapes from 4:3 to 21:9, 800x600 to 2560x1080:
// each control the player can reach (the pointer hit test finds it at its centre) lies inside
// the window, and no two reachable controls overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "menu/QuorMenu.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/AdPackage.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiHitTest.h"
#include "race/RaceManager.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;
using namespace scenes::menu;

namespace {

// Loads real scenes, brings one screen at a time into view and measures its controls in window
// pixels. SetUp registers the scenes before a test loads one. The tests take turns between
// changing what is shown, usually ticking a frame or more, and calling CheckView, which steps
// through kSizes by setting the canvas screen size. CheckView leaves the last size, 1366x768, in
// force, so later frames run at that size until TearDown resets it.
struct WindowSize {
    int w, h;
};
constexpr WindowSize kSizes[] = {{800, 600},   {1024, 768},  {1280, 800},  {1440, 900},
                                 {1280, 720},  {1920, 1080}, {2560, 1440}, {2560, 1080},
                                 {1680, 1050}, {1366, 768}};

// Bases are built in the order listed and destroyed in reverse, so the temporary folder exists
// before the game and outlasts it.
class LayoutTest : public ::testing::Test,
                   protected testsupport::TempDataFolder,
                   protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        NullAudioBackend::Install();
        Ads::Reset();
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        scenes::RegisterAllScenes(engine);
    }
    void TearDown() override {
        // The screen size is shared by all canvases and outlives the fixture, so it is set back
        // for the tests that follow.
        ui::Canvas::SetScreenSize({1280, 720});
        Log::SetEchoToStderr(true);
        Ads::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    // The ASSERT returns from this helper only: a wrong path fails the test, but the caller
    // carries on with its next line.
    void Show(const char* path, bool on = true) {
        SceneObject* o = engine.Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->SetActive(on);
    }

    // Checks the view shown now at every window size.
    void CheckView(const std::string& view) {
        for (const WindowSize& size : kSizes) {
            const Vec2 screen(float(size.w), float(size.h));
            // No frame is ticked between setting the size and reading the rectangles, so the
            // layout has to follow the new size by itself.
            ui::Canvas::SetScreenSize(screen);
            struct Placed {
                std::string path;
                ui::Rect r;
            };
            std::vector<Placed> reachable;
            for (ui::Selectable* s : engine.activeScene()->FindObjectsOfType<ui::Selectable>()) {
                if (!s->CanTakeInput()) continue;
                auto* rect = s->gameObject().GetComponent<ui::RectTransform>();
                ui::Canvas* canvas = ui::Canvas::Of(s->gameObject());
                // Without a rectangle or a canvas there is no place on the window to compare.
                if (!rect || !canvas) continue;
                const ui::Rect c = rect->canvasRect();
                const float f = canvas->scaleFactor();
                // Canvas units times the scale factor give window pixels: a width of 200 at a
                // factor of 0.5 covers 100 pixels.
                const ui::Rect px{c.x * f, c.y * f, c.width * f, c.height * f};
                const Vec2 centre(px.x + 0.5f * px.width, px.y + 0.5f * px.height);
                const std::string path = view + " at " + std::to_string(size.w) + "x" +
                                         std::to_string(size.h) + ": " + s->gameObject().name() +
                                         " (" + ui::ToString(px) + ")";
                // Inside the window, every edge.
                EXPECT_GE(px.x, -0.5f) << path;
                EXPECT_GE(px.y, -0.5f) << path;
                // Half a pixel of slack absorbs rounding: in an 800 wide window a right edge at
                // 800.4 passes and one at 800.6 fails.
                EXPECT_LE(px.x + px.width, screen.x + 0.5f) << path;
                EXPECT_LE(px.y + px.height, screen.y + 0.5f) << path;
                // Covered by a sheet in front: not reachable now, so not compared.
                if (ui::UiHitTest(centre) != s) continue;
                // The edge checks above come before the hit test, so a covered control must still
                // fit the window; only the overlap check leaves it out.
                reachable.push_back({path, px});
            }
            for (size_t a = 0; a < reachable.size(); ++a)
                for (size_t b = a + 1; b < reachable.size(); ++b) {
                    const ui::Rect& p = reachable[a].r;
                    const ui::Rect& q = reachable[b].r;
                    // Length of the shared stretch, negative when the two are apart: 100 to 200
                    // against 180 to 300 gives 200 - 180 = 20. Both axes must share more than half
                    // a pixel to count, so buttons that merely touch pass.
                    const float ox = std::min(p.x + p.width, q.x + q.width) - std::max(p.x, q.x);
                    const float oy = std::min(p.y + p.height, q.y + q.height) - std::max(p.y, q.y);
                    EXPECT_FALSE(ox > 0.5f && oy > 0.5f)
                        << reachable[a].path << "\n  overlaps " << reachable[b].path;
                }
            ++views;
        }
    }

    int views = 0;
};

TEST_F(LayoutTest, TheFirstSceneFitsEveryWindow) {
    ASSERT_TRUE(engine.LoadNow(scenes::FirstSceneName()));
    Frames(90);
    CheckView("splash");
    Show("PolicyCanvas/Privacy");
    CheckView("privacy notice");
    // Two views at ten sizes make 20, which proves that both checks ran through the whole list.
    EXPECT_EQ(views, 2 * int(std::size(kSizes)));
}

TEST_F(LayoutTest, EveryCareerMenuScreenAndSheetFitsEveryWindow) {
    // Written before the scene loads, so the menu finds these values from its first frame.
    store->SetString(Keys::PlayerName, "Rin");
    store->SetString(Keys::FirstInstall, "NO");
    store->SetInt(Keys::istutorial, 1);
    ASSERT_TRUE(engine.LoadNow(scenes::kCareerMenuScene));
    Frames(3);
    QuorMenu& menu = *engine.Find("QuorMenu")->GetComponent<QuorMenu>();
    // Indexed by screen number for the failure labels, so a new screen needs an entry here as
    // well.
    const char* names[] = {"start", "profile",  "garage",   "riders",
                           "store", "settings", "level map"};
    for (int screen = 0; screen < kScreenCount; ++screen) {
        menu.SetScreen(screen);
        Frames(2);
        CheckView(names[screen]);
    }
    struct Sheet {
        int screen;
        const char* path;
    };
    for (const Sheet& s :
         {Sheet{kStart, "MenuCanvas/QuitConfirm"}, Sheet{kStart, "MenuCanvas/SignUpReward"},
          Sheet{kProfile, "MenuCanvas/AvatarChoice"},
          Sheet{kGarage, "MenuCanvas/Garage/UpgradePanel"},
          Sheet{kGarage, "MenuCanvas/Garage/NotEnoughCoins"},
          Sheet{kGarage, "MenuCanvas/Garage/Tutorial"},
          Sheet{kRiders, "MenuCanvas/Riders/NotEnoughCoins"}}) {
        // The sheet's own screen comes up first and gets a frame, then the sheet is opened over
        // it.
        menu.SetScreen(s.screen);
        Frames(1);
        Show(s.path);
        Frames(1);
        CheckView(s.path);
        // Left open, the sheet could cover controls in the next view and so drop them from the
        // overlap check.
        Show(s.path, false);
    }
}

TEST_F(LayoutTest, EveryRacePanelFitsEveryWindow) {
    store->SetInt(Keys::CurrentLevel, 0);
    ASSERT_TRUE(engine.LoadNow(SceneForLevel(0)));
    Frames(2);
    CheckView("starting grid");
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    // Waits for the running-race part of the panel to appear, for at most 1200 frames or 20
    // seconds of game time, so a start that never comes cannot hang the test.
    for (int i = 0;
         i < 60 * 20 && !engine.Find("RaceCanvas/RacePanel/AfterRaceStart")->activeInHierarchy();
         ++i)
        Frames(1);
    CheckView("race");
    race->PauseRace();
    Frames(1);
    CheckView("pause");
    // The second call ends the pause before the closing panels are shown.
    race->PauseRace();
    Frames(1);
    for (const char* panel : {"RaceCanvas/FailRacePanel", "RaceCanvas/RaceCompletePanel"}) {
        // Hides the riding controls, so they are not measured together with the closing panel.
        Show("RaceCanvas/RacePanel", false);
        Show(panel);
        // Both buttons are switched on by hand, so the panel is checked at its fullest.
        for (const char* shown : {"RaceCanvas/RaceCompletePanel/NextButton",
                                  "RaceCanvas/RaceCompletePanel/DoubleRewardButton"})
            Show(shown);
        Frames(1);
        CheckView(panel);
        Show(panel, false);
    }
}

}  // namespace
