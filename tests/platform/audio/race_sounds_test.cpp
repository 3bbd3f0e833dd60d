// The race scene heard through the device mixer: every clip it plays from the grid to past
// the go call has a synthesized sound (no "plays silent" line), and the countdown is audible.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/SdlAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/RaceScene.h"
#include "scenes/RacerTemplates.h"
#include "support/FreshGame.h"

using namespace engine;

TEST(RaceSounds, TheCountdownAndEverythingAfterItAreHeard) {
    auto owned = std::make_unique<SdlAudioBackend>(SdlAudioBackend::Format{48000, 2});
    SdlAudioBackend& mixer = *owned;
    AudioOutput::Install(std::move(owned));
    LogCapture cap;
    double energy = 0.0;
    size_t loudest = 0;
    {
        testsupport::FreshGame game;
        Engine& engine = game.engine;
        InstallPhysics(engine);
        scenes::RegisterRacerTemplates();
        engine.RegisterScene("GamePlay", 2,
                             [](Scene& s) { scenes::BuildRaceScene(s, "GamePlay"); });
        Random::InitState(2);
        ASSERT_TRUE(engine.LoadNow("GamePlay"));
        // Eight seconds, the mixer pulling one frame's worth of sound after each frame.
        std::vector<float> buf(size_t(800) * 2);
        for (int frame = 0; frame < 8 * 60; ++frame) {
            engine.Tick(1.0f / 60.0f);
            mixer.Render(buf.data(), 800);
            for (float v : buf) energy += double(v) * v;
            loudest = std::max(loudest, mixer.voiceCount());
        }
    }
    AudioOutput::Install(nullptr);
    EXPECT_GT(energy / (8 * 48000 * 2), 1e-4);
    EXPECT_GE(loudest, 2u);  // engines and beeps at once
    for (const std::string& line : cap.Texts())
        EXPECT_EQ(line.find("it plays silent"), std::string::npos) << line;
}
