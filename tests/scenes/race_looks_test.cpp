// The race scene's looks: racers get a bike and rider in their colours as they spawn, the
// scenery is added once, the cameras get lenses, and the chase camera sits behind the bike at
// the package's distance and height.
#include <gtest/gtest.h>

#include "kit/CameraManager.h"
#include "kit/RaceFollowers.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "race/Statistics.h"
#include "scenes/BikeMotion.h"
#include "scenes/RaceCameraRig.h"
#include "scenes/RaceLooks.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerLooks.h"
#include "scenes/RacerTemplates.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

Renderer* PartRenderer(SceneObject& racer, const char* part) {
    SceneObject* o = racer.Find(part);
    return o ? o->GetComponent<Renderer>() : nullptr;
}

TEST(RacerLooks, ARacerSpawnedMidRaceIsDressedInItsColoursOnce) {
    Engine engine;
    Scene& s = engine.CreateEmptyScene("T");
    s.CreateObject("Scenery").AddComponent<scenes::RacerLooks>();
    engine.Tick(1.0f / 60);

    SceneObject& racer = s.CreateObject("Cobra");
    racer.AddComponent<Kestrix::Statistics>().racerDetails.vehicleName = "Cobra";
    SceneObject& prop = s.CreateObject("Cone");  // no statistics: not a racer
    engine.Tick(1.0f / 60);

    ASSERT_TRUE(scenes::HasRacerLook(racer));
    EXPECT_FALSE(prop.Find("Body"));
    Renderer* body = PartRenderer(racer, "Body");
    Renderer* rider = PartRenderer(racer, "Body/Rider");  // it leans with the bike
    ASSERT_TRUE(body && rider);
    const scenes::RacerColours expect = scenes::ColoursFor("Cobra");
    ASSERT_EQ(body->sharedMaterials().size(), 3u);
    EXPECT_EQ(body->sharedMaterials()[0]->color, expect.paint);
    EXPECT_EQ(rider->sharedMaterials()[0]->color, expect.suit);
    EXPECT_EQ(rider->sharedMaterials()[1]->color, expect.helmet);
    // The frame on the body; the wheels are parts of their own, in the bike's trim and metal.
    EXPECT_EQ(racer.Find("Body")->GetComponent<MeshFilter>()->mesh.data, scenes::BikeMesh(false));
    for (const char* wheel : {"Body/FrontWheel", "Body/RearWheel"}) {
        Renderer* w = PartRenderer(racer, wheel);
        ASSERT_TRUE(w) << wheel;
        EXPECT_EQ(w->sharedMaterials()[0], body->sharedMaterials()[1]);
        EXPECT_EQ(w->sharedMaterials()[1], body->sharedMaterials()[2]);
    }
    ASSERT_TRUE(PartRenderer(racer, "Body/TailLight"));
    // The shadow is blended, so it darkens the road instead of covering it.
    Renderer* shadow = PartRenderer(racer, "Shadow");
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->sharedMaterials()[0]->isTransparent());

    // Later frames leave the look (and any change the race made to it) alone.
    body->material()->color = Vec4(0, 1, 0, 1);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(PartRenderer(racer, "Body")->sharedMaterials()[0]->color, Vec4(0, 1, 0, 1));
    EXPECT_EQ(racer.Find("Body")->components().size(), 2u);  // one mesh filter, one renderer
}

TEST(RacerLooks, WheelsSpinWithTheSpeedSteerIntoTurnsAndTheTailLightShowsHardBraking) {
    Engine engine;
    Scene& s = engine.CreateEmptyScene("Race");
    s.CreateObject("Scenery").AddComponent<scenes::RacerLooks>();
    SceneObject& racer = s.CreateObject("Racer");
    racer.AddComponent<Kestrix::Statistics>();
    const float dt = 1.0f / 60;
    engine.Tick(dt);
    engine.Tick(dt);
    auto* motion = racer.GetComponent<scenes::BikeMotion>();
    ASSERT_TRUE(motion);
    // 20 m/s straight ahead for a second: 20 m of tyre, about 9.6 turns of a 0.33 m wheel.
    float turned = 0.0f, before = motion->spinDegrees();
    for (int k = 0; k < 60; ++k) {
        racer.transform().setPosition(racer.transform().position() + Vec3(0, 0, 20.0f * dt));
        engine.Tick(dt);
        float step = motion->spinDegrees() - before;
        if (step < 0) step += 360.0f;
        turned += step;
        before = motion->spinDegrees();
    }
    EXPECT_NEAR(turned, glm::degrees(20.0f / 0.33f), 40.0f);
    EXPECT_NEAR(motion->steerDegrees(), 0.0f, 0.5f);
    EXPECT_EQ(motion->brakeGlow(), 0.0f);
    const Vec4 dim = PartRenderer(racer, "Body/TailLight")->sharedMaterials()[0]->color;

    // Turning right at speed: the front wheel turns right (positive yaw), the rear does not.
    for (int k = 0; k < 30; ++k) {
        Transform& t = racer.transform();
        t.setEulerAngles(t.eulerAngles() + Vec3(0, 30.0f * dt, 0));
        t.setPosition(t.position() + t.forward() * (20.0f * dt));
        engine.Tick(dt);
    }
    EXPECT_GT(motion->steerDegrees(), 1.0f);
    // Axles: the rear one stays across the bike, the front one turns with the steering.
    const Vec3 rearAxle = racer.Find("Body/RearWheel")->transform().localRotation() * Vec3(1, 0, 0);
    const Vec3 frontAxle =
        racer.Find("Body/FrontWheel")->transform().localRotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(rearAxle.x, 1.0f, 1e-3f);
    EXPECT_LT(frontAxle.z, -0.01f);  // turned right: the axle's right end swings back

    // Stopping dead lights the tail up, brighter than it was.
    engine.Tick(dt);
    EXPECT_GT(motion->brakeGlow(), 0.5f);
    EXPECT_GT(PartRenderer(racer, "Body/TailLight")->sharedMaterials()[0]->color.r, dim.r);
}

TEST(RacerLooks, TheTemplatesOwnMaterialsAndLeaningRiderAreKept) {
    Engine engine;
    SceneObject& racer = engine.CreateEmptyScene("T").CreateObject("Player");
    auto paint = std::make_shared<Material>("Paint");
    paint->color = Vec4(0.1f, 0.9f, 0.3f, 1);
    SceneObject& body = racer.CreateChild("Body");
    body.AddComponent<Renderer>().setSharedMaterial(paint);
    // The career seats its rider on the leaning body with suit and helmet materials of its own.
    SceneObject& rider = body.CreateChild("Rider");
    auto suit = std::make_shared<Material>("Suit"), helmet = std::make_shared<Material>("Helmet");
    rider.AddComponent<Renderer>().setSharedMaterials({suit, helmet});

    scenes::AddRacerLook(racer);
    const auto& bikeSlots = body.GetComponent<Renderer>()->sharedMaterials();
    ASSERT_EQ(bikeSlots.size(), 3u);
    EXPECT_EQ(bikeSlots[0], paint);  // the very material the template holds
    const auto& riderSlots = rider.GetComponent<Renderer>()->sharedMaterials();
    ASSERT_EQ(riderSlots.size(), 3u);
    EXPECT_EQ(riderSlots[0], suit);
    EXPECT_EQ(riderSlots[1], helmet);
    ASSERT_TRUE(rider.GetComponent<MeshFilter>());
    EXPECT_EQ(rider.GetComponent<MeshFilter>()->mesh.data, scenes::RiderMesh());
    EXPECT_EQ(racer.Find("Rider"), nullptr);  // no second rider beside the bike
    EXPECT_NE(racer.Find("Shadow"), nullptr);
}

TEST(RacerLooks, ColoursDependOnlyOnTheName) {
    EXPECT_EQ(scenes::ColoursFor("Hornet").paint, scenes::ColoursFor("Hornet").paint);
    // The six opponents of the career do not all look alike.
    int distinct = 0;
    const char* names[] = {"Hornet", "Cobra", "Mamba", "Raptor", "Jackal", "Wasp"};
    for (size_t a = 0; a < 6; ++a) {
        bool unique = true;
        for (size_t b = 0; b < a; ++b)
            unique =
                unique && scenes::ColoursFor(names[a]).paint != scenes::ColoursFor(names[b]).paint;
        distinct += unique;
    }
    EXPECT_GE(distinct, 4);
}

TEST(RacerLooks, NameLabelsInTheStockLookAreRestyledForTheChaseCamera) {
    Engine engine;
    Scene& s = engine.CreateEmptyScene("T");
    s.CreateObject("Scenery").AddComponent<scenes::RacerLooks>();
    SceneObject& racer = s.CreateObject("Racer");  // a label goes when its racer goes
    SceneObject& label = s.CreateObject("RacerName");
    label.AddComponent<Kestrix::RacerLabel>().racer = Ref<SceneObject>(&racer);
    auto& text = label.CreateChild("3DText").AddComponent<ui::Text>("Wren Shaw");
    SceneObject& styled = s.CreateObject("Styled");
    styled.AddComponent<Kestrix::RacerLabel>().racer = Ref<SceneObject>(&racer);
    auto& own = styled.CreateChild("3DText").AddComponent<ui::Text>("Gus");
    own.color = ui::colors::Red;
    engine.Tick(1.0f / 60);
    EXPECT_EQ(text.color, ui::colors::White);
    EXPECT_EQ(own.color, ui::colors::Red);  // a label the game styled keeps its look
}

// A run that draws nothing switches off what only shows: labels and chase cameras stay where
// they are, and a label still goes with its racer.
TEST(RacerLooks, WithNothingDrawnLabelsAndTheChaseCameraStayPut) {
    struct Restore {
        ~Restore() {
            Kestrix::FollowRacer::SetFollowing(true);
            SetCamerasFollow(true);
        }
    } restore;
    Engine engine;
    Scene& s = engine.CreateEmptyScene("T");
    SceneObject& racer = s.CreateObject("Racer");
    SceneObject& label = s.CreateObject("RacerName");
    label.AddComponent<Kestrix::RacerLabel>().racer = Ref<SceneObject>(&racer);
    SceneObject& camera = s.CreateObject("Camera");
    camera.AddComponent<ChaseCamera>().target = Ref<SceneObject>(&racer);
    racer.transform().setPosition(Vec3(10.0f, 0.0f, 0.0f));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(label.transform().position(), Vec3(10.0f, 2.0f, 0.0f));
    const Vec3 behind = camera.transform().position();
    EXPECT_GT(glm::length(behind), 1.0f);

    Kestrix::FollowRacer::SetFollowing(false);
    SetCamerasFollow(false);
    racer.transform().setPosition(Vec3(-30.0f, 0.0f, 5.0f));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(label.transform().position(), Vec3(10.0f, 2.0f, 0.0f));
    EXPECT_EQ(camera.transform().position(), behind);
    Object::Destroy(&racer);
    engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(s.Find("RacerName"), nullptr);
}

class RaceSceneLooks : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        NullAudioBackend::Install();
        InstallPhysics(engine);
        scenes::RegisterRacerTemplates();
        engine.RegisterScene("GamePlay", 2,
                             [](Scene& s) { scenes::BuildRaceScene(s, "GamePlay"); });
        Random::InitState(5);
        ASSERT_TRUE(engine.LoadNow("GamePlay"));
    }
    SceneObject* Root(const char* name) {
        for (const auto& r : engine.activeScene()->roots())
            if (r->name() == name) return r.get();
        return nullptr;
    }
};

TEST_F(RaceSceneLooks, ABareRaceSceneIsDressedOnceWithSceneryCamerasAndRacers) {
    Scene& scene = *engine.activeScene();
    const bool wiredByBuilder = Root("Scenery") != nullptr;
    EXPECT_EQ(scenes::DressSceneIfBare(scene), !wiredByBuilder);
    EXPECT_FALSE(scenes::DressSceneIfBare(scene));  // once only
    SceneObject* scenery = Root("Scenery");
    ASSERT_TRUE(scenery);
    for (const char* part :
         {"Sky", "Ground", "TrackSurface", "Props", "StartFinish/Gantry", "StartFinish/Line"}) {
        SceneObject* o = scenery->Find(part);
        ASSERT_TRUE(o) << part;
        // Big meshes come in pieces (children), small ones whole.
        size_t triangles = 0;
        std::vector<MeshFilter*> filters;
        o->GetComponentsInChildren(filters);
        for (MeshFilter* f : filters) {
            ASSERT_TRUE(f->mesh.data) << part;
            ASSERT_TRUE(f->gameObject().GetComponent<Renderer>()) << part;
            triangles += f->mesh.data->triangleCount();
        }
        EXPECT_GT(triangles, 0u) << part;
    }
    // The track ribbon is cut so the view can leave most of it out.
    EXPECT_GT(scenery->Find("TrackSurface")->childCount(), 8u);
    auto* manager = scene.FindObjectOfType<Kestrix::CameraManager>(true);
    ASSERT_TRUE(manager);
    for (SceneObject* cam : {manager->playerCamera.get(), manager->startingGridCamera.get(),
                             manager->cinematicCamera.get()})
        EXPECT_TRUE(cam && cam->GetComponent<Camera>());
    engine.Tick(1.0f / 60);
    int dressed = 0;
    for (Kestrix::Statistics* s : scene.FindObjectsOfType<Kestrix::Statistics>())
        dressed += scenes::HasRacerLook(s->gameObject());
    EXPECT_EQ(dressed, 3);  // level 0 races three
    EXPECT_EQ(Camera::MainOf(engine), manager->playerCamera->GetComponent<Camera>());
}

TEST_F(RaceSceneLooks, TheCinematicCameraWatchesThePlayerFromTheTrackside) {
    scenes::DressSceneIfBare(*engine.activeScene());
    engine.Tick(1.0f / 60);
    SceneObject* player = engine.FindWithTag("Player");
    auto* manager = engine.activeScene()->FindObjectOfType<Kestrix::CameraManager>(true);
    ASSERT_TRUE(player && manager);
    manager->Switch(Kestrix::CameraManager::Mode::Cinematic);
    engine.Tick(1.0f / 60);
    SceneObject& cam = *manager->cinematicCamera;
    EXPECT_EQ(Camera::MainOf(engine), cam.GetComponent<Camera>());
    auto looksAtPlayer = [&]() {
        const Vec3 to = glm::normalize(player->transform().position() - cam.transform().position());
        return glm::dot(cam.transform().forward(), to) > 0.99f;
    };
    const Vec3 spot = cam.transform().position();
    EXPECT_GT(glm::distance(spot, player->transform().position()),
              10.0f);  // off to the side, ahead
    EXPECT_TRUE(looksAtPlayer());

    // The bike rides past: the camera stays put and pans ...
    player->transform().setPosition(player->transform().position() +
                                    player->transform().forward() * 20.0f);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(cam.transform().position(), spot);
    EXPECT_TRUE(looksAtPlayer());
    // ... until the bike is well past it; then it moves on ahead.
    player->transform().setPosition(player->transform().position() +
                                    player->transform().forward() * 60.0f);
    engine.Tick(1.0f / 60);
    EXPECT_NE(cam.transform().position(), spot);
    EXPECT_TRUE(looksAtPlayer());
}

}  // namespace
