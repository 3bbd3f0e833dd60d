// The device mixer without a device: voices rendered into a buffer and measured — gain and
// pan, playback rate, loops and ends, pause, seeks, clipping, clips found by name, and the
// audio model driving it through sources and the listener.
#include "platform/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

AudioClipRef Constant(float value, float seconds, int frequency = kRate) {
    return AudioClip::FromSamples("dc", frequency, 1,
                                  std::vector<float>(size_t(seconds * float(frequency)), value));
}

AudioClipRef Sine(float hz, float seconds) {
    std::vector<float> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = std::sin(2.0f * std::numbers::pi_v<float> * hz * float(i) / kRate);
    return AudioClip::FromSamples("sine", kRate, 1, std::move(s));
}

VoiceMix Mix(float gain, float pan = 0.0f, float rate = 1.0f, bool loop = false) {
    VoiceMix m;
    m.gain = gain;
    m.pan = pan;
    m.rate = rate;
    m.loop = loop;
    return m;
}

class MixerTest : public ::testing::Test {
protected:
    SdlAudioBackend mixer{SdlAudioBackend::Format{kRate, 2}};

    // Renders `seconds` and returns the interleaved stereo frames.
    std::vector<float> Render(float seconds) {
        std::vector<float> out(size_t(seconds * kRate) * 2);
        // In device-sized blocks, so gain ramps behave as they do for real.
        const int block = 1024;
        for (size_t f = 0; f < out.size() / 2; f += block) {
            const int n = int(std::min<size_t>(block, out.size() / 2 - f));
            mixer.Render(out.data() + f * 2, n);
        }
        return out;
    }
    static float Peak(const std::vector<float>& v, int channel, size_t from = 0) {
        float p = 0.0f;
        for (size_t i = from * 2 + size_t(channel); i < v.size(); i += 2)
            p = std::max(p, std::fabs(v[i]));
        return p;
    }
    static float Energy(const std::vector<float>& v) {
        double e = 0;
        for (float x : v) e += double(x) * x;
        return float(e / double(v.size()));
    }
};

TEST_F(MixerTest, GainAndPanSetEachSidesLevel) {
    struct Case {
        float gain, pan, left, right;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.5f, 0.5f},  // the centre plays full on both sides
        {0.5f, 0.0f, 0.25f, 0.25f},
        {1.0f, -1.0f, 0.5f, 0.0f},
        {1.0f, 1.0f, 0.0f, 0.5f},
        {1.0f, 0.5f,
         0.5f * std::numbers::sqrt2_v<float> * std::cos(0.375f * std::numbers::pi_v<float>), 0.5f},
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        mixer.StartVoice(1, Constant(0.5f, 1.0f), Mix(c.gain, c.pan));
        Render(0.05f);  // past the fade-in of the first block
        const auto out = Render(0.1f);
        EXPECT_NEAR(out[1000], c.left, 1e-4f) << c.gain << " " << c.pan;
        EXPECT_NEAR(out[1001], c.right, 1e-4f) << c.gain << " " << c.pan;
        mixer.StopVoice(1);
    }
}

TEST_F(MixerTest, RateSpeedsUpTheClipAndItsPitch) {
    auto crossings = [](const std::vector<float>& v) {
        int n = 0;
        for (size_t i = 2; i < v.size(); i += 2)
            if ((v[i - 2] < 0) != (v[i] < 0)) ++n;
        return n;
    };
    mixer.StartVoice(1, Sine(440.0f, 2.0f), Mix(1.0f, 0.0f, 1.0f));
    const int normal = crossings(Render(0.5f));
    mixer.StartVoice(1, Sine(440.0f, 2.0f), Mix(1.0f, 0.0f, 1.5f));
    const int fast = crossings(Render(0.5f));
    EXPECT_NEAR(normal, 440, 3);  // two crossings a cycle, half a second
    EXPECT_NEAR(fast, 660, 3);
    EXPECT_NEAR(mixer.VoicePosition(1), 0.75, 1e-3);
}

TEST_F(MixerTest, ALoopingVoiceGoesRoundAndAOneShotFallsSilentAtItsEnd) {
    mixer.StartVoice(1, Constant(0.5f, 0.1f), Mix(1.0f, 0.0f, 1.0f, /*loop=*/true));
    mixer.StartVoice(2, Constant(0.25f, 0.1f), Mix(1.0f, -1.0f, 1.0f, /*loop=*/false));
    Render(0.3f);
    const auto later = Render(0.1f);
    EXPECT_NEAR(Peak(later, 1), 0.5f, 1e-4f);  // the loop, right side only
    EXPECT_NEAR(later[0], 0.5f, 1e-4f);        // left: the loop alone, the one-shot is over
    EXPECT_LT(mixer.VoicePosition(1), 0.1);
    EXPECT_EQ(mixer.voiceCount(), 2u);  // ended voices wait for the model to stop them
}

TEST_F(MixerTest, PausedVoicesHoldTheirPlaceInSilence) {
    mixer.StartVoice(1, Constant(0.5f, 2.0f), Mix(1.0f));
    Render(0.2f);
    const double before = mixer.VoicePosition(1);
    VoiceMix paused = Mix(1.0f);
    paused.paused = true;
    paused.position = float(before);
    mixer.UpdateVoice(1, paused);
    EXPECT_EQ(Peak(Render(0.2f), 0), 0.0f);
    EXPECT_DOUBLE_EQ(mixer.VoicePosition(1), before);
    VoiceMix frozen = Mix(1.0f, 0.0f, 0.0f);  // time scale 0
    frozen.position = float(before);
    mixer.UpdateVoice(1, frozen);
    EXPECT_EQ(Peak(Render(0.1f), 0), 0.0f);
    VoiceMix back = Mix(1.0f);
    back.position = float(before);
    mixer.UpdateVoice(1, back);
    Render(0.03f);
    EXPECT_NEAR(Peak(Render(0.1f), 0), 0.5f, 1e-4f);
}

TEST_F(MixerTest, ItFollowsTheModelWhenItSeeksButNotForSmallDrift) {
    mixer.StartVoice(1, Constant(0.5f, 10.0f), Mix(1.0f));
    Render(0.5f);
    VoiceMix m = Mix(1.0f);
    m.position = 0.45f;  // the model a little behind the device: normal
    mixer.UpdateVoice(1, m);
    EXPECT_NEAR(mixer.VoicePosition(1), 0.5, 1e-3);
    m.position = 6.0f;  // a seek
    mixer.UpdateVoice(1, m);
    EXPECT_NEAR(mixer.VoicePosition(1), 6.0, 1e-6);
}

TEST_F(MixerTest, LoudVoicesTogetherAreClippedNotWrapped) {
    for (VoiceId id = 1; id <= 4; ++id) mixer.StartVoice(id, Constant(0.9f, 1.0f), Mix(1.0f));
    const auto out = Render(0.2f);
    EXPECT_FLOAT_EQ(Peak(out, 0), 1.0f);
    for (float v : out) ASSERT_LE(std::fabs(v), 1.0f);
}

TEST_F(MixerTest, NamedClipsWithoutSamplesPlayTheSynthesizedSound) {
    LogCapture cap;
    mixer.StartVoice(1, AudioClip::Make("countdown-beep", 0.25f), Mix(1.0f));
    EXPECT_GT(Energy(Render(0.2f)), 0.01f);
    mixer.StopVoice(1);

    mixer.StartVoice(2, AudioClip::Make("no-such-sound", 1.0f), Mix(1.0f));
    mixer.StartVoice(3, AudioClip::Make("no-such-sound", 1.0f), Mix(1.0f));
    EXPECT_EQ(Peak(Render(0.2f), 0), 0.0f);
    EXPECT_TRUE(cap.Contains("AUDIO: no sound for clip 'no-such-sound'; it plays silent"));
    EXPECT_EQ(cap.Count("AUDIO: no sound for clip 'no-such-sound'; it plays silent"), 1u);  // once
    // A silent voice still keeps the model's time.
    EXPECT_NEAR(mixer.VoicePosition(2), 0.2, 1e-3);
}

TEST_F(MixerTest, MusicRepeatsItsPatternToTheLengthTheSceneAsked) {
    const auto pattern = ClipSynth::Find("race-music");
    ASSERT_NE(pattern, nullptr);
    ASSERT_LT(pattern->length, 50.0f);
    VoiceMix m = Mix(1.0f);
    m.position = 50.0f;  // well past the pattern, inside the 96 s the scene declared
    mixer.StartVoice(1, AudioClip::Make("race-music", 96.0f), m);
    EXPECT_GT(Energy(Render(0.5f)), 1e-3f);
    // A one-shot does not repeat: a beep declared longer than its sound ends in silence.
    m.position = 1.0f;
    mixer.StartVoice(2, AudioClip::Make("countdown-beep", 2.0f), m);
    mixer.StopVoice(1);
    EXPECT_EQ(Peak(Render(0.3f), 0), 0.0f);
}

TEST_F(MixerTest, TheAudioModelDrivesTheMixer) {
    auto owned = std::make_unique<SdlAudioBackend>(SdlAudioBackend::Format{kRate, 2});
    SdlAudioBackend& out = *owned;
    AudioOutput::Install(std::move(owned));
    {
        Engine e;
        Scene& scene = e.CreateEmptyScene("Audio");
        scene.CreateObject("Ears").AddComponent<AudioListener>();
        auto& src = scene.CreateObject("Horn").AddComponent<AudioSource>();
        src.clip = Constant(0.5f, 5.0f, 44100);
        src.loop = true;
        src.volume = 0.5f;
        src.Play();
        e.Tick(1.0f / 60);
        EXPECT_EQ(out.voiceCount(), 1u);
        std::vector<float> buf(size_t(4096) * 2);
        out.Render(buf.data(), 4096);
        out.Render(buf.data(), 4096);
        EXPECT_NEAR(buf[4000], 0.25f, 1e-3f);
        AudioListener::setPause(true);
        e.Tick(1.0f / 60);
        out.Render(buf.data(), 4096);
        EXPECT_EQ(buf[4000], 0.0f);
        AudioListener::setPause(false);
        src.Stop();
        e.Tick(1.0f / 60);
        EXPECT_EQ(out.voiceCount(), 0u);
    }
    AudioOutput::Install(nullptr);
}

}  // namespace
