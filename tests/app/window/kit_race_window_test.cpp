// The kit's own tracks drawn in the game's window pieces: a car on the road, the time trial's
// translucent ghost, and the replay screen with its buttons and bar.
#include <gtest/gtest.h>

#include "RaceWindowFixture.h"
#include "kit/PlayerControl.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "race/ReplayManager.h"
#include "race/Statistics.h"

using namespace racewin;
using engine::PixelImage;

namespace {

// The tests prove a thing is drawn by difference: the same moment is rendered with and without it,
// no tick between, and the pixels that changed are counted.
class KitRaceWindowTest : public RaceWindowTest {
protected:
    // The preferences go in before LoadNow, so whatever the scene reads while it starts already
    // belongs to this race.
    void LoadKit(const std::string& track, const std::string& type, const std::string& vehicle,
                 int opponents) {
        engine::Prefs::SetString(Keys::PlayerVehicle, vehicle);
        engine::Prefs::SetString(Keys::RaceType, type);
        engine::Prefs::SetString(Keys::AiDifficulty, "Meduim");
        engine::Prefs::SetInt(Keys::Opponents, opponents);
        engine::Prefs::SetInt(Keys::Laps, 1);
        ASSERT_TRUE(engine_->LoadNow(track));
        scenes::DressSceneIfBare(*engine_->activeScene());
        Tick(1);
    }
    // Called from inside TickUntil's condition, so it is tried again at each check. It does
    // nothing while there is no tagged player, or while PlayerControl is missing or disabled.
    void ComputerDrives() {
        if (engine::SceneObject* p = engine_->FindWithTag("Player"))
            if (auto* input = p->GetComponent<Kestrix::PlayerControl>(); input && input->enabled())
                p->GetComponent<Kestrix::Statistics>()->AIMode();
    }
    // Pixels that differ clearly between two renders.
    static int Changed(const PixelImage& a, const PixelImage& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const auto* p = a.at(x, y);
                const auto* q = b.at(x, y);
                // The three channel differences are added up: (100,100,100) against (115,115,110)
                // gives 40 and is not counted, against (115,115,111) it gives 41 and is. The loops
                // take their bounds from a, so b must be at least as large.
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40) ++n;
            }
        return n;
    }
    // Switches the two drawn parts, not the racer itself, which stays active and can still be
    // found by its tag. A part the racer lacks is skipped.
    static void Show(engine::SceneObject& racer, bool on) {
        for (const char* part : {"Body", "Wheels"})
            if (engine::SceneObject* p = racer.Find(part)) p->SetActive(on);
    }
};

TEST_F(KitRaceWindowTest, ACarOnTheRoadHasABodyAndFourWheels) {
    LoadKit("HarbourLoop", "Circuit", "Brasca", 3);
    ASSERT_TRUE(PastTheCountdown());
    engine::SceneObject* car = engine_->FindWithTag("Player");
    ASSERT_TRUE(car);
    ASSERT_TRUE(car->Find("Wheels/FrontLeft") && car->Find("Wheels/RearRight"));
    const PixelImage with = ThroughPng(Render(1280, 720, false), "kit-car");
    Show(*car, false);
    // Nothing has ticked since the first render, so the hidden car is what differs. The limit
    // below works out at 9216 pixels.
    const PixelImage without = Render(1280, 720, false);
    Show(*car, true);
    // The chase camera looks at the car from behind: it fills a good patch of the frame.
    EXPECT_GT(Changed(with, without), 1280 * 720 / 100);
    EXPECT_GT(Measure(with).colours, 200);
}

TEST_F(KitRaceWindowTest, TheTimeTrialGhostIsDrawnTranslucent) {
    LoadKit("PineValley", "TimeTrial", "Ostrel", 0);
    auto* race = this->race();
    ASSERT_TRUE(race);
    ASSERT_TRUE(TickUntil(
        [&] {
            ComputerDrives();
            return bool(race->live.activeGhostCar);
        },
        60 * 120));
    Tick(120);  // the ghost drives ahead of or behind the player
    // Fetched only after the 120 ticks, so a ghost that went away meanwhile is caught by the
    // ASSERT instead of being used through an old pointer.
    engine::SceneObject* ghost = race->live.activeGhostCar.get();
    ASSERT_TRUE(ghost);
    engine::SceneObject* player = engine_->FindWithTag("Player");
    Show(*player, false);  // the ghost alone, where it drives
    engine::Scene* scene = engine_->activeScene();
    (void)scene;
    const PixelImage with = ThroughPng(Render(1280, 720, false), "kit-ghost");
    Show(*ghost, false);
    const PixelImage without = Render(1280, 720, false);
    Show(*ghost, true);
    Show(*player, true);
    EXPECT_GT(Changed(with, without), 200) << "the ghost is not in view";
    // The pixel count would pass for an opaque car too; the alpha of each body material is what
    // tells a translucent one.
    for (const auto& m : ghost->Find("Body")->GetComponent<engine::Renderer>()->sharedMaterials())
        EXPECT_LT(m->color.a, 0.5f);
}

TEST_F(KitRaceWindowTest, TheReplayScreenShowsItsButtonsAndAMovingBar) {
    LoadKit("HarbourLoop", "Circuit", "Brasca", 2);
    ASSERT_TRUE(TickUntil(
        [&] {
            // With the computer at the wheel the race can reach its end without key presses.
            ComputerDrives();
            return race()->live._raceState == Kestrix::RaceState::Complete;
        },
        60 * 240));
    // Invoke runs the button's handlers directly, so neither the mouse nor the button's place on
    // screen matters here.
    engine_->Find("RaceCanvas/RaceCompletePanel/ReplayButton")
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
    // 240 frames of 1/60 s are four seconds of game time, in which the replay must pass the 5%
    // checked below.
    Tick(240);
    ASSERT_EQ(race()->live._raceState, Kestrix::RaceState::Replay);
    const PixelImage full = ThroughPng(Render(1280, 720), "kit-replay");
    const PixelImage view = Render(1280, 720, false);
    for (const char* button : {"NormalSpeedButton", "DoubleSpeedButton", "QuadrupleSpeedButton",
                               "PauseButton", "RestartButton", "ExitButton"}) {
        const PixelRect r =
            ScreenRectOf(std::string("RaceCanvas/ReplayPanel/") + button, 1280, 720);
        EXPECT_GT(NewBrightPixels(full, view, r), 10) << button;
    }
    const float fill = Kestrix::ReplayManager::instance->ReplayPercent;
    EXPECT_GT(fill, 0.05f);
    // Only the filled part of the bar is searched: a bar from x 200 to 1000 with fill 0.25 is
    // checked from 200 to 400.
    const PixelRect bar = ScreenRectOf("RaceCanvas/ReplayPanel/Progress", 1280, 720);
    EXPECT_GT(
        NewBrightPixels(full, view,
                        {bar.x0, bar.y0, bar.x0 + int(fill * float(bar.x1 - bar.x0)), bar.y1}),
        20);
}

}  // namespace
