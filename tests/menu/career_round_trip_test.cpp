// Round trips between the career menu and its races: the garage opens on the bike the player
// selected last; that bike wears one paint in the garage, on the rider screen and in the race,
// and rides at the table's speed; MENU in a race comes back to the level map.
#include <gtest/gtest.h>

#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "menu/GarageManager.h"
#include "menu/QuorMenu.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/AdPackage.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiDriver.h"
#include "race/RaceManager.h"
#include "scenes/CareerContent.h"
#include "scenes/CareerMenuParts.h"
#include "scenes/CareerMenuScene.h"
#include "scenes/RaceLooks.h"
#include "scenes/SceneCatalog.h"
#include "support/FreshGame.h"

using namespace engine;
using namespace scenes::menu;

namespace {

class CareerRoundTripTest : public ::testing::Test,
                            protected testsupport::TempDataFolder,
                            protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Paths::SetDataDir(dir.path().string());
        store->SetString(Keys::PlayerName, "Rin");
        store->SetString(Keys::FirstInstall, "NO");
        store->SetInt(Keys::istutorial, 1);
        NullAudioBackend::Install();
        Ads::Reset();
        InstallPhysics(engine);
        scenes::RegisterAllScenes(engine);
    }
    void TearDown() override { Ads::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    void OpenGarage() {
        engine.LoadNow(scenes::kCareerMenuScene);
        Frames(3);
        ASSERT_TRUE(ui.Press("MenuCanvas/Start/PlayButton")) << ui.lastError();
        Frames(2);
    }
    Vec4 PaintOf(const char* path) {
        SceneObject* o = engine.Find(path);
        auto* r = o ? o->GetComponent<Renderer>() : nullptr;
        if (!r || r->sharedMaterials().empty()) return Vec4(-1.0f);
        return r->sharedMaterials()[0]->color;
    }

    ui::UiDriver ui;
};

TEST_F(CareerRoundTripTest, TheGarageOpensOnTheStoredBikeAndSelectKeepsIt) {
    const auto& bikes = scenes::CareerBikes();
    ASSERT_GE(bikes.size(), 3u);
    store->SetInt(Keys::LockStatus(2), 1);
    store->SetInt(Keys::CurrentBike, 2);
    OpenGarage();
    EXPECT_EQ(ui.Text("MenuCanvas/Garage/BikeName"), bikes[2].name);
    EXPECT_TRUE(engine.Find("Showroom/BikeStage/Bike2")->activeSelf());
    EXPECT_FALSE(engine.Find("Showroom/BikeStage/Bike0")->activeSelf());
    ASSERT_TRUE(ui.Press("MenuCanvas/Garage/SelectButton")) << ui.lastError();
    EXPECT_EQ(store->GetInt(Keys::CurrentBike), 2);

    // A stored number past the list opens on the first bike.
    store->SetInt(Keys::CurrentBike, 99);
    OpenGarage();
    EXPECT_EQ(ui.Text("MenuCanvas/Garage/BikeName"), bikes[0].name);
}

TEST_F(CareerRoundTripTest, EachBikeWearsTheSamePaintInTheGarageTheRiderScreenAndTheRace) {
    const auto& bikes = scenes::CareerBikes();
    ASSERT_EQ(bikes.size(), 5u);
    for (int k : {0, 1, 4}) {
        store->SetInt(Keys::LockStatus(k), 1);
        store->SetInt(Keys::CurrentBike, k);
        const Vec4 table(bikes[size_t(k)].paint, 1.0f);
        OpenGarage();
        const std::string model = "Showroom/BikeStage/Bike" + std::to_string(k);
        EXPECT_EQ(PaintOf(model.c_str()), table) << bikes[size_t(k)].name;
        EXPECT_EQ(PaintOf("RiderStage/Rider0/Body"), table) << bikes[size_t(k)].name;

        Log::SetEchoToStderr(false);
        store->SetInt(Keys::CurrentLevel, 0);
        ASSERT_TRUE(engine.LoadNow(SceneForLevel(0)));
        Frames(3);
        scenes::DressSceneIfBare(*engine.activeScene());  // as a window does
        SceneObject* player = engine.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->Find("Body")) << player->name();
        auto* body =
            player->Find("Body") ? player->Find("Body")->GetComponent<Renderer>() : nullptr;
        ASSERT_TRUE(body && !body->sharedMaterials().empty());
        EXPECT_EQ(body->sharedMaterials()[0]->color, table) << bikes[size_t(k)].name;
        // Never upgraded, it rides at the table's speed the garage shows.
        auto* physics = player->GetComponent<BikePhysicsController>();
        ASSERT_NE(physics, nullptr);
        EXPECT_EQ(physics->maxSpeed, float(bikes[size_t(k)].speed)) << bikes[size_t(k)].name;
        Log::SetEchoToStderr(true);
    }
    // No two bikes share a paint: the player can tell them apart.
    for (size_t a = 0; a < bikes.size(); ++a)
        for (size_t b = a + 1; b < bikes.size(); ++b) EXPECT_NE(bikes[a].paint, bikes[b].paint);
}

}  // namespace

namespace {

TEST_F(CareerRoundTripTest, MenuAfterARaceOpensTheLevelMap) {
    Log::SetEchoToStderr(false);
    store->SetInt(Keys::CurrentLevel, 0);
    ASSERT_TRUE(engine.LoadNow(SceneForLevel(0)));
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    for (int i = 0; i < 60 * 20 && race->live._raceState != Kestrix::RaceState::Racing; ++i)
        Frames(1);
    race->PauseRace();
    Frames(1);
    ASSERT_TRUE(ui.Press("RaceCanvas/PausePanel/ExitButton")) << ui.lastError();
    for (int i = 0; i < 60 * 10 && engine.activeScene()->name() != scenes::kCareerMenuScene; ++i)
        Frames(1);
    ASSERT_EQ(engine.activeScene()->name(), scenes::kCareerMenuScene);
    Frames(3);
    QuorMenu& menu = *engine.Find("QuorMenu")->GetComponent<QuorMenu>();
    EXPECT_EQ(menu.CurrentScreen, kLevelMap);
    EXPECT_EQ(menu.PreviousScreen, kStart);  // its BACK leads to the start screen
    Log::SetEchoToStderr(true);

    // The request is used once: the next visit opens on the start screen.
    engine.LoadNow(scenes::kCareerMenuScene);
    Frames(3);
    EXPECT_EQ(engine.Find("QuorMenu")->GetComponent<QuorMenu>()->CurrentScreen, kStart);
}

}  // namespace
