#pragma once
// A live race scene with physics and the parts of the level controller the career's driving
// components touch: its nitrous gauge, turbo indicator, chase camera, pickup sound and target
// camera distance, linked to the bike package the way the race scenes link it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "career/BikeLevelLink.h"
#include "career/RaceStartupScript.h"
#include "core/Keys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "support/FreshGame.h"

namespace level_test {

using namespace engine;

class LevelTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    LevelTest() {
        NullAudioBackend::Install();
        Log::SetEchoToStderr(false);
        InstallPhysics(engine);
        InstallBikeLevelLink();
        Time::setTimeScale(1.0f);
        scene = &engine.CreateEmptyScene("GamePlay");
        SceneObject& road = scene->CreateObject("Road");
        road.setLayer(LayerMask::kTrack);
        road.AddComponent<MeshCollider>().SetMesh(
            {Vec3(-50, 0, -50), Vec3(50, 0, -50), Vec3(50, 0, 500), Vec3(-50, 0, 500)},
            {0, 2, 1, 0, 3, 2});  // facing up
    }
    ~LevelTest() override {
        Time::setTimeScale(1.0f);
        Log::SetEchoToStderr(true);
    }

    // The level controller, created live (it reads the level keys now).
    RaceStartupScript& Level() {
        SceneObject& obj = scene->CreateObject("LevelController");
        SceneObject& gaugeObj = obj.CreateChild("Nitrous");
        gauge = &gaugeObj.AddComponent<ui::Slider>();
        gauge->SetRange(0, 100);
        SceneObject& turbo = obj.CreateChild("TurboImage");
        turbo.SetActive(false);
        SceneObject& camObj = scene->CreateObject("PlayerCamera");
        camera = &camObj.AddComponent<ChaseCamera>();
        auto& sound = obj.CreateChild("NOSSound").AddComponent<AudioSource>();
        sound.playOnAwake = false;
        sound.clip = AudioClip::Make("nitrous-pickup", 0.5f);
        auto& level = obj.AddComponent<RaceStartupScript>();
        level.RaceGameSlider = Ref<ui::Slider>(gauge);
        level.TurboImage = Ref<SceneObject>(&turbo);
        level._vpcCam = Ref<ChaseCamera>(camera);
        level.NOSSound = Ref<AudioSource>(&sound);
        return level;
    }

    // The player's career bike: tagged, with the package, an upright body and a shell.
    BikePhysicsController& Bike(Vec3 at = Vec3(0.0f)) {
        SceneObject& root = scene->CreateObject("PlayerBike");
        root.setTag("Player");
        root.transform().setPosition(at);
        auto& body = root.AddComponent<RigidBody>();
        body.mass = 220.0f;
        body.constraints = kFreezeRotationX | kFreezeRotationZ | kFreezePositionY;
        auto& shell = root.CreateChild("Collider").AddComponent<CapsuleCollider>();
        shell.radius = 0.45f;
        shell.height = 2.0f;
        shell.direction = 2;
        shell.center = Vec3(0, 0.75f, 0);
        return root.AddComponent<BikePhysicsController>();
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(Time::kFixedDeltaTime);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }

    Scene* scene = nullptr;
    ui::Slider* gauge = nullptr;
    ChaseCamera* camera = nullptr;
};

}  // namespace level_test
