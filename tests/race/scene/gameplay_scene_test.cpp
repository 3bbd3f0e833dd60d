// The "GamePlay" scene built from its track file: three racers moved round the real circuit
// reach the results screen with ranks, times and the reward paid into the store.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "core/PlayerData.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiDriver.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerTemplates.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

class GamePlaySceneTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        NullAudioBackend::Install();
        InstallPhysics(engine);
        scenes::RegisterRacerTemplates();
        engine.RegisterScene("GamePlay", 2,
                             [](Scene& s) { scenes::BuildRaceScene(s, "GamePlay"); });
    }
};

TEST_F(GamePlaySceneTest, ThreeRacersDrivenRoundTheCircuitReachTheResults) {
    Random::InitState(3);
    ASSERT_TRUE(engine.LoadNow("GamePlay"));
    engine.Tick(1.0f / 60);
    auto* race = Kestrix::RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    std::vector<Kestrix::Statistics*> racers = race->Racers();
    ASSERT_EQ(racers.size(), 3u);  // level 0
    EXPECT_GE(race->live.spawnpoints.size(), 8u);
    auto* circuit = race->settings.pathContainer->GetComponent<Kestrix::WaypointCircuit>();
    ASSERT_NE(circuit, nullptr);
    const float lap = circuit->distances.back();
    EXPECT_GT(lap, 1000.0f);

    // The player is fastest; each racer keeps its own distance along the curve, starting a few
    // metres behind the line so the first pass of the finish does not count as a lap.
    std::vector<float> distance(racers.size(), -8.0f), speed(racers.size());
    for (size_t k = 0; k < racers.size(); ++k) {
        speed[k] = racers[k]->IsPlayer() ? 60.0f : 45.0f + 5.0f * float(k);
        if (auto* body = racers[k]->gameObject().GetComponent<RigidBody>())
            body->isKinematic = true;
    }
    auto place = [&](size_t k) {
        const float d = distance[k];
        const Vec3 p = circuit->GetRoutePosition(d) + Vec3(0, 0.5f, 0);
        const Vec3 ahead = circuit->GetRoutePosition(d + 2.0f) + Vec3(0, 0.5f, 0);
        const Quat q = math::LookRotation(ahead - p);
        if (auto* body = racers[k]->gameObject().GetComponent<RigidBody>()) body->Teleport(p, q);
        else racers[k]->gameObject().transform().SetPositionAndRotation(p, q);
    };
    for (size_t k = 0; k < racers.size(); ++k) place(k);

    int frames = 0;
    while (!race->live.raceStarted && frames++ < 60 * 10) engine.Tick(1.0f / 60);
    ASSERT_TRUE(race->live.raceStarted);
    const int limit = 60 * 120;
    for (frames = 0; frames < limit && race->live._raceState != Kestrix::RaceState::Complete;
         ++frames) {
        for (size_t k = 0; k < racers.size(); ++k) {
            distance[k] += speed[k] * Time::deltaTime();
            place(k);
        }
        engine.Tick(1.0f / 60);
    }
    ASSERT_EQ(race->live._raceState, Kestrix::RaceState::Complete);
    // Let the others finish too.
    for (frames = 0; frames < 60 * 60; ++frames) {
        bool all = true;
        for (size_t k = 0; k < racers.size(); ++k) {
            distance[k] += speed[k] * Time::deltaTime();
            place(k);
            all = all && racers[k]->finishedRace;
        }
        engine.Tick(1.0f / 60);
        if (all) break;
    }
    for (auto* r : racers) EXPECT_TRUE(r->finishedRace) << r->racerDetails.racerName;

    Kestrix::RaceUI* ui = Kestrix::RaceUI::instance.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->raceCompletePanel->activeSelf());
    engine.Tick(1.0f / 60);  // the results table refreshes each frame
    ASSERT_GE(ui->raceResults.size(), 3u);
    for (size_t row = 0; row < 3; ++row) {
        const Kestrix::RacerInfoUI& r = ui->raceResults[row];
        EXPECT_EQ(r.position->text, std::to_string(row + 1));
        EXPECT_NE(r.totalTime->text, "Running...");
        EXPECT_EQ(r.totalTime->text.size(), 8u) << r.totalTime->text;  // mm:ss:hh
        EXPECT_NE(r.bestLapTime->text, "--:--:--");
    }
    Kestrix::Statistics* player = nullptr;
    for (auto* r : racers)
        if (r->IsPlayer()) player = r;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(ui->raceResults[0].name->text, player->racerDetails.racerName);
    EXPECT_EQ(player->rank, 1);
    // Level 0 won on the newest open level: 500 coins, the next level open.
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 500);
    EXPECT_EQ(store->GetInt(Keys::UnlockedLevel), 1);
    EXPECT_EQ(ui->rewardTexts.rewardCurrency->text, "500");
    EXPECT_TRUE(store->HasKey(Keys::BestTimeFloat("GamePlay")));
}

}  // namespace

namespace {

TEST_F(GamePlaySceneTest, TheResetButtonPutsThePlayerBackAtTheLastNodePassed) {
    Random::InitState(5);
    ASSERT_TRUE(engine.LoadNow("GamePlay"));
    auto* race = Kestrix::RaceManager::instance.get();
    int frames = 0;
    while (!race->live.raceStarted && frames++ < 60 * 10) engine.Tick(1.0f / 60);
    ASSERT_TRUE(race->live.raceStarted);
    SceneObject* player = engine.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* stats = player->GetComponent<Kestrix::Statistics>();
    // Off the road, far from the track.
    player->GetComponent<RigidBody>()->Teleport(Vec3(500, 5, 500), Quat(1, 0, 0, 0));
    engine.Tick(1.0f / 60);
    SceneObject* node = stats->lastPassedNode.get();
    ASSERT_NE(node, nullptr);
    ui::UiDriver driver;
    ASSERT_TRUE(driver.Press("RaceCanvas/RacePanel/VehicleControls/Respawn"));
    engine.Tick(1.0f / 60);
    EXPECT_LT(glm::distance(player->transform().position(), node->transform().position()), 3.0f);
    ASSERT_NE(player->Find("Body"), nullptr);
    EXPECT_EQ(player->Find("Body")->layer(),
              LayerMask::kIgnoreCollision);  // passes through others for 3 s
}

}  // namespace
