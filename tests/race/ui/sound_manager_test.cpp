// The race kit's sound service: master volume, default and named one-shots, positioned clips
// and the background-music playlist.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/Keys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/store/PreferenceStore.h"
#include "race/SoundManager.h"
#include "support/FreshGame.h"

using namespace engine;
using Kestrix::ClipRef;
using Kestrix::SoundManager;

namespace {

// Checks the sound service by driving it through a live scene and reading the results from the
// null audio backend, the listener volume and the service's own sources. Each test builds its
// service through one helper that configures it before any frame has run, then either inspects
// one-shots at once or ticks frames so that clips can end and music can advance. Playlist tests
// poll the music source after each frame and compare the recorded track names. The listener volume
// is static, so it is reset on both sides of each test.
class RaceSoundTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    ~RaceSoundTest() override { AudioListener::setVolume(1.0f); }
    void SetUp() override {
        AudioListener::setVolume(1.0f);
        Time::setTimeScale(1.0f);
        // A fixed seed keeps the random playlist repeatable from run to run.
        Random::InitState(7);
        scene = &engine.CreateEmptyScene("Race");
        scene->CreateObject("Camera").AddComponent<AudioListener>();
    }

    // The service on a live object, with its one-shot source; `setup` runs before Start.
    SoundManager& Make(const std::function<void(SoundManager&)>& setup = {}) {
        SceneObject& obj = scene->CreateObject("SoundManager");
        obj.AddComponent<AudioSource>().playOnAwake = false;
        SoundManager& sm = obj.AddComponent<SoundManager>();
        // No tick happens between adding the component and this call, so the first frame already
        // sees the playlist, mode and clips set here.
        if (setup) setup(sm);
        return sm;
    }
    // Sixty frames make about one second of game time, which is how clip lengths are matched to
    // frame counts below.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
    }
    static ClipRef Clip(const std::string& name, float length = 1.0f) {
        return AudioClip::Make(name, length);
    }
    static std::vector<ClipRef> Playlist(float length) {
        return {Clip("track0", length), Clip("track1", length), Clip("track2", length)};
    }
    // The playlist as heard: the clip of every new music voice, in order.
    std::vector<std::string> Listen(SoundManager& sm, int frames) {
        std::vector<std::string> heard;
        VoiceId last = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            AudioSource* music = sm.bgmAudio.get();
            // Voices are compared by id and not by clip name, so a track that starts again counts
            // as a new entry while one that is still playing, or looping on the same voice, is
            // recorded once. Id 0 counts as no voice.
            if (!music || music->voice() == 0 || music->voice() == last) continue;
            last = music->voice();
            heard.push_back(music->clip->name);
        }
        return heard;
    }

    NullAudioBackend& out = NullAudioBackend::Install();
    Scene* scene = nullptr;
};

TEST_F(RaceSoundTest, MasterVolumeComesFromTheStoreOrIsFull) {
    struct Case {
        bool stored;
        float value;
        float expected;
    };
    // The absent case has to come first, because a stored value stays for the later rounds. A
    // stored 0 must stay silent and not be taken for a missing setting.
    for (const Case c :
         {Case{false, 0.0f, 1.0f}, Case{true, 0.35f, 0.35f}, Case{true, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.stored ? "stored " + std::to_string(c.value) : std::string("absent"));
        if (c.stored) Prefs::SetFloat(Keys::MasterVolume, c.value);
        // 0.6 is expected by none of the cases, so a service that left the volume alone would fail
        // here.
        AudioListener::setVolume(0.6f);
        SoundManager& sm = Make();  // creation applies it
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected);
        AudioListener::setVolume(0.6f);
        sm.SetVolume();
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected);
    }
}

TEST_F(RaceSoundTest, LatestServiceIsTheInstanceAndUsesItsOwnSource) {
    SoundManager& first = Make();
    SoundManager& second = Make();
    EXPECT_EQ(SoundManager::instance.get(), &second);
    EXPECT_EQ(first.audioSource.get(), first.gameObject().GetComponent<AudioSource>());
    EXPECT_EQ(second.audioSource.get(), second.gameObject().GetComponent<AudioSource>());
}

TEST_F(RaceSoundTest, PlaySoundPlaysEveryEntryOfThatName) {
    SoundManager& sm = Make([](SoundManager& s) {
        s.additionalGameSounds = {
            {"Click", Clip("clickA")}, {"Boom", Clip("boom")}, {"Click", Clip("clickB")}};
    });
    // Two of the three entries share the name, so one call gives two one-shots. The flag selects
    // flat sound: true sets the blend to 0, false to 1.
    sm.PlaySound("Click", true);
    EXPECT_EQ(sm.audioSource->oneShotsPlaying(), 2u);
    EXPECT_EQ(out.VoicesOf("clickA").size(), 1u);
    EXPECT_EQ(out.VoicesOf("clickB").size(), 1u);
    EXPECT_TRUE(out.VoicesOf("boom").empty());
    EXPECT_EQ(sm.audioSource->spatialBlend, 0.0f);
    sm.PlaySound("Boom", false);
    EXPECT_EQ(sm.audioSource->spatialBlend, 1.0f);
    EXPECT_EQ(out.VoicesOf("boom").size(), 1u);
    sm.PlaySound("click", true);  // names are compared exactly
    // Still the two clicks plus the boom; no frame has run, so none of them could have ended.
    EXPECT_EQ(sm.audioSource->oneShotsPlaying(), 3u);
}

TEST_F(RaceSoundTest, DefaultSoundsPlayFlatAndOverlap) {
    SoundManager& sm = Make([](SoundManager& s) { s.defaultSounds.countdownSound = Clip("beep"); });
    // Starts from fully positioned, so the 0 expected below can only come from the play call.
    sm.audioSource->spatialBlend = 1.0f;
    sm.PlayDefaultSound(sm.defaultSounds.countdownSound);
    sm.PlayDefaultSound(sm.defaultSounds.countdownSound);
    EXPECT_EQ(sm.audioSource->spatialBlend, 0.0f);
    EXPECT_EQ(out.VoicesOf("beep").size(), 2u);
    sm.PlayDefaultSound(sm.defaultSounds.startRaceSound);  // not set: nothing
    EXPECT_EQ(sm.audioSource->oneShotsPlaying(), 2u);
}

TEST_F(RaceSoundTest, PositionedSoundsPlayInTheWorldAndCleanUp) {
    SoundManager& sm = Make([](SoundManager& s) {
        s.additionalGameSounds = {{"Horn", Clip("horn", 0.5f)}};
    });
    sm.PlaySoundAtLocation("Horn", Vec3(5, 0, 0));
    EXPECT_EQ(sm.audioSource->spatialBlend, 1.0f);
    sm.PlayClip(Clip("crash", 0.5f), Vec3(0, 0, 9), 0.7f, 4.0f);
    std::vector<AudioSource*> sources;
    // Both sounds live on temporary root objects of the same name. They are told apart by creation
    // order: horn first, crash second.
    for (const auto& r : scene->roots())
        if (r->name() == "One shot audio") sources.push_back(r->GetComponent<AudioSource>());
    ASSERT_EQ(sources.size(), 2u);
    AudioSource& crash = *sources[1];
    EXPECT_EQ(crash.clip->name, "crash");
    EXPECT_EQ(crash.spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(crash.volume, 0.7f);
    EXPECT_FLOAT_EQ(crash.minDistance, 4.0f);
    EXPECT_TRUE(crash.isPlaying());
    EXPECT_EQ(crash.transform().position(), Vec3(0, 0, 9));
    EXPECT_EQ(sources[0]->transform().position(), Vec3(5, 0, 0));
    // 40 frames are about 0.67 s, enough for the 0.5 s clips to end and their objects to be
    // removed.
    Frames(40);  // both clips are half a second long
    EXPECT_EQ(scene->Find("One shot audio"), nullptr);
    // A null clip must not leave an empty object behind in the scene.
    sm.PlayClip(nullptr, Vec3(0), 1.0f, 1.0f);
    EXPECT_EQ(scene->Find("One shot audio"), nullptr);
}

TEST_F(RaceSoundTest, OrderPlaylistGoesRoundAndRound) {
    SoundManager& sm = Make([](SoundManager& s) { s.backgroundMusic = Playlist(0.5f); });
    EXPECT_FALSE(sm.bgmAudio);  // music starts at start
    // Three seconds hold at most six tracks of 0.5 s. Asking for five leaves room for frames lost
    // between tracks and still shows the wrap from track2 to track0.
    const auto heard = Listen(sm, 60 * 3);
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 5),
              (std::vector<std::string>{"track0", "track1", "track2", "track0", "track1"}));
    AudioSource& music = *sm.bgmAudio;
    EXPECT_EQ(music.gameObject().name(), "Background Music");
    EXPECT_FALSE(music.loop);
    EXPECT_EQ(music.spatialBlend, 0.0f);
    // The test sets no music volume, so 0.25 is what the service uses by default.
    EXPECT_FLOAT_EQ(music.volume, 0.25f);
}

TEST_F(RaceSoundTest, RandomPlaylistNeverRepeatsATrackBackToBack) {
    SoundManager& sm = Make([](SoundManager& s) {
        s.backgroundMusic = Playlist(0.1f);
        s.playMode = SoundManager::PlayMode::Random;
    });
    // 12 s of 0.1 s tracks is at most 120 plays; requiring 60 allows for gaps between them while
    // giving the no-repeat check many pairs to compare.
    const auto heard = Listen(sm, 60 * 12);
    ASSERT_GE(heard.size(), 60u);
    for (size_t k = 1; k < heard.size(); ++k) EXPECT_NE(heard[k], heard[k - 1]) << "at " << k;
    // Alternating between two tracks would also avoid repeats, so all three must have been heard.
    EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()).size(), 3u);
}

TEST_F(RaceSoundTest, ASingleTrackLoopsAndIsNeverReplaced) {
    for (auto mode : {SoundManager::PlayMode::Order, SoundManager::PlayMode::Random}) {
        SoundManager& sm = Make([mode](SoundManager& s) {
            s.backgroundMusic = {Clip("anthem", 0.5f)};
            s.playMode = mode;
        });
        // The clip would fit six times into these three seconds. A single entry shows that it
        // loops on one voice and is not started afresh, in either mode.
        const auto heard = Listen(sm, 60 * 3);
        EXPECT_EQ(heard, std::vector<std::string>{"anthem"});
        EXPECT_TRUE(sm.bgmAudio->loop);
        EXPECT_TRUE(sm.bgmAudio->isPlaying());
    }
}

TEST_F(RaceSoundTest, MusicWaitsForTheRaceUnlessItStartsImmediately) {
    SoundManager& sm = Make([](SoundManager& s) {
        s.backgroundMusic = Playlist(5.0f);
        s.musicStart = SoundManager::MusicStart::AfterCountdown;
    });
    // Frames alone must not start the music in this mode; it takes the StartMusic call.
    Frames(10);
    EXPECT_FALSE(sm.bgmAudio);
    sm.StartMusic();
    sm.StartMusic();  // a second start keeps the one music source
    Frames(1);
    size_t musicObjects = 0;
    for (const auto& c : sm.gameObject().children())
        musicObjects += c->name() == "Background Music";
    EXPECT_EQ(musicObjects, 1u);
    // The 5 s track is still on its first play, so a second voice could only come from the
    // repeated start.
    EXPECT_EQ(out.liveVoices(), 1u);
    // A volume changed during play reaches the music source on the next frame, without a restart.
    sm.musicVolume = 0.8f;
    Frames(1);
    EXPECT_FLOAT_EQ(sm.bgmAudio->volume, 0.8f);
}

TEST_F(RaceSoundTest, NoPlaylistNoMusic) {
    SoundManager& sm = Make();
    Frames(5);
    // Even an explicit start creates no music source when the playlist is empty.
    sm.StartMusic();
    EXPECT_FALSE(sm.bgmAudio);
    EXPECT_EQ(out.liveVoices(), 0u);
}

}  // namespace
