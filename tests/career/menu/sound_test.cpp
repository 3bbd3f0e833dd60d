// The career's sound layer: the menu's button sounds and music with their two settings, the
// on/off toggles, and the music source that follows the music setting every frame.
#include <gtest/gtest.h>

#include "career/BackGroundSound.h"
#include "career/SoundHandler.h"
#include "career/SoundManager.h"
#include "core/Keys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "support/FreshGame.h"

using namespace engine;

namespace {

// Checks which sources play and how loud they are, using a silent audio backend. Handler() and
// Toggle() build the objects a menu would hold, the store supplies the two settings, and a tick
// lets the components start and read them. The toggles write a setting and apply it at once
// through the live handler, or through the global listener when there is none. Settings are
// therefore stored before the first tick when a test is about startup, and changed afterwards when
// it is about reacting.
class SoundTest : public ::testing::Test, protected testsupport::FreshGame {
protected:
    void SetUp() override {
        NullAudioBackend::Install();
        // The listener's pause is static and survives the scene, so it is cleared both before and
        // after each test. A test that stops halfway then cannot silence the next one.
        AudioListener::setPause(false);
        scene = &engine.CreateEmptyScene("MainMenuQuor");
        scene->CreateObject("Ears").AddComponent<AudioListener>();
    }
    void TearDown() override { AudioListener::setPause(false); }

    AudioSource& Source(SceneObject& parent, const char* name, bool loop = false) {
        auto& s = parent.CreateChild(name).AddComponent<AudioSource>();
        // With automatic play off, a source that is playing was started by the code under test.
        // Looping sources get a clip of 60 s and effects one of 0.5 s.
        s.playOnAwake = false;
        s.loop = loop;
        s.clip = AudioClip::Make(name, loop ? 60.0f : 0.5f);
        return s;
    }
    // Each call adds another handler to the current scene, with its own seven sources. While an
    // earlier one is alive, the new one does not take over from it.
    SoundHandler& Handler() {
        SceneObject& obj = scene->CreateObject("SoundHandler");
        auto& h = obj.AddComponent<SoundHandler>();
        h.BackGroundMusic = Ref<AudioSource>(&Source(obj, "Music", true));
        h.Button = Ref<AudioSource>(&Source(obj, "Button"));
        h.BackButtonSound = Ref<AudioSource>(&Source(obj, "BackButtonSound"));
        h.GarrageBackSound = Ref<AudioSource>(&Source(obj, "GarrageBackSound"));
        h.BuySuccessSound = Ref<AudioSource>(&Source(obj, "BuySuccessSound"));
        h.NotEnoughCoinsSound = Ref<AudioSource>(&Source(obj, "NotEnoughCoinsSound"));
        h.CrossButtonSound = Ref<AudioSource>(&Source(obj, "CrossButtonSound"));
        return h;
    }
    SoundManager& Toggle(bool music) {
        SceneObject& obj = scene->CreateObject(music ? "MusicToggle" : "SoundToggle");
        auto& t = obj.AddComponent<SoundManager>();
        t.isMusic = music;
        t.ON = Ref<ui::Button>(&obj.CreateChild("On").AddComponent<ui::Button>());
        t.OFF = Ref<ui::Button>(&obj.CreateChild("Off").AddComponent<ui::Button>());
        return t;
    }
    // Holds the six effects without the music, so the tests can show that the two settings do not
    // touch each other.
    static std::vector<AudioSource*> Effects(SoundHandler& h) {
        return {h.Button.get(),          h.BackButtonSound.get(),     h.GarrageBackSound.get(),
                h.BuySuccessSound.get(), h.NotEnoughCoinsSound.get(), h.CrossButtonSound.get()};
    }
    static bool AllEffectsAt(SoundHandler& h, float volume) {
        for (AudioSource* s : Effects(h))
            if (s->volume != volume) return false;
        return true;
    }
    void Tick() { engine.Tick(1.0f / 60); }

    Scene* scene = nullptr;
};

TEST_F(SoundTest, AFreshInstallPlaysTheMenuMusicWithAudibleButtons) {
    SoundHandler& h = Handler();
    // Starts from a volume that is neither on nor off, so the 1.0 found below must have been
    // written by the handler.
    for (AudioSource* s : Effects(h)) s->volume = 0.3f;
    Tick();
    EXPECT_TRUE(h.BackGroundMusic->isPlaying());
    EXPECT_TRUE(AllEffectsAt(h, 1.0f));
    EXPECT_FALSE(store->HasKey(Keys::SoundSetting));  // reading a default writes nothing
}

TEST_F(SoundTest, StoredSettingsAreObeyedEachOnItsOwn) {
    struct Case {
        int sound, music;
    };
    // On and on is the fresh install tested above, leaving these three pairs. A new scene is
    // opened for each, so that a new handler starts with the values just stored.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        store->SetInt(Keys::SoundSetting, c.sound);
        store->SetInt(Keys::MusicSetting, c.music);
        scene =
            &engine.CreateEmptyScene("Menu" + std::to_string(c.sound) + std::to_string(c.music));
        SoundHandler& h = Handler();
        Tick();
        EXPECT_EQ(h.BackGroundMusic->isPlaying(), c.music != 0) << c.sound << c.music;
        EXPECT_TRUE(AllEffectsAt(h, c.sound != 0 ? 1.0f : 0.0f)) << c.sound << c.music;
    }
}

TEST_F(SoundTest, TurningEffectsOffLeavesTheMusicAndTurningMusicOffLeavesTheEffects) {
    SoundHandler& h = Handler();
    SoundManager& sound = Toggle(false);
    SoundManager& music = Toggle(true);
    Tick();
    LogCapture log;
    // ONButton is the press on the indicator shown while sound is on, so it switches the sound
    // off: 0 is stored and the OFF button takes its place. OFFButton does the reverse.
    sound.ONButton(SoundManager::kSoundKey);
    EXPECT_TRUE(log.Contains("Sound Clicked"));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->GetInt(Keys::SoundSetting, -1), 0);
    EXPECT_TRUE(AllEffectsAt(h, 0.0f));
    EXPECT_TRUE(h.BackGroundMusic->isPlaying());
    // With a handler present, effects are muted by their volumes. Pausing the listener would
    // silence the music as well.
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(sound.OFF->gameObject().activeSelf());
    EXPECT_FALSE(sound.ON->gameObject().activeSelf());

    // Effects go back on before the music goes off, so finding them at full volume afterwards
    // shows that the music switch left them alone.
    sound.OFFButton(SoundManager::kSoundKey);
    music.ONButton(SoundManager::kMusicKey);
    EXPECT_TRUE(log.Contains("Music Clicked"));
    EXPECT_EQ(store->GetInt(Keys::MusicSetting, -1), 0);
    EXPECT_FALSE(h.BackGroundMusic->isPlaying());
    EXPECT_TRUE(AllEffectsAt(h, 1.0f));
    EXPECT_EQ(store->GetInt(Keys::SoundSetting, -1), 1);

    music.OFFButton(SoundManager::kMusicKey);
    EXPECT_TRUE(h.BackGroundMusic->isPlaying());
    EXPECT_EQ(music.MusicSetting, 1);
    EXPECT_TRUE(music.ON->gameObject().activeSelf());
    EXPECT_FALSE(music.OFF->gameObject().activeSelf());
}

TEST_F(SoundTest, TogglesReapplyTheStoredStateWhenFirstShown) {
    store->SetInt(Keys::MusicSetting, 0);
    SoundHandler& h = Handler();
    SoundManager& sound = Toggle(false);
    SoundManager& music = Toggle(true);
    LogCapture log;
    Tick();
    // One line from each of the two toggles as they start.
    EXPECT_EQ(log.Count("Sound is Being Called"), 2u);
    // Sound absent reads as on, and re-applying it stores it.
    EXPECT_EQ(store->GetInt(Keys::SoundSetting, -1), 1);
    EXPECT_TRUE(sound.ON->gameObject().activeSelf());
    EXPECT_FALSE(sound.OFF->gameObject().activeSelf());
    EXPECT_TRUE(music.OFF->gameObject().activeSelf());
    EXPECT_FALSE(music.ON->gameObject().activeSelf());
    EXPECT_FALSE(h.BackGroundMusic->isPlaying());
}

TEST_F(SoundTest, WithoutAHandlerTheEffectsToggleSilencesTheWholeScene) {
    // No handler exists in this scene, so there are no volumes to set and the toggle falls back on
    // pausing the listener.
    SoundManager& sound = Toggle(false);
    Tick();
    sound.ONButton(SoundManager::kSoundKey);
    EXPECT_TRUE(AudioListener::pause());
    sound.OFFButton(SoundManager::kSoundKey);
    EXPECT_FALSE(AudioListener::pause());
    SoundManager& music = Toggle(true);
    Tick();
    music.ONButton(SoundManager::kMusicKey);  // nothing to stop, nothing else changes
    EXPECT_FALSE(AudioListener::pause());
    music.ONButton(7);  // an unknown key only switches the indicators
    // The 0 comes from the press before, so the unknown key has written nothing over it.
    EXPECT_EQ(store->GetInt(Keys::MusicSetting, -1), 0);
}

TEST_F(SoundTest, ButtonSoundsPlayByTheirExactName) {
    SoundHandler& h = Handler();
    Tick();
    const std::vector<std::pair<const char*, AudioSource*>> names = {
        {"Button", h.Button.get()},
        {"BackButtonSound", h.BackButtonSound.get()},
        {"GarrageBackSound", h.GarrageBackSound.get()},
        {"BuySuccessSound", h.BuySuccessSound.get()},
        {"NotEnoughCoinsSound", h.NotEnoughCoinsSound.get()},
        {"CrossButtonSound", h.CrossButtonSound.get()},
    };
    for (auto& [name, source] : names) {
        // Silences the previous name's effect first, as half-second clips would still be playing
        // when the next name is tried.
        for (AudioSource* s : Effects(h)) s->Stop();
        PlayMenuSound(name);
        for (AudioSource* s : Effects(h)) EXPECT_EQ(s->isPlaying(), s == source) << name;
    }
    for (AudioSource* s : Effects(h)) s->Stop();
    // Near misses must play nothing: a change of case, an extra letter, or Garage with one r where
    // the real name has two.
    for (const char* other : {"button", "Buttons", "", "GarageBackSound"}) PlayMenuSound(other);
    for (AudioSource* s : Effects(h)) EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundTest, TheFirstLiveHandlerServesUntilItsSceneGoes) {
    SoundHandler& first = Handler();
    // The second handler is created while the first is alive, and must not replace it.
    Handler();
    EXPECT_EQ(SoundHandler::_soundhandler.get(), &first);
    scene = &engine.CreateEmptyScene("Next");
    // Opening another scene destroys the old handlers and the shared reference then reads as
    // empty, which lets the next one register. The variable first must not be used from here on.
    EXPECT_FALSE(SoundHandler::_soundhandler);
    SoundHandler& next = Handler();
    EXPECT_EQ(SoundHandler::_soundhandler.get(), &next);
}

TEST_F(SoundTest, BackgroundSoundStaysSilentUntilMusicIsStoredOn) {
    SceneObject& obj = scene->CreateObject("Radio");
    AudioSource& radio = Source(obj, "Radio", true);
    obj.AddComponent<BackGroundSound>().audio = Ref<AudioSource>(&radio);
    LogCapture log;
    Tick();
    // A missing music setting counts as 0 for this component, unlike the menu's handler, which
    // plays on a fresh install.
    EXPECT_TRUE(log.Contains("Play:0"));
    EXPECT_FALSE(radio.isPlaying());
    // Nothing is called on the component: it reads the store on each frame, so the change takes
    // effect with the next tick.
    store->SetInt(Keys::MusicSetting, 1);
    Tick();
    EXPECT_TRUE(radio.isPlaying());
    // If the source were started anew on every frame, its time would return to the same value
    // instead of growing.
    const float at = radio.time();
    Tick();
    EXPECT_GT(radio.time(), at);  // kept, not restarted every frame
    store->SetInt(Keys::MusicSetting, 0);
    Tick();
    EXPECT_FALSE(radio.isPlaying());
}

}  // namespace
