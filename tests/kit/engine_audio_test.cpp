// The engine note follows the racer's speed: idle pitch standing, the top pitch at top speed,
// in between by the share of the top speed, eased over a few frames; the career bike's own
// speed counts as well as the kit controller's.
#include "kit/EngineAudio.h"

#include <gtest/gtest.h>

#include "kit/VehicleController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/packages/BikePhysicsController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

class EngineAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &NullAudioBackend::Install();
        scene.CreateObject("Camera").AddComponent<AudioListener>();
    }
    void RunFor(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) e.Tick(1.0f / 60);
    }
    NullAudioBackend* audio = nullptr;
    Engine e;
    Scene& scene = e.CreateEmptyScene("Race");
};

TEST_F(EngineAudioTest, PitchFollowsTheShareOfTopSpeed) {
    SceneObject& racer = scene.CreateObject("Racer");
    auto& car = racer.AddComponent<Kestrix::Car_Controller>();
    car.topSpeed = 200.0f;
    auto& sound = racer.AddComponent<Kestrix::EngineAudio>();
    RunFor(0.1f);
    AudioSource* src = sound.source();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->loop);
    ASSERT_EQ(audio->VoicesOf("engine-loop").size(), 1u);
    EXPECT_NEAR(src->pitch, sound.idlePitch, 1e-3f);

    struct Case {
        float speed, share;
    };
    for (Case c :
         {Case{100.0f, 0.5f}, Case{200.0f, 1.0f}, Case{-50.0f, 0.25f}, Case{400.0f, 1.0f}}) {
        car.currentSpeed = c.speed;
        RunFor(2.0f);
        EXPECT_NEAR(sound.SpeedShare(), c.share, 1e-5f) << c.speed;
        EXPECT_NEAR(src->pitch, sound.idlePitch + (sound.maxPitch - sound.idlePitch) * c.share,
                    1e-2f)
            << c.speed;
    }
    // The voice the mixer hears plays at that pitch.
    EXPECT_NEAR(audio->VoicesOf("engine-loop").front()->mix.rate, src->pitch, 1e-4f);
}

TEST_F(EngineAudioTest, ThePitchEasesRatherThanJumps) {
    SceneObject& racer = scene.CreateObject("Racer");
    auto& car = racer.AddComponent<Kestrix::Car_Controller>();
    car.topSpeed = 100.0f;
    auto& sound = racer.AddComponent<Kestrix::EngineAudio>();
    e.Tick(1.0f / 60);
    car.currentSpeed = 100.0f;
    e.Tick(1.0f / 60);
    const float p = sound.source()->pitch;
    EXPECT_GT(p, sound.idlePitch);
    EXPECT_LT(p, sound.maxPitch - 0.5f);
}

TEST_F(EngineAudioTest, TheCareerBikesOwnSpeedCounts) {
    SceneObject& racer = scene.CreateObject("Player");
    auto& bike = racer.AddComponent<BikePhysicsController>();
    bike.maxSpeed = 80.0f;
    racer.AddComponent<Kestrix::Motorbike_Controller>();  // not driven: reads 0
    auto& sound = racer.AddComponent<Kestrix::EngineAudio>();
    bike.currentSpeed = 60.0f;
    RunFor(0.1f);
    EXPECT_NEAR(sound.SpeedShare(), 0.75f, 1e-5f);
    bike.maxSpeed = 0.0f;  // nonsense data reads as standing, not as infinite pitch
    RunFor(0.1f);
    EXPECT_EQ(sound.SpeedShare(), 0.0f);
}

}  // namespace
