// The kit front end's screens, refresh, browsing, turntable and stat bars.
#include <cmath>

#include "KitMenuFixture.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"

namespace kittest {
namespace {

using engine::Application;

// Walks the menu's screens as a player would: stored keys are set first, Open loads the scene, and
// then button presses, Escape or pointer input lead to the state, panels, texts and vehicle angle
// that are checked. The content table has three vehicles and two tracks, of which Birk (1) and
// Ridge (1) are locked, so browsing wraps at 3 and 2. Later tests use a derived fixture that aims
// the pointer or a finger at vehicle 0 on the turntable.
TEST_F(KitMenuTest, OpensOnTheMainScreenWithTheBalanceAndTheChosenVehicle) {
    store->SetInt(Keys::TotalCoins, 1234567);
    store->SetInt(Keys::SelectedVehicle, 2);
    Open();
    EXPECT_EQ(menu->state, State::Main);
    EXPECT_TRUE(Shown("Main"));
    EXPECT_FALSE(Shown("Showroom"));
    EXPECT_EQ(Text("TopBar/Coins"), N0(1234567));
    EXPECT_FALSE(Shown("VehicleStats"));
    EXPECT_FALSE(Shown("NextArrow"));
    EXPECT_EQ(menu->vehicleIndex, 2);
    EXPECT_TRUE(menu->menuVehicles[2].vehicle->activeSelf());
    EXPECT_FALSE(menu->menuVehicles[0].vehicle->activeSelf());
}

TEST_F(KitMenuTest, EscapeOnTheMainScreenQuits) {
    Open();
    EXPECT_FALSE(Application::quitRequested());
    Escape();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(KitMenuTest, EscapeWhileLoadingOrChoosingAModeChangesNothing) {
    Open();
    // The state is set by hand and drawn with UpdateUI, so Loading can be tested without launching
    // a race.
    for (State s : {State::Loading, State::ModeSelection}) {
        menu->state = s;
        menu->UpdateUI();
        Escape();
        EXPECT_EQ(menu->state, s);
        EXPECT_FALSE(Application::quitRequested());
    }
}

TEST_F(KitMenuTest, TheModePanelIsLeftByItsOwnButtons) {
    Open();
    Press("Main/ModesButton");
    EXPECT_EQ(menu->state, State::ModeSelection);
    EXPECT_TRUE(Shown("Modes"));
    EXPECT_FALSE(Shown("Main"));
    Press("Modes/BackButton");
    EXPECT_EQ(menu->state, State::Main);
    EXPECT_TRUE(Shown("Main"));
    EXPECT_FALSE(Shown("Modes"));
    Press("Main/ModesButton");
    Press("Modes/SingleRaceButton");
    EXPECT_EQ(menu->state, State::TrackSelect);
    EXPECT_TRUE(Shown("Tracks"));
    EXPECT_FALSE(Shown("Modes"));
}

TEST_F(KitMenuTest, SettingsPressedTwiceReturnsToWhereItWasOpened) {
    Open();
    const struct {
        const char* open;
        State state;
        const char* panel;
    } cases[] = {{nullptr, State::Main, "Main"},
                 {"Main/RaceButton", State::TrackSelect, "Tracks"},
                 {"Showroom/CustomizeButton", State::Customize, "Customize"}};
    // The cases form a chain that starts here: Escape leads from the showroom to the main screen,
    // RaceButton to the tracks, and the last case goes back through the main screen and the
    // showroom to Customize. Reordering the table breaks the presses.
    Press("Main/ShowroomButton");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        if (c.state == State::Main) {
            Escape();
        } else if (c.state == State::TrackSelect) {
            Press(c.open);
        } else {
            Escape();  // from the track chooser to the main screen
            Press("Main/ShowroomButton");
            Press(c.open);
        }
        // Stops here if the chain went astray, since the settings checks compare with the screen
        // they were opened from.
        ASSERT_EQ(menu->state, c.state);
        Press("TopBar/SettingsButton");
        EXPECT_TRUE(Shown("Settings"));
        EXPECT_EQ(Text("TopBar/Title"), "SETTINGS");
        Press("TopBar/SettingsButton");
        EXPECT_EQ(menu->state, c.state);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_FALSE(Shown("Settings"));
    }
}

TEST_F(KitMenuTest, BrowsingWrapsBothWaysForVehiclesAndTracks) {
    Open();
    Press("Main/ShowroomButton");
    // From vehicle 0 the left arrow wraps to 2, the last of three; the right arrow then wraps from
    // 2 to 0 and leaves 2 as the previous index.
    Press("PrevArrow");
    EXPECT_EQ(menu->vehicleIndex, 2);
    EXPECT_EQ(Text("Showroom/VehicleName"), "Cato");
    Press("NextArrow");
    EXPECT_EQ(menu->vehicleIndex, 0);
    EXPECT_EQ(menu->prevVehicleIndex, 2);
    Escape();
    Press("Main/RaceButton");
    Press("NextArrow");
    EXPECT_EQ(Text("Tracks/TrackName"), "Ridge");
    // With two tracks the second press goes from 1 back to 0, and the left arrow below wraps from
    // 0 to 1.
    Press("NextArrow");
    EXPECT_EQ(Text("Tracks/TrackName"), "Harbor");
    Press("PrevArrow");
    EXPECT_EQ(Text("Tracks/TrackName"), "Ridge");
}

TEST_F(KitMenuTest, EscapeInTheShowroomShowsTheStoredChoiceAgain) {
    Open();
    Press("Main/ShowroomButton");
    // Two presses display vehicle 2 without selecting it, so leaving has to go back to the stored
    // choice and not keep the one last looked at.
    Press("NextArrow");
    Press("NextArrow");
    Escape();
    EXPECT_EQ(menu->vehicleIndex, 0) << "nothing stored: vehicle 0";
    EXPECT_TRUE(menu->menuVehicles[0].vehicle->activeSelf());
    Press("Main/ShowroomButton");
    // Wraps from 0 to 2. Cato is owned, so its select button is there to press.
    Press("PrevArrow");
    Press("Showroom/SelectButton");  // chooses Cato and leaves the showroom
    EXPECT_EQ(store->GetInt(Keys::SelectedVehicle, -1), 2);
    EXPECT_EQ(menu->state, State::Main);
    Press("Main/ShowroomButton");
    // Wraps from the chosen vehicle 2 to 0, so Escape has something to undo.
    Press("NextArrow");
    Escape();
    EXPECT_EQ(menu->vehicleIndex, 2);
}

TEST_F(KitMenuTest, AStoredChoiceOutsideTheShowroomIsIgnoredWithAWarning) {
    store->SetInt(Keys::SelectedVehicle, 9);
    // Capturing starts before Open because the stored index is checked while the front end starts.
    // The valid indices are 0 to 2.
    engine::LogCapture log;
    Open();
    EXPECT_EQ(menu->vehicleIndex, 0);
    EXPECT_TRUE(storetest::LinesWith(log, {"SelectedVehicle", "9"}).size() == 1);
}

TEST_F(KitMenuTest, TheShowroomAndTrackChooserShowOwnershipPricesAndBestTimes) {
    // Best times are keyed by the track's scene name, TestTrack, and not by its displayed name,
    // Harbor.
    store->SetString(Keys::BestTime("TestTrack"), "01:02:03");
    Open();
    Press("Main/ShowroomButton");
    EXPECT_EQ(Text("TopBar/Title"), "VEHICLE SELECT");
    EXPECT_TRUE(Shown("VehicleStats"));
    EXPECT_EQ(Text("ItemPrice"), "");
    // The lock is judged by its Image's enabled flag; Shown would only tell whether the object is
    // active.
    EXPECT_FALSE(ui.Find("KitCanvas/Lock")->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_TRUE(Shown("Showroom/SelectButton"));
    EXPECT_TRUE(Shown("Showroom/CustomizeButton"));
    EXPECT_FALSE(Shown("Showroom/BuyButton"));
    // Birk costs 1000 and is not owned, so the price and the lock appear and the buy button takes
    // the place of the select button.
    Press("NextArrow");
    EXPECT_EQ(Text("ItemPrice"), N0(1000) + " Cr");
    EXPECT_TRUE(ui.Find("KitCanvas/Lock")->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_FALSE(Shown("Showroom/SelectButton"));
    EXPECT_TRUE(Shown("Showroom/BuyButton"));
    Escape();
    Press("Main/RaceButton");
    EXPECT_EQ(Text("TopBar/Title"), "TRACK SELECT");
    EXPECT_EQ(Text("Tracks/Best/Value"), "01:02:03");
    EXPECT_EQ(Text("Tracks/TrackLength"), "2.0 km");
    EXPECT_EQ(Text("Tracks/RaceType/Value"), "Circuit");
    EXPECT_EQ(Text("Tracks/Difficulty/Value"), "Meduim");
    EXPECT_EQ(Text("Tracks/Laps/Value"), "3");
    EXPECT_EQ(Text("Tracks/Opponents/Value"), "4");
    EXPECT_EQ(ui.Find("KitCanvas/Tracks/TrackImage")->GetComponent<engine::ui::Image>()->sprite,
              "track-harbor");
    EXPECT_TRUE(Shown("Tracks/RaceButton"));
    Press("NextArrow");
    // No time is stored for Ridge's scene, so the row falls back to dashes.
    EXPECT_EQ(Text("Tracks/Best/Value"), "--:--:--");
    EXPECT_EQ(Text("Tracks/RaceType/Value"), "SpeedTrap");
    EXPECT_FALSE(Shown("Tracks/RaceButton"));
    EXPECT_TRUE(Shown("Tracks/BuyButton"));
    EXPECT_EQ(Text("ItemPrice"), N0(500) + " Cr");
}

TEST_F(KitMenuTest, BrowsingKeepsTheTurntablesAngle) {
    Open();
    Press("Main/ShowroomButton");
    // With the spin off, no frame adds its own turn to the 123 degrees the next vehicle has to
    // take over.
    menu->autoRotateVehicles = false;
    menu->menuVehicles[0].vehicle->transform().setEulerAngles(engine::Vec3(0, 123, 0));
    Press("NextArrow");
    EXPECT_NEAR(menu->menuVehicles[1].vehicle->transform().eulerAngles().y, 123.0f, 0.01f);
    EXPECT_FALSE(menu->menuVehicles[0].vehicle->activeSelf());
}

TEST_F(KitMenuTest, StatBarsEaseTowardsTheDisplayedVehicle) {
    Open();
    Press("Main/ShowroomButton");
    auto* bar = menu->speed.get();
    ASSERT_NE(bar, nullptr);
    const float before = bar->fillAmount();
    Tick(1);
    // A frame covers 3 * dt, here 0.05, of the distance still left: a bar at 0 would move to 0.03
    // on its way to 0.6.
    const float expected = before + (0.6f - before) * (3.0f / 60.0f);
    EXPECT_NEAR(bar->fillAmount(), expected, 1e-4f);
    // Each frame leaves 95% of the distance, so after 240 frames about 0.000005 of it remains, far
    // inside the tolerance.
    Tick(240);
    EXPECT_NEAR(bar->fillAmount(), 0.6f, 1e-3f);
    // The bars follow the displayed vehicle even when it is locked: Birk has speed 0.9 and braking
    // 0.6.
    Press("NextArrow");
    Tick(240);
    EXPECT_NEAR(bar->fillAmount(), 0.9f, 1e-3f);
    EXPECT_NEAR(menu->braking->fillAmount(), 0.6f, 1e-3f);
}

// Reads vehicle 0, the one displayed when no choice is stored, so tests using these helpers must
// not browse to another.
class KitTurntableTest : public KitMenuTest {
protected:
    float Yaw() const { return menu->menuVehicles[0].vehicle->transform().eulerAngles().y; }
    // Projects a point 0.6 above the vehicle's position through the main camera and drops the
    // depth, which gives the pixel a press has to hit. It is worked out anew on each call.
    engine::Vec2 VehicleOnScreen() const {
        const engine::Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
        const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(
            menu->menuVehicles[0].vehicle->transform().position() + engine::Vec3(0, 0.6f, 0),
            screen);
        return engine::Vec2(p.x, p.y);
    }
};

TEST_F(KitTurntableTest, TheVehicleSpinsByItselfAtTheConfiguredSpeed) {
    Open();
    const float before = Yaw();
    Tick(60);
    // Adding 360 before fmod keeps the result right when the yaw passes zero: from 358 to 3 gives
    // 3 - 358 + 360 = 5. The 60 frames are one second, so that is 5 degrees a second.
    const float turned = std::fmod(Yaw() - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 5.0f, 0.2f);
}

TEST_F(KitTurntableTest, APressBesideTheVehicleKeepsTheSpinAndOneOnItStopsIt) {
    Open();
    Press("Main/ShowroomButton");
    // A point near the left edge, clear of the vehicle: the press finds no target and the spin
    // goes on.
    input->MovePointer(engine::Vec2(20, 200));
    input->PressPointer();
    Tick(2);
    EXPECT_FALSE(menu->raycastTarget);
    EXPECT_TRUE(menu->autoRotateVehicles);
    // The release gets its own frames, so that the press on the vehicle below counts as a new one.
    input->ReleasePointer();
    Tick(2);

    input->MovePointer(VehicleOnScreen());
    input->PressPointer();
    Tick(2);
    EXPECT_TRUE(menu->raycastTarget);
    EXPECT_FALSE(menu->autoRotateVehicles);
    // A mouse drag turns it by one degree per pixel, against the pointer's movement.
    const float before = Yaw();
    input->MovePointer(VehicleOnScreen() + engine::Vec2(30, 0));
    Tick(1);
    // The yaw falls as the pointer moves right, so the new angle is subtracted from the old: from
    // 10 to 340 gives 10 - 340 + 360 = 30.
    EXPECT_NEAR(std::fmod(before - Yaw() + 360.0f, 360.0f), 30.0f, 0.05f);
    // Released in the right half: the spin comes back the other way round.
    input->MovePointer(engine::Vec2(float(engine::Screen::width()) * 0.8f, 300));
    // The pointer reaches the right half while still held, because the side on which it is
    // released sets the new direction. This move drags the vehicle too, so the yaw is not compared
    // after it.
    Tick(1);
    input->ReleasePointer();
    Tick(2);
    EXPECT_FALSE(menu->raycastTarget);
    EXPECT_TRUE(menu->autoRotateVehicles);
    EXPECT_EQ(menu->rotateDir, -1.0f);
}

TEST_F(KitTurntableTest, AFingerDragTurnsTheVehicle) {
    engine::Input::setSimulateMouseWithTouches(true);
    Open();
    Press("Main/ShowroomButton");
    input->BeginTouch(1, VehicleOnScreen());
    Tick(2);
    ASSERT_TRUE(menu->raycastTarget);
    const float before = Yaw();
    input->MoveTouch(1, VehicleOnScreen() + engine::Vec2(-25, 0));
    Tick(1);
    // The finger moves left and the yaw rises, hence the opposite subtraction to the mouse test.
    // Touches also act as the mouse here; a drag counted for both would turn the vehicle 50
    // degrees instead of 25.
    EXPECT_NEAR(std::fmod(Yaw() - before + 360.0f, 360.0f), 25.0f, 0.05f);
    input->EndTouch(1);
    Tick(2);
    EXPECT_EQ(menu->rotateDir, 1.0f) << "released in the left half";
}

}  // namespace
}  // namespace kittest
