// The race kit's front end end to end, with a fresh data folder and no window: from the career
// start screen into the kit, a car bought and painted, the race options set, the race launched
// with exactly those options, and back. Every step presses the UI by object path.
#include <gtest/gtest.h>

#include "e2e/GameFlow.h"

#include <functional>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "kit/PlayerControl.h"
#include "kitmenu/KXMenuManager.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/AnalyticsClient.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/SceneCatalog.h"

using namespace engine;

namespace {

class KitFlow : public e2etest::GameFlow {
protected:
    Kestrix::KXMenuManager& Menu() { return *engine->FindObjectOfType<Kestrix::KXMenuManager>(); }
    // The paint or rim finish the displayed vehicle wears, by offer name.
    std::string Worn(bool rim) {
        auto& m = Menu();
        const auto& v = m.menuVehicles[size_t(m.vehicleIndex)];
        const auto& offers = rim ? m.rims : m.bodyColors;
        const TextureRef worn = (rim ? v.VehicleRims : v.vehicleBody)->mainTexture;
        for (const auto& o : offers)
            if (o.visualUpgrade[size_t(m.vehicleIndex)].texture == worn) return o.name;
        return "";
    }
};

TEST_F(KitFlow, FromTheCareerStartScreenThroughTheShopToTheRaceAndBack) {
    // A first start: notice, profile name and the sign-up coins, then the start screen.
    ASSERT_TRUE(engine->LoadNow(scenes::FirstSceneName()));
    ASSERT_TRUE(Until([&] { return ui.IsActive("PolicyCanvas/Privacy"); }, 7.0));
    Press("PolicyCanvas/Privacy/AcceptButton");
    ASSERT_TRUE(Until([&] { return InScene("MainMenuQuor"); }, 2.0));
    Seconds(0.2);
    ASSERT_TRUE(ui.Type("MenuCanvas/Profile/NameInput", "Rin"));
    Press("MenuCanvas/Profile/OkButton");
    Press("MenuCanvas/SignUpReward/ClaimButton");
    ASSERT_TRUE(ui.IsActive("MenuCanvas/Start/RaceKitButton"));
    Press("MenuCanvas/Start/RaceKitButton");
    ASSERT_TRUE(Until([&] { return InScene("KitMenu"); }, 2.0));
    Seconds(0.2);
    EXPECT_EQ(ui.Text("KitCanvas/TopBar/Coins"), core::FormatN0(2000));

    // The showroom: the second car is for sale and bought.
    Press("KitCanvas/Main/ShowroomButton");
    Press("KitCanvas/NextArrow");
    ASSERT_EQ(ui.Text("KitCanvas/Showroom/VehicleName"), "Ostrel");
    EXPECT_EQ(ui.Text("KitCanvas/ItemPrice"), core::FormatN0(1200) + " Cr");
    Press("KitCanvas/Showroom/BuyButton");
    EXPECT_EQ(ui.Text("KitCanvas/Prompt/Window/Title"), "CONFIRM ACTION");
    Press("KitCanvas/Prompt/Window/AcceptButton");
    EXPECT_EQ(ui.Text("KitCanvas/TopBar/Coins"), core::FormatN0(800));
    EXPECT_TRUE(ui.IsActive("KitCanvas/Showroom/CustomizeButton"));

    // A colour and a rim in the cart, bought together.
    Press("KitCanvas/Showroom/CustomizeButton");
    Press("KitCanvas/Customize/Offers/Colours/Colour3");
    Press("KitCanvas/Customize/Offers/Rims/Rim2");
    EXPECT_EQ(ui.Text("KitCanvas/ItemPrice"), core::FormatN0(500) + " Cr");
    Press("KitCanvas/Customize/BuyButton");
    Press("KitCanvas/Prompt/Window/AcceptButton");
    EXPECT_TRUE(ui.IsActive("KitCanvas/Showroom"));
    EXPECT_EQ(Worn(false), "Midnight Blue");
    EXPECT_EQ(Worn(true), "Black Chrome");
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 300);

    // Chosen, then the race options: Drift, 2 laps, 3 opponents, Hard.
    Press("KitCanvas/Showroom/SelectButton");
    EXPECT_EQ(store->GetInt(Keys::SelectedVehicle, -1), 1);
    Press("KitCanvas/Main/RaceButton");
    ASSERT_EQ(ui.Text("KitCanvas/Tracks/TrackName"), "HarbourLoop");
    Press("KitCanvas/Tracks/RaceType/Plus", 6);
    Press("KitCanvas/Tracks/Laps/Minus");
    Press("KitCanvas/Tracks/Opponents/Minus");
    Press("KitCanvas/Tracks/Difficulty/Plus", 3);
    EXPECT_EQ(ui.Text("KitCanvas/Tracks/RaceType/Value"), "Drift");
    EXPECT_EQ(ui.Text("KitCanvas/Tracks/Laps/Value"), "2");
    EXPECT_EQ(ui.Text("KitCanvas/Tracks/Opponents/Value"), "3");
    EXPECT_EQ(ui.Text("KitCanvas/Tracks/Difficulty/Value"), "Hard");
    Press("KitCanvas/Tracks/RaceButton");
    EXPECT_EQ(store->GetString(Keys::PlayerVehicle), "Ostrel");
    EXPECT_EQ(store->GetString(Keys::RaceType), "Drift");
    EXPECT_EQ(store->GetString(Keys::AiDifficulty), "Hard");
    EXPECT_EQ(store->GetInt(Keys::Opponents, -1), 3);
    EXPECT_EQ(store->GetInt(Keys::Laps, -1), 2);

    if (!engine->FindScene("HarbourLoop")) {
        // Without the kit's track scenes the chooser says so and stays usable.
        EXPECT_TRUE(ui.IsActive("KitCanvas/Tracks"));
        EXPECT_EQ(ui.Text("KitCanvas/Prompt/Window/Title"), "TRACK NOT AVAILABLE");
        GTEST_SKIP() << "the kit's track scene HarbourLoop is not part of this build";
    }

    // The race, with exactly the options chosen, driven by the computer to the results.
    ASSERT_TRUE(Until([&] { return InScene("HarbourLoop"); }, 5.0));
    Seconds(0.1);
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->settings._raceType, Kestrix::RaceType::Drift);
    EXPECT_EQ(race->settings.totalLaps, 2);
    // A drift race is the player's alone, whatever the opponent count (the race set-up's rule).
    EXPECT_EQ(race->settings.totalRacers, 1);
    EXPECT_EQ(race->settings.aiDifficulty, Kestrix::AiDifficulty::Hard);
    SceneObject* player = engine->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->name().find("Ostrel"), std::string::npos) << player->name();
    const bool over = Until(
        [&] {
            HandOverToComputer();
            auto* r = Kestrix::RaceManager::instance.get();
            return r && r->live._raceState == Kestrix::RaceState::Complete;
        },
        900.0);
    ASSERT_TRUE(over) << "the race did not end within fifteen minutes of game time";
    Seconds(1.0);
    Press("RaceCanvas/RaceCompletePanel/ExitButton");
    ASSERT_TRUE(Until([&] { return InScene("KitMenu"); }, 5.0));
    Seconds(0.2);

    // Back in the kit: the lower balance, the car in its paint, the track's best time.
    EXPECT_EQ(ui.Text("KitCanvas/TopBar/Coins"), core::FormatN0(store->GetInt(Keys::TotalCoins)));
    EXPECT_LT(store->GetInt(Keys::TotalCoins), 2000);
    Press("KitCanvas/Main/ShowroomButton");
    EXPECT_EQ(ui.Text("KitCanvas/Showroom/VehicleName"), "Ostrel");
    EXPECT_EQ(ui.Text("KitCanvas/ItemPrice"), "");
    EXPECT_EQ(Worn(false), "Midnight Blue");
    EXPECT_EQ(Worn(true), "Black Chrome");
    Press("KitCanvas/TopBar/BackButton");
    Press("KitCanvas/Main/RaceButton");
    EXPECT_NE(ui.Text("KitCanvas/Tracks/Best/Value"), "--:--:--");
}

}  // namespace
