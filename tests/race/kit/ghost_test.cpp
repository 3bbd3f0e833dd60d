// The time trial's ghost: the translucent copy, when one is made at a lap's end, when it ends.
#include <gtest/gtest.h>

#include "kit/VehicleController.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "race/GhostVehicle.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/KitVehicles.h"
#include "support/FreshGame.h"

namespace {

using namespace engine;
using Kestrix::GhostVehicle;

// Builds a time trial by hand, with one vehicle in an otherwise empty scene. Nobody drives: a lap
// is faked by filling the player's recorder with RecordLap and then reporting its time with
// EndLap, so each test picks both the length of a recording and how fast it was.
class GhostTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        scenes::RegisterKitVehicles();
        Scene& scene = engine.CreateEmptyScene("GhostTest");
        race = &scene.CreateObject("RaceManager").AddComponent<Kestrix::RaceManager>();
        race->settings._raceType = Kestrix::RaceType::TimeTrial;
        auto tmpl = Resources::Load<ObjectTemplate>("Brasca");
        ASSERT_TRUE(tmpl);
        player = &Object::Instantiate(*tmpl, Vec3(0, 0.3f, 0));
        ghost = &player->AddComponent<GhostVehicle>();
        stats = player->GetComponent<Kestrix::Statistics>();
        ASSERT_NE(stats, nullptr);
        // The singleton must be the manager made here, or the settings and live state the tests
        // use would belong to another race.
        ASSERT_EQ(Kestrix::RaceManager::instance.get(), race);
    }
    void TearDown() override { Log::SetEchoToStderr(true); }
    // Appends states one metre apart along z, so 40 states run from z = 0 to z = 39. It does not
    // empty the recorder first. The number of states serves as the lap's mark: a ghost's count
    // tells which lap it drives.
    void RecordLap(size_t states) {
        for (size_t k = 0; k < states; ++k) {
            Kestrix::VehicleState s;
            s.Position = Vec3(0, 0.3f, float(k));
            ghost->vehicleState.push_back(s);
        }
    }
    // A lap ends in `time` seconds.
    void EndLap(float time) {
        // Both counters get the same time before the check, so it sees one consistent lap.
        stats->lapTimeCounter = time;
        stats->prevLapCounter = time;
        stats->CheckForBestTime();
    }
    // These pointers own nothing; they point into the scene made in SetUp.
    Kestrix::RaceManager* race = nullptr;
    SceneObject* player = nullptr;
    GhostVehicle* ghost = nullptr;
    Kestrix::Statistics* stats = nullptr;
};

// Lap times of 30, 31, 30 and 29 seconds come with 40, 50, 30 and 25 states. The ghosts must then
// hold 40 states, 40 again, no new ghost, and 25.
TEST_F(GhostTest, EachLapMakesAGhostOfTheBestSoFarButAnEqualLapMakesNone) {
    RecordLap(40);
    EndLap(30.0f);  // the first lap
    SceneObject* first = race->live.activeGhostCar.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<GhostVehicle>()->vehicleState.size(), 40u);
    EXPECT_TRUE(ghost->vehicleState.empty()) << "the next lap records afresh";
    engine.Tick(0.02f);

    RecordLap(50);
    EndLap(31.0f);  // slower: the ghost drives the best lap again
    SceneObject* second = race->live.activeGhostCar.get();
    // A different object that drives the same lap: the slower lap starts the best one over in a
    // new ghost. Only the address of the first ghost is used from here on.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetComponent<GhostVehicle>()->vehicleState.size(), 40u);
    engine.Tick(0.02f);

    RecordLap(30);
    EndLap(30.0f);  // exactly as fast: no new ghost, the last one goes on
    EXPECT_EQ(race->live.activeGhostCar.get(), second);
    // The equal lap makes no ghost, yet its 30 states are still dropped, so the next recording
    // starts empty.
    EXPECT_TRUE(ghost->vehicleState.empty());

    RecordLap(25);
    EndLap(29.0f);  // faster: its own lap
    SceneObject* fourth = race->live.activeGhostCar.get();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->GetComponent<GhostVehicle>()->vehicleState.size(), 25u);
}

// Calls CreateGhostVehicle directly, without a lap time, so only the copy itself is tested.
TEST_F(GhostTest, TheGhostIsATranslucentCopyThatIsNoRacer) {
    RecordLap(20);
    race->CreateGhostVehicle(player);
    SceneObject* copy = race->live.activeGhostCar.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Ghost");
    // A copy still tagged "Player" could be found in place of the real vehicle by code that looks
    // the player up by tag, as KitRace::Player does.
    EXPECT_TRUE(copy->CompareTag("Untagged"));
    EXPECT_EQ(copy->GetComponent<Kestrix::Statistics>(), nullptr);
    EXPECT_EQ(race->Racers().size(), 1u);
    EXPECT_EQ(copy->layer(), LayerMask::NameToLayer("IgnoreCollision"));
    // The body has three materials and no ghost material: each turns translucent in its colour.
    auto* body = copy->Find("Body")->GetComponent<Renderer>();
    ASSERT_EQ(body->sharedMaterials().size(), 3u);
    const Vec4 paint = player->Find("Body")->GetComponent<Renderer>()->sharedMaterials()[0]->color;
    for (const MaterialRef& m : body->sharedMaterials()) {
        EXPECT_EQ(m->shader, race->settings.ghostShader);
        EXPECT_FLOAT_EQ(m->color.a, race->settings.ghostAlpha);
    }
    // Compared as Vec3 to leave alpha out, the one part of the colour that is meant to differ.
    EXPECT_EQ(Vec3(body->sharedMaterials()[0]->color), Vec3(paint));
    // The player's own look is untouched.
    EXPECT_FLOAT_EQ(player->Find("Body")->GetComponent<Renderer>()->sharedMaterials()[0]->color.a,
                    1.0f);
    // With no ghost shader set, the copy must fall back to a built-in translucent one.
    race->settings.ghostShader.clear();
    race->CreateGhostVehicle(player);
    for (const MaterialRef& m :
         race->live.activeGhostCar->Find("Body")->GetComponent<Renderer>()->sharedMaterials())
        EXPECT_EQ(m->shader, "Transparent/Diffuse");
}

TEST_F(GhostTest, AGhostEndsWhenItsFrameReachesItsLastState) {
    for (const size_t states : {size_t(0), size_t(1), size_t(2), size_t(6)}) {
        SCOPED_TRACE(states);
        // RecordLap appends, so without this the last round would hold 0 + 1 + 2 + 6 = 9 states
        // and not 6.
        ghost->ClearValues();
        RecordLap(states);
        race->CreateGhostVehicle(player);
        // A Ref and not a raw pointer, because it turns false once the ghost is gone, which is
        // what the test waits for.
        Ref<SceneObject> copy = race->live.activeGhostCar;
        ASSERT_TRUE(copy);
        // Playing frames 1 .. states-2, then gone.
        const int steps = std::max(1, int(states) - 1);
        // With 6 states there are 5 steps: the ghost must outlive four ticks and go with the
        // fifth. With 0, 1 or 2 states there is one step, so this loop does not run.
        for (int k = 0; k < steps - 1; ++k) {
            engine.Tick(0.02f);
            ASSERT_TRUE(copy) << "ended early at step " << k;
        }
        engine.Tick(0.02f);
        // One more frame without any game time, so a ghost that ended in the last step has a frame
        // in which to disappear.
        engine.Tick(0.0f);
        EXPECT_FALSE(copy);
    }
}

}  // namespace
