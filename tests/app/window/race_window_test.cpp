// A career race drawn in the game's window pieces and saved as PNG: the race after the
// countdown (track, bikes and a HUD that holds text, at both desktop sizes), the results
// screen, and the pause button pressed with the mouse through SDL's event queue.
#include <gtest/gtest.h>

#include "RaceWindowFixture.h"
#include "platform/runtime/GameTime.h"
#include "platform/ui/Text.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"

using namespace racewin;
using engine::PixelImage;

namespace {

struct Size {
    int w, h;
};

class RaceAfterCountdown : public RaceWindowTest, public ::testing::WithParamInterface<Size> {};

TEST_P(RaceAfterCountdown, ShowsTheTrackTheBikesAndAHudThatHoldsText) {
    const auto [w, h] = GetParam();
    LoadLevel(0);
    ASSERT_TRUE(race());
    ASSERT_TRUE(PastTheCountdown());
    ASSERT_EQ(race()->live._raceState, Kestrix::RaceState::Racing);

    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const PixelImage full = ThroughPng(Render(w, h), "race-" + size);
    const PixelImage view = ThroughPng(Render(w, h, false), "race-3d-" + size);
    ASSERT_EQ(full.width, w);
    ASSERT_EQ(full.height, h);

    // Not blank: a sky, a road, grass, bikes — many colours, none covering most of the frame.
    const Variety v = Measure(full);
    EXPECT_GT(v.colours, 200);
    EXPECT_LT(v.commonest, 0.5);
    EXPECT_GT(scene_.stats().drawCalls, 20);
    // Sky along the top, road below the chase camera's bike.
    int sky = 0;
    for (int y = 0; y < h / 10; ++y)
        for (int x = 0; x < w; ++x)
            if (view.at(x, y)[2] > view.at(x, y)[0] + 30) ++sky;
    EXPECT_GT(sky, w * h / 10 / 5) << "no sky at the top";
    const auto* road = view.at(w / 2, h - h / 12);
    EXPECT_LT(std::abs(road[0] - road[2]), 30) << "no grey road under the camera";

    // Text in the HUD: position and lap (top left) and the running time (top right) are drawn
    // as glyphs that are not in the 3D view alone.
    EXPECT_GT(ui_.glyphsDrawn(), 20u);
    for (const char* label : {"RaceCanvas/RacePanel/Rank", "RaceCanvas/RacePanel/Lap",
                              "RaceCanvas/RacePanel/TotalTime"}) {
        const PixelRect r = ScreenRectOf(label, w, h);
        EXPECT_GT(NewBrightPixels(full, view, r), (r.y1 - r.y0) * 2) << label << " holds no text";
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, RaceAfterCountdown,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

TEST_F(RaceWindowTest, TheResultsScreenListsTheRacersWithTheirTimes) {
    LoadLevel(0);
    ASSERT_TRUE(PastTheCountdown());
    // The computer rides the player's bike to the end, as --autoplay does.
    engine::SceneObject* player = engine_->FindWithTag("Player");
    ASSERT_TRUE(player);
    player->GetComponent<Kestrix::Statistics>()->AIMode();
    ASSERT_TRUE(TickUntil([&] { return race()->live._raceState == Kestrix::RaceState::Complete; },
                          60 * 240));
    Tick(60);  // the table keeps filling as the others finish

    const PixelImage full = ThroughPng(Render(1280, 720), "results");
    EXPECT_GT(Measure(full).colours, 100);
    // Rows of the results table: position, name and total time hold text, drawn over whatever
    // the 3D view shows behind them (a bright cloud, say): the cell drawn empty lacks it.
    for (const char* cell : {"Position", "Name", "Total"}) {
        const std::string path =
            std::string("RaceCanvas/RaceCompletePanel/RaceResults/Result1/") + cell;
        auto* text = engine_->Find(path)->GetComponent<engine::ui::Text>();
        ASSERT_TRUE(text && !text->text.empty()) << path;
        const std::string held = text->text;
        text->text.clear();
        const PixelImage empty = Render(1280, 720);
        text->text = held;
        const PixelRect r = ScreenRectOf(path, 1280, 720);
        EXPECT_GT(NewBrightPixels(full, empty, r), 10) << path << " holds no text";
    }
}

TEST_F(RaceWindowTest, ClickingThePauseButtonPausesTheRaceAndShowsThePauseScreen) {
    LoadLevel(0);
    ASSERT_TRUE(PastTheCountdown());
    ASSERT_EQ(race()->live._raceState, Kestrix::RaceState::Racing);
    const PixelImage before = Render(1280, 720);

    ClickAt("RaceCanvas/RacePanel/AfterRaceStart/PauseButton", 1280, 720);
    EXPECT_EQ(race()->live._raceState, Kestrix::RaceState::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const PixelImage paused = ThroughPng(Render(1280, 720), "paused");
    const PixelRect resume = ScreenRectOf("RaceCanvas/PausePanel/ResumeButton", 1280, 720);
    EXPECT_GT(NewBrightPixels(paused, before, resume), 20) << "the pause screen is not drawn";

    ClickAt("RaceCanvas/PausePanel/ResumeButton", 1280, 720);
    EXPECT_EQ(race()->live._raceState, Kestrix::RaceState::Racing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
