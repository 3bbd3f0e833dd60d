// Audio sources against game time, the master volume, the global pause and distance, read back
// from the null output the way the device mixer will read them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMix.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"

using namespace engine;

namespace {

// Plays clips on sources in a small scene, ticks the engine and reads the resulting voices back
// from a null output that stores the mix of each one. Game time, the master volume, the global
// pause and the listener's place all feed into that mix, and the tests change one or more of them
// and compare gain, rate, pan and position. Master volume and pause are static, so they are reset
// before and after a test. MakeSource gives a silent source that waits for Play, and Run advances
// whole frames.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
        scene = &engine.CreateEmptyScene("Audio");
        listener = &scene->CreateObject("Camera").AddComponent<AudioListener>();
    }
    void TearDown() override {
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
    }
    AudioSource& MakeSource(Vec3 at = Vec3(0.0f)) {
        SceneObject& obj = scene->CreateObject("Speaker");
        obj.transform().setPosition(at);
        auto& s = obj.AddComponent<AudioSource>();
        // Keeps the source quiet until a test calls Play, so the start of a clip is known to the
        // frame.
        s.playOnAwake = false;
        return s;
    }
    void Run(double seconds) {
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60);
    }
    // Gives null when the output no longer has the source's voice, so callers use the result while
    // the source plays or check it first.
    const NullAudioBackend::Voice* MainVoice(const AudioSource& s) const {
        return out.Find(s.voice());
    }

    // Members are initialised in the order they are declared, so the null output is in place
    // before the engine and its sources exist.
    NullAudioBackend& out = NullAudioBackend::Install();
    Engine engine;
    Scene* scene = nullptr;
    AudioListener* listener = nullptr;
    AudioClipRef second = AudioClip::Make("second", 1.0f);
    AudioClipRef half = AudioClip::Make("half", 0.5f);
};

TEST_F(AudioTest, TimeScaleZeroHoldsClipAndOneShotsWhereTheyAre) {
    AudioSource& s = MakeSource();
    s.clip = second;
    s.Play();
    s.PlayOneShot(half);
    Run(0.25);
    const float heldAt = s.time();
    EXPECT_NEAR(heldAt, 0.25f, 0.02f);

    Time::setTimeScale(0.0f);
    // Five seconds of frames is far longer than either clip, so a position that still followed
    // frame time would have run out.
    Run(5.0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), heldAt);
    EXPECT_EQ(s.oneShotsPlaying(), 1u);  // a frozen one-shot does not run out
    ASSERT_NE(MainVoice(s), nullptr);
    EXPECT_TRUE(MainVoice(s)->mix.paused);
    EXPECT_EQ(MainVoice(s)->mix.rate, 0.0f);
    EXPECT_EQ(MainVoice(s)->mix.gain, 0.0f);

    Time::setTimeScale(1.0f);
    Run(0.35);  // 0.6 s played: the half-second one-shot is over, the clip is not
    EXPECT_EQ(s.oneShotsPlaying(), 0u);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(out.VoicesOf("half").empty());
    // With the 0.6 s already played this makes 1.1 s, past the end of the one-second clip.
    Run(0.5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(out.liveVoices(), 0u);
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLengthAndLoopingClipWraps) {
    AudioSource& once = MakeSource();
    once.clip = second;
    once.Play();
    AudioSource& looping = MakeSource();
    looping.clip = second;
    looping.loop = true;
    looping.Play();

    Run(0.9);
    EXPECT_TRUE(once.isPlaying());
    Run(0.2);
    EXPECT_FALSE(once.isPlaying());
    // A clip that ends by itself returns to the start instead of staying at its length.
    EXPECT_EQ(once.time(), 0.0f);
    Run(1.4);  // 2.5 s in all
    EXPECT_TRUE(looping.isPlaying());
    // 2.5 s into a one-second loop is two full turns and 0.5 s.
    EXPECT_NEAR(looping.time(), 0.5f, 0.02f);
    ASSERT_NE(MainVoice(looping), nullptr);
    EXPECT_TRUE(MainVoice(looping)->mix.loop);
}

TEST_F(AudioTest, SlowMotionStretchesTheClipAndSlowsItsRate) {
    AudioSource& s = MakeSource();
    s.clip = second;
    s.Play();
    Time::setTimeScale(0.5f);
    // At half speed 1.9 s of frames play 0.95 s of the clip, so it is still going; the next 0.2 s
    // bring it to 1.05 s and end it.
    Run(1.9);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(MainVoice(s)->mix.rate, 0.5f);
    Run(0.2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, IgnoringTimeScaleKeepsMenuSoundsGoingWhileTheGameIsPaused) {
    AudioSource& click = MakeSource();
    click.ignoreTimeScale = true;
    click.clip = half;
    // The time scale is already zero when the click starts, so both its start and its progress
    // must come from unscaled time: 0.3 s is inside the half-second clip, 0.6 s is past it.
    Time::setTimeScale(0.0f);
    click.Play();
    Run(0.3);
    EXPECT_GT(MainVoice(click)->mix.gain, 0.0f);
    Run(0.3);
    EXPECT_FALSE(click.isPlaying());
}

// One row of the gain table: the source and listener settings, and the gain they should give
// together.
struct GainCase {
    const char* what;
    float volume, master, blend, distance, minDistance, maxDistance;
    bool mute;
    float gain;
};

TEST_F(AudioTest, EffectiveGainCombinesVolumeMasterAndDistance) {
    // The gain is the volume, limited to 1, times the master volume times a distance factor. That
    // factor is minDistance / distance, with the distance held between the two limits, and blend
    // moves it from 1 towards that value. For the half placed row 2 / 10 = 0.2, and halfway
    // between 1 and 0.2 is 0.6. For the wider min distance row 10 / 20 = 0.5, times the master 0.5
    // gives 0.25.
    const GainCase cases[] = {
        {"flat", 0.5f, 0.8f, 0.0f, 50.0f, 1.0f, 500.0f, false, 0.4f},
        {"placed, far", 1.0f, 1.0f, 1.0f, 10.0f, 1.0f, 500.0f, false, 0.1f},
        {"placed, inside min distance", 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 500.0f, false, 1.0f},
        {"half placed", 1.0f, 1.0f, 0.5f, 10.0f, 2.0f, 500.0f, false, 0.6f},
        {"beyond max distance", 1.0f, 1.0f, 1.0f, 1000.0f, 1.0f, 500.0f, false, 1.0f / 500},
        {"wider min distance", 1.0f, 0.5f, 1.0f, 20.0f, 10.0f, 500.0f, false, 0.25f},
        {"master off", 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 500.0f, false, 0.0f},
        {"muted", 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 500.0f, true, 0.0f},
        {"volume over 1", 3.0f, 1.0f, 0.0f, 1.0f, 1.0f, 500.0f, false, 1.0f},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The listener stays at the origin, so the z coordinate is the distance itself.
        AudioSource& s = MakeSource(Vec3(0, 0, c.distance));
        s.clip = second;
        s.loop = true;
        s.volume = c.volume;
        s.spatialBlend = c.blend;
        s.minDistance = c.minDistance;
        s.maxDistance = c.maxDistance;
        s.mute = c.mute;
        AudioListener::setVolume(c.master);
        s.Play();
        engine.Tick(1.0f / 60);
        EXPECT_NEAR(MainVoice(s)->mix.gain, c.gain, 1e-5f);
        // The source's own figure must match the mix the output received.
        EXPECT_NEAR(s.effectiveGain(), c.gain, 1e-5f);
        s.Stop();
    }
}

TEST_F(AudioTest, AnOutputThatDoesNotFollowMixesGetsThemAtTheStartOnly) {
    AudioSource& s = MakeSource(Vec3(0, 0, 10.0f));
    s.clip = second;
    s.loop = true;
    s.spatialBlend = 1.0f;
    // Has to be switched off before Play, since this test is about which mix the voice receives at
    // its start.
    out.setFollowMixes(false);
    s.Play();
    const float atStart = 0.1f;  // 10 m away, full volume inside 1 m
    ASSERT_NE(MainVoice(s), nullptr);
    EXPECT_NEAR(MainVoice(s)->mix.gain, atStart, 1e-5f);
    // Closer and quieter: nothing is handed over, but the voice plays on and ends as before.
    s.transform().setPosition(Vec3(0, 0, 2.0f));
    s.volume = 0.5f;
    Run(0.5);
    EXPECT_NEAR(MainVoice(s)->mix.gain, atStart, 1e-5f);
    EXPECT_NEAR(MainVoice(s)->mix.position, 0.0f, 1e-6f);
    // The effective gain reports the mix that was handed over, 0.1, and not the 0.25 that the new
    // place and volume would give.
    EXPECT_NEAR(s.effectiveGain(), atStart, 1e-5f);
    EXPECT_NEAR(s.time(), 0.5f, 0.02f);
    s.PlayOneShot(half);
    EXPECT_EQ(out.liveVoices(), 2u);
    Run(0.6);
    EXPECT_EQ(out.liveVoices(), 1u);  // the one-shot ended on time
    // Following again, the next frame hands over the mix as it is now.
    out.setFollowMixes(true);
    Run(1.0 / 60);
    // Volume 0.5 times the distance factor 1 / 2, as the source is now 2 m away with a minimum
    // distance of 1 m.
    EXPECT_NEAR(MainVoice(s)->mix.gain, 0.5f * 0.5f, 1e-5f);
    EXPECT_NEAR(s.effectiveGain(), 0.25f, 1e-5f);
    s.Stop();
    EXPECT_EQ(out.liveVoices(), 0u);
}

TEST_F(AudioTest, GlobalPauseSilencesAndHoldsSourcesThatDoNotIgnoreIt) {
    AudioSource& music = MakeSource();
    music.clip = second;
    music.loop = true;
    music.Play();
    AudioSource& menu = MakeSource();
    menu.clip = second;
    menu.loop = true;
    menu.ignoreListenerPause = true;
    menu.Play();
    Run(0.2);

    AudioListener::setPause(true);
    const float heldAt = music.time();
    Run(0.5);
    EXPECT_TRUE(music.isPlaying());  // paused output, not stopped sources
    EXPECT_FLOAT_EQ(music.time(), heldAt);
    EXPECT_EQ(MainVoice(music)->mix.gain, 0.0f);
    EXPECT_TRUE(MainVoice(music)->mix.paused);
    EXPECT_FLOAT_EQ(MainVoice(menu)->mix.gain, 1.0f);
    // 0.2 s before the pause and 0.5 s during it: this source's clock never stopped.
    EXPECT_NEAR(menu.time(), 0.7f, 0.02f);

    AudioListener::setPause(false);
    Run(0.1);
    EXPECT_NEAR(music.time(), heldAt + 0.1f, 0.02f);
    EXPECT_FLOAT_EQ(MainVoice(music)->mix.gain, 1.0f);
}

TEST_F(AudioTest, PausedSourceIsNotPlayingAndResumesWhereItStopped) {
    AudioSource& s = MakeSource();
    s.clip = second;
    s.Play();
    Run(0.3);
    s.Pause();
    const float heldAt = s.time();
    Run(2.0);
    // Unlike the global pause, which leaves isPlaying true, pausing the source itself makes it
    // report false.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), heldAt);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    Run(0.8);
    EXPECT_FALSE(s.isPlaying());  // 0.3 + 0.8 s of a 1 s clip
}

TEST_F(AudioTest, OneShotsOverlapAndCarryTheirVolumeScale) {
    AudioSource& s = MakeSource();
    s.volume = 0.5f;
    s.PlayOneShot(half, 0.5f);
    s.PlayOneShot(half, 1.0f);
    // A null clip must add no voice, which the count of two below confirms.
    s.PlayOneShot(nullptr);  // a missing clip plays nothing
    engine.Tick(1.0f / 60);
    auto voices = out.VoicesOf("half");
    ASSERT_EQ(voices.size(), 2u);
    // No main clip is set, so one-shots alone are enough for the source to count as playing.
    EXPECT_TRUE(s.isPlaying());
    // Taking the smaller and the larger gain avoids relying on the order of the voices: 0.5 * 0.5
    // = 0.25 and 0.5 * 1 = 0.5.
    EXPECT_FLOAT_EQ(std::min(voices[0]->mix.gain, voices[1]->mix.gain), 0.25f);
    EXPECT_FLOAT_EQ(std::max(voices[0]->mix.gain, voices[1]->mix.gain), 0.5f);
    // Stop ends the one-shots too, not just the main clip.
    s.Stop();
    EXPECT_EQ(out.liveVoices(), 0u);
}

TEST_F(AudioTest, PanFollowsTheListenersRightHandSide) {
    AudioSource& right = MakeSource(Vec3(5, 0, 0));
    AudioSource& left = MakeSource(Vec3(-5, 0, 0));
    for (AudioSource* s : {&right, &left}) {
        s->clip = second;
        // Fully placed in the world, so the pan comes from the position relative to the listener.
        s->spatialBlend = 1.0f;
        s->Play();
    }
    engine.Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(MainVoice(right)->mix.pan, 1.0f);
    EXPECT_FLOAT_EQ(MainVoice(left)->mix.pan, -1.0f);
    // Half a turn about the vertical axis swaps the listener's sides, so the source at x = 5 is
    // now on the left.
    listener->transform().setRotation(math::Euler(0, 180, 0));  // turned round
    engine.Tick(1.0f / 60);
    EXPECT_NEAR(MainVoice(right)->mix.pan, -1.0f, 1e-5f);
}

TEST_F(AudioTest, ClipAtPointPlaysOnATemporaryObjectThatGoesWithTheClip) {
    AudioSource* s = AudioSource::PlayClipAtPoint(half, Vec3(3, 0, 4), 0.5f);
    ASSERT_NE(s, nullptr);
    // The reference turns false once the object is destroyed, which a raw pointer cannot show.
    // After that point s must not be used.
    Ref<SceneObject> obj(&s->gameObject());
    EXPECT_EQ(obj->name(), "One shot audio");
    EXPECT_EQ(obj->transform().position(), Vec3(3, 0, 4));
    engine.Tick(1.0f / 60);
    // The offset (3, 0, 4) has length 5, so the distance factor is 1/5 and the gain 0.5 * 0.2 =
    // 0.1.
    EXPECT_NEAR(s->effectiveGain(), 0.5f * (1.0f / 5.0f), 1e-5f);  // 5 m away, placed in the world

    Time::setTimeScale(0.0f);
    // At time scale zero neither the clip nor the removal of its object advances, although 2 s of
    // frames go by.
    Run(2.0);
    EXPECT_TRUE(obj);
    Time::setTimeScale(1.0f);
    Run(0.6);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(out.VoicesOf("half").empty());
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vec3(0.0f)), nullptr);
}

TEST_F(AudioTest, DisablingStopsVoicesAndEnablingReplaysWhenPlayOnAwake) {
    AudioSource& s = MakeSource();
    s.clip = second;
    s.loop = true;
    s.playOnAwake = true;
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Activating the object starts the clip without a call to Play, because playOnAwake is set and
    // applies again on each activation shown here.
    s.gameObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.gameObject().SetActive(false);
    EXPECT_EQ(out.liveVoices(), 0u);

    LogCapture cap;
    // Refused with a log line that names the object, and the source stays stopped.
    s.Play();  // on an inactive object
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(cap.Contains("AUDIO: Can not play a disabled audio source (Speaker)"));
}

TEST_F(AudioTest, DestroyedSourceLeavesNoVoiceBehind) {
    AudioSource& s = MakeSource();
    s.clip = second;
    s.loop = true;
    s.Play();
    s.PlayOneShot(half);
    Object::Destroy(&s.gameObject());
    // The voices are checked after a full frame, which gives the destruction time to take effect.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(out.liveVoices(), 0u);
}

TEST_F(AudioTest, WithoutAListenerEverythingIsSilentAndSaysWhy) {
    AudioSource& s = MakeSource();
    s.clip = second;
    s.loop = true;
    // Disabling the one listener in the scene is enough; the component itself still exists.
    listener->setEnabled(false);
    LogCapture cap;
    s.Play();
    Run(0.1);
    EXPECT_EQ(MainVoice(s)->mix.gain, 0.0f);
    // Six frames have run, yet the message appears once and not once per frame.
    EXPECT_EQ(cap.Count("AUDIO: no audio listener is enabled; every source is silent"), 1u);
    listener->setEnabled(true);
    engine.Tick(1.0f / 60);
    // The source went on playing silently, so the sound is back within one frame without another
    // Play.
    EXPECT_FLOAT_EQ(MainVoice(s)->mix.gain, 1.0f);
}

TEST_F(AudioTest, MasterVolumeIsClampedAndRefusesNonNumbers) {
    AudioListener::setVolume(0.3f);
    LogCapture cap;
    // A value that is not a number is refused with one log line and the old volume stays, whereas
    // numbers out of range are accepted and clamped: 4 becomes 1 and -1 becomes 0.
    AudioListener::setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_EQ(cap.Lines().size(), 1u);
    AudioListener::setVolume(4.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

TEST(AudioMixTest, DistanceAttenuationStaysFiniteForDegenerateRanges) {
    // With both distances zero a plain ratio would be 0 / 0, so the function has to settle on full
    // volume.
    EXPECT_FLOAT_EQ(DistanceAttenuation(0.0f, 0.0f, 500.0f), 1.0f);
    EXPECT_TRUE(std::isfinite(DistanceAttenuation(10.0f, 0.0f, 500.0f)));
    EXPECT_FLOAT_EQ(DistanceAttenuation(100.0f, 5.0f, 2.0f), 1.0f);  // max below min: no roll-off
    // A distance that is not a number is treated like the maximum: 1 / 100 = 0.01.
    EXPECT_FLOAT_EQ(DistanceAttenuation(std::nanf(""), 1.0f, 100.0f), 0.01f);
}

}  // namespace
